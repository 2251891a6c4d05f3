#ifndef AUTOCUT_COMMAND_LINE_DESCRIPTOR_LIMIT_H
#define AUTOCUT_COMMAND_LINE_DESCRIPTOR_LIMIT_H

#include <cstdint>
#include <string>

namespace autocut::command_line {

// Open file descriptors for a fleet worked on at once. Each printer at work
// holds its port's descriptor and, while a virtual printer's state file is
// saved, that file's and its folder's; the process keeps a few of its own.
// Where the soft limit is too low for the run, it is raised toward the hard
// limit; where even the hard limit is too low, fewer printers are worked on
// at once, so that none fails for want of a descriptor.
class DescriptorLimit {
public:
    static constexpr uint64_t kUnlimited = UINT64_MAX;
    static constexpr uint64_t kPerPrinter = 2;
    static constexpr uint64_t kForTheProcess = 16;

    struct Limits {
        uint64_t soft;
        uint64_t hard;
    };
    struct Fit {
        uint64_t soft;     // the soft limit to set: the current one when it suffices
        unsigned workers;  // printers at once within it: those asked for, or fewer (never 0)
        std::string note;  // when fewer: one line that says why, for stderr
    };

    static uint64_t Needed(unsigned workers) { return kForTheProcess + kPerPrinter * workers; }
    // What `workers` printers at once come to under `limits`.
    static Fit For(unsigned workers, Limits limits);
    // Raises this process's soft limit as For says, where the system allows
    // it; returns the printers to work on at once, and in *note the line to
    // show when they are fewer than asked.
    static unsigned Apply(unsigned workers, std::string* note);
    // Raises this process's soft limit to the hard one, where the system
    // allows it: for a server, each of whose clients takes a descriptor.
    static void RaiseToHardLimit();
};

}  // namespace autocut::command_line

#endif

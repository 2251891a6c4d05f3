#ifndef AUTOCUT_SIM_SIM_FAULTS_H
#define AUTOCUT_SIM_SIM_FAULTS_H

#include <cstdint>
#include <string>
#include <vector>

namespace autocut::sim {

// Faults a simulated printer or its port can show. The text form is a comma
// list, for example "stall=3,chunk=4,junk=2,no-ack":
//   stall=N       the next N writes stall (0x80000007, nothing taken)
//   chunk=K       each write takes at most K bytes
//   read-chunk=K  replies come at most K bytes per read
//   junk=N        N junk bytes come before each reply
//   silent        the printer never answers
//   silent-after=N  the printer answers none of its commands after the next
//                 N (a print-mode reset is four), though it carries them out
//   no-ack        the printer does not acknowledge setting mode
//   busy          QueryState reports the printer busy (0x80000007)
struct SimFaults {
    uint32_t stallWrites = 0;
    uint32_t writeChunk = 0;  // 0: no limit
    uint32_t readChunk = 0;   // 0: up to the read's capacity
    uint32_t junkBytes = 0;
    bool silent = false;
    uint32_t silentAfter = 0;  // 0: not silent after any count
    bool noAcknowledgement = false;
    bool busy = false;

    // Parses the text form; on failure returns false, says why in *error and
    // leaves *faults unchanged.
    static bool Parse(const std::string& text, SimFaults* faults, std::string* error);
    // Applies the faults that shape a reply: false when it is never sent
    // (silent); otherwise the junk bytes are put before it.
    bool ShapeReply(std::vector<uint8_t>* reply) const;
    std::string ToString() const;
};

}  // namespace autocut::sim

#endif

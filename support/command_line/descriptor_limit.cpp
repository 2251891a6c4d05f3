#include "descriptor_limit.h"

#include <algorithm>

namespace autocut::command_line {

DescriptorLimit::Fit DescriptorLimit::For(unsigned workers, Limits limits) {
    const uint64_t needed = Needed(workers);
    if (needed <= limits.soft) return {limits.soft, workers, {}};
    if (needed <= limits.hard) return {needed, workers, {}};
    const uint64_t room = limits.hard > kForTheProcess ? (limits.hard - kForTheProcess) / kPerPrinter : 0;
    const unsigned fit = static_cast<unsigned>(std::max<uint64_t>(1, std::min<uint64_t>(room, workers)));
    if (fit == workers) return {limits.hard, fit, {}};  // one printer: there is no fewer to work on
    return {limits.hard, fit,
            std::to_string(workers) + " printers at once need about " + std::to_string(needed) +
                " file descriptors, but this process may open only " + std::to_string(limits.hard) +
                " (ulimit -n); working on " + std::to_string(fit) + " at once"};
}

}  // namespace autocut::command_line

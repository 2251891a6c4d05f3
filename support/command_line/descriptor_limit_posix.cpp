#include <sys/resource.h>

#include "descriptor_limit.h"

namespace autocut::command_line {

namespace {

uint64_t FromRlim(rlim_t value) { return value == RLIM_INFINITY ? DescriptorLimit::kUnlimited : value; }

}  // namespace

unsigned DescriptorLimit::Apply(unsigned workers, std::string* note) {
    rlimit current{};
    if (::getrlimit(RLIMIT_NOFILE, &current) != 0) return workers;  // nothing known: nothing to go by
    Fit fit = For(workers, {FromRlim(current.rlim_cur), FromRlim(current.rlim_max)});
    if (fit.soft != FromRlim(current.rlim_cur)) {
        rlimit raised = current;
        raised.rlim_cur = fit.soft == kUnlimited ? RLIM_INFINITY : static_cast<rlim_t>(fit.soft);
        // Refused (a sandbox may forbid it): then the soft limit is all there is.
        if (::setrlimit(RLIMIT_NOFILE, &raised) != 0) {
            fit = For(workers, {FromRlim(current.rlim_cur), FromRlim(current.rlim_cur)});
        }
    }
    *note = fit.note;
    return fit.workers;
}

void DescriptorLimit::RaiseToHardLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace autocut::command_line

#include "descriptor_limit.h"

namespace autocut::command_line {

// Sockets and serial handles are kernel handles, which Windows does not
// count against a small per-process limit as POSIX counts descriptors.
unsigned DescriptorLimit::Apply(unsigned workers, std::string* note) {
    note->clear();
    return workers;
}

void DescriptorLimit::RaiseToHardLimit() {}

}  // namespace autocut::command_line

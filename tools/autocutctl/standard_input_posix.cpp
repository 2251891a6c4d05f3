#include "standard_input.h"

namespace autocut::tools {

void ReadStandardInputAsBytes() {}

}  // namespace autocut::tools

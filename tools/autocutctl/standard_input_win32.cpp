#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "standard_input.h"

namespace autocut::tools {

void ReadStandardInputAsBytes() { _setmode(_fileno(stdin), _O_BINARY); }

}  // namespace autocut::tools

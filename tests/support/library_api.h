#ifndef AUTOCUT_TESTS_LIBRARY_API_H
#define AUTOCUT_TESTS_LIBRARY_API_H

#include <string>

#include "autocut_library.h"

namespace autocut_test {

// The shipped library as a host loads it, once per test program. Calls go
// through its export pointers only.
struct LibraryApi : autocut::support::AutocutLibrary {
    static const LibraryApi& Get();
    std::string error;  // why loading failed; empty when it worked
};

}  // namespace autocut_test

#endif

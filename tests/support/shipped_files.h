#ifndef AUTOCUT_TESTS_SHIPPED_FILES_H
#define AUTOCUT_TESTS_SHIPPED_FILES_H

// The files that ship beside the DLL, as the Windows test programs, built
// into the same folder, find them.
#include <string>

namespace autocut_test {

// The path of `file` in the folder of the running program.
std::string BesideThisProgram(const char* file);

}  // namespace autocut_test

#endif

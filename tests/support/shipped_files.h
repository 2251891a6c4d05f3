#ifndef AUTOCUT_TESTS_SHIPPED_FILES_H
#define AUTOCUT_TESTS_SHIPPED_FILES_H

// The files that ship beside the DLL, as the Windows test programs, built
// into the same folder, find them.
#include <cstdint>
#include <map>
#include <string>

namespace autocut_test {

// The path of `file` in the folder of the running program.
std::string BesideThisProgram(const char* file);

// The EXPORTS of a module-definition file, name -> ordinal; entries without an
// ordinal are left out. Empty when the file cannot be read.
std::map<std::string, uint16_t> ReadDefExports(const std::string& path);

}  // namespace autocut_test

#endif

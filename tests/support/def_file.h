#ifndef AUTOCUT_TESTS_DEF_FILE_H
#define AUTOCUT_TESTS_DEF_FILE_H

#include <cstdint>
#include <map>
#include <string>

namespace autocut_test {

// The EXPORTS of a module-definition file, name -> ordinal; entries without an
// ordinal are left out. Empty when the file cannot be read.
std::map<std::string, uint16_t> ReadDefExports(const std::string& path);

}  // namespace autocut_test

#endif

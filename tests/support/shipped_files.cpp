#include "shipped_files.h"

#include <windows.h>

#include <fstream>
#include <sstream>

namespace autocut_test {

std::string BesideThisProgram(const char* file) {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of("\\/") + 1) + file;
}

std::map<std::string, uint16_t> ReadDefExports(const std::string& path) {
    std::ifstream in(path);
    std::map<std::string, uint16_t> result;
    std::string line;
    bool inExports = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == ';') continue;
        if (first == "EXPORTS") {
            inExports = true;
            continue;
        }
        std::string ordinal;
        if (inExports && (words >> ordinal) && ordinal.size() > 1 && ordinal[0] == '@') {
            result[first] = static_cast<uint16_t>(std::stoi(ordinal.substr(1)));
        }
    }
    return result;
}

}  // namespace autocut_test

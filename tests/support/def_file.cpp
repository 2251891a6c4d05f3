#include "def_file.h"

#include <fstream>
#include <sstream>

namespace autocut_test {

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

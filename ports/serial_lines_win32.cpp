// The serial lines the system has named, as its serial drivers enter them
// in the registry: SERIALCOMM holds a value per line, its name the driver's
// device ("\Device\Serial0"), its data the line's name ("COM3").
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "autocut/ports.h"
#include "system_message.h"

namespace autocut::ports {

namespace {

// COM3 before COM10: by the number after the letters, then by name.
bool LineOrder(const SerialDevice& a, const SerialDevice& b) {
    auto number = [](const std::string& name) {
        const size_t digits = name.find_first_of("0123456789");
        return digits == std::string::npos ? 0UL : std::strtoul(name.c_str() + digits, nullptr, 10);
    };
    const unsigned long na = number(a.path), nb = number(b.path);
    return na != nb ? na < nb : a.path < b.path;
}

}  // namespace

bool ListSerialLines(std::vector<SerialDevice>* lines, std::string* error) {
    lines->clear();
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key);
    // The key is made when the first serial driver starts: without it there is no line.
    if (opened == ERROR_FILE_NOT_FOUND) return true;
    if (opened != ERROR_SUCCESS) {
        *error = "the serial lines could not be listed: HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM: " +
                 support::SystemMessage(static_cast<unsigned long>(opened));
        return false;
    }
    std::vector<SerialDevice> found;
    for (DWORD index = 0;; ++index) {
        char name[256];
        BYTE data[256];
        DWORD nameLength = sizeof name;
        DWORD dataLength = sizeof data - 1;
        DWORD type = 0;
        const LONG read = RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data, &dataLength);
        if (read == ERROR_NO_MORE_ITEMS) break;
        // A value too long for a line's name is not one.
        if (read == ERROR_MORE_DATA) continue;
        if (read != ERROR_SUCCESS) {
            RegCloseKey(key);
            *error =
                "the serial lines could not be listed: " + support::SystemMessage(static_cast<unsigned long>(read));
            return false;
        }
        if (type != REG_SZ || dataLength == 0) continue;
        data[dataLength] = 0;
        SerialDevice line;
        line.path = reinterpret_cast<const char*>(data);
        if (line.path.empty()) continue;
        line.address = "serial:" + line.path;
        line.description.assign(name, nameLength);
        found.push_back(line);
    }
    RegCloseKey(key);
    std::sort(found.begin(), found.end(), LineOrder);
    *lines = std::move(found);
    return true;
}

}  // namespace autocut::ports

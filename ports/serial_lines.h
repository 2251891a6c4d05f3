#ifndef AUTOCUT_PORTS_SERIAL_LINES_H
#define AUTOCUT_PORTS_SERIAL_LINES_H

#include <string>
#include <vector>

#include "autocut/ports.h"

namespace autocut::ports {

// ListSerialLines with the roots of sysfs and of the device folder given
// ("/sys", "/dev"), so that a tree made for a test stands in for the
// system's. The paths and addresses found are under `devRoot`. Linux only.
bool ListSerialLinesIn(const std::string& sysRoot, const std::string& devRoot, std::vector<SerialDevice>* lines,
                       std::string* error);

}  // namespace autocut::ports

#endif

#ifndef AUTOCUT_SUPPORT_SYSTEM_MESSAGE_H
#define AUTOCUT_SUPPORT_SYSTEM_MESSAGE_H

#include <string>

namespace autocut::support {

// The system's own text for an error number, without a trailing full stop or
// line break: FormatMessage for a Windows error (GetLastError,
// WSAGetLastError), strerror for an errno value elsewhere. Unknown numbers
// read "error N".
std::string SystemMessage(unsigned long code);

}  // namespace autocut::support

#endif

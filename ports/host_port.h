#ifndef AUTOCUT_PORTS_HOST_PORT_H
#define AUTOCUT_PORTS_HOST_PORT_H

#include <string>

#include "autocut/autocut.h"

namespace autocut::ports {

// A port a host owns and destroys. The virtual destructor comes after the
// six operations of PrinterPort, so the library sees the same table.
class HostPort : public PrinterPort {
public:
    virtual ~HostPort() = default;
    // The address the port was opened with, for messages.
    virtual std::string Describe() const = 0;
    // What went wrong with the connection last, if the port knows; for messages.
    virtual std::string LastError() const { return {}; }
};

struct PortOptions {
    int timeoutMs = 3000;  // how long a request waits for the printer's reply
    // A reply ending in NUL is complete once the line is quiet this long: a NUL
    // may also be a key code inside a reply, and the rest then follows at once.
    int gapMs = 2;
};

}  // namespace autocut::ports

#endif

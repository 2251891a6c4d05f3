#include "sim_scheme.h"

#include "autocut/ports.h"
#include "file_target.h"
#include "sim_host_port.h"

namespace autocut::sim {

namespace {

bool Check(const std::string& text, std::string* error) {
    SimAddress address;
    return SimAddress::Parse(text, &address, error);
}

std::unique_ptr<ports::HostPort> Open(const std::string& text, const ports::PortOptions& options, std::string* error) {
    SimAddress address;
    if (!SimAddress::Parse(text, &address, error)) return nullptr;
    auto port = std::make_unique<SimHostPort>(address.statePath, address.faults);
    if (!port->Load(error, std::chrono::milliseconds(options.lockWaitMs), options.onWait)) return nullptr;
    return port;
}

// Two addresses with one state file are one printer, however each names it
// (a hard link, a link to it, one to a file not made yet); without a file,
// each is a printer of its own.
std::string Identity(const std::string& text) {
    SimAddress address;
    std::string ignored;
    if (!SimAddress::Parse(text, &address, &ignored) || address.statePath.empty()) return {};
    return "sim:" + support::FileTarget::Of(address.statePath).Identity();
}

}  // namespace

bool SimAddress::Parse(const std::string& text, SimAddress* address, std::string* error) {
    if (text.compare(0, 3, "sim") != 0 || (text.size() > 3 && text[3] != ':' && text[3] != '?')) {
        *error = "not a sim address";
        return false;
    }
    const std::string body = text.substr(3);
    const size_t query = body.find('?');
    SimAddress parsed;
    if (!body.empty() && body[0] == ':') {
        parsed.statePath = body.substr(1, query == std::string::npos ? std::string::npos : query - 1);
        if (parsed.statePath.empty()) {
            *error = "no state file after sim:";
            return false;
        }
    }
    if (query != std::string::npos && !SimFaults::Parse(body.substr(query + 1), &parsed.faults, error)) return false;
    *address = parsed;
    return true;
}

bool RegisterSimScheme() {
    try {
        return ports::RegisterPortScheme({"sim", "sim[:STATEFILE][?FAULTS]", Check, Open,
                                          "the built-in virtual printer, its settings kept in STATEFILE if given; "
                                          "FAULTS such as no-ack, silent or stall=3,chunk=4",
                                          Identity});
    } catch (...) {
        return false;  // the scheme's name, form and summary did not fit in memory
    }
}

}  // namespace autocut::sim

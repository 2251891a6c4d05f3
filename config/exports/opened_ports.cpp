#include "opened_ports.h"

namespace autocut::config {

OpenedPorts& OpenedPorts::Instance() {
    static OpenedPorts* const instance = new OpenedPorts;  // never destroyed: hosts may close ports at exit
    return *instance;
}

PrinterPort* OpenedPorts::Add(std::unique_ptr<ports::HostPort> port) {
    auto handed = std::make_unique<RealignedPort>(std::move(port));
    PrinterPort* key = handed.get();
    const std::lock_guard<std::mutex> lock(mutex_);
    ports_.emplace(key, std::move(handed));
    return key;
}

bool OpenedPorts::Close(PrinterPort* port) {
    std::unique_ptr<RealignedPort> closing;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = ports_.find(port);
        if (found == ports_.end()) return false;
        closing = std::move(found->second);
        ports_.erase(found);
    }
    return true;  // closed here, outside the lock: a port may take its time to let go
}

ports::HostPort* OpenedPorts::Find(PrinterPort* port) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = ports_.find(port);
    return found != ports_.end() ? &found->second->Port() : nullptr;
}

}  // namespace autocut::config

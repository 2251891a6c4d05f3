// The serial lines with hardware behind them, found in sysfs: every tty
// with a device, less the 8250-style ports the kernel reserves whether or
// not a UART answers there.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "serial_lines.h"

namespace autocut::ports {

namespace {

namespace fs = std::filesystem;

// The first line of a small sysfs file, without its newline; empty when
// there is none.
std::string FirstLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// A legacy serial port with no UART found: the kernel names ttyS0 to ttyS31
// whatever is there, and gives those it found nothing at type 0 (unknown),
// or port and address 0 where it does not say the type.
bool PlaceholderPort(const fs::path& tty) {
    std::error_code failed;
    if (fs::exists(tty / "type", failed)) return FirstLine(tty / "type") == "0";
    if (fs::exists(tty / "port", failed)) {
        const std::string port = FirstLine(tty / "port");
        return port == "0" || port == "0x0" || port == "0x00000000";
    }
    return false;
}

// "FTDI FT232R USB UART": what the nearest device above the tty's that says
// so calls itself (a USB device's manufacturer and product); empty when none does.
std::string DescriptionOf(const fs::path& tty, const fs::path& sysRoot) {
    std::error_code failed;
    fs::path device = fs::canonical(tty / "device", failed);
    if (failed) return {};
    const fs::path root = fs::canonical(sysRoot, failed);
    for (; !failed && !device.empty() && device != root && device != device.root_path();
         device = device.parent_path()) {
        const std::string product = FirstLine(device / "product");
        const std::string maker = FirstLine(device / "manufacturer");
        if (!product.empty() || !maker.empty()) {
            return maker.empty() ? product : product.empty() ? maker : maker + " " + product;
        }
    }
    return {};
}

// The stable names in serial/by-id, by the device each names ("ttyUSB0").
std::map<std::string, std::string> StableNames(const fs::path& byId) {
    std::map<std::string, std::string> names;
    std::error_code failed;
    for (fs::directory_iterator it(byId, failed), end; !failed && it != end; it.increment(failed)) {
        std::error_code unreadable;
        const fs::path target = fs::read_symlink(it->path(), unreadable);
        if (unreadable) continue;
        // Two links to one line (by-id keeps one per interface name): the first by name stays.
        const std::string device = target.filename().string();
        const auto known = names.find(device);
        if (known == names.end() || it->path().string() < known->second) names[device] = it->path().string();
    }
    return names;
}

}  // namespace

bool ListSerialLinesIn(const std::string& sysRoot, const std::string& devRoot, std::vector<SerialDevice>* lines,
                       std::string* error) {
    lines->clear();
    const fs::path ttys = fs::path(sysRoot) / "class" / "tty";
    std::error_code failed;
    fs::directory_iterator it(ttys, failed);
    if (failed) {
        *error = "the serial lines could not be listed: " + ttys.string() + ": " + failed.message();
        return false;
    }
    const std::map<std::string, std::string> stable = StableNames(fs::path(devRoot) / "serial" / "by-id");
    std::vector<SerialDevice> found;
    for (fs::directory_iterator end; it != end; it.increment(failed)) {
        if (failed) {
            *error = "the serial lines could not be listed: " + ttys.string() + ": " + failed.message();
            return false;
        }
        const fs::path tty = it->path();
        std::error_code missing;
        // Virtual terminals, pseudo-terminals and the console have no device.
        if (!fs::exists(tty / "device", missing)) continue;
        if (PlaceholderPort(tty)) continue;
        const std::string name = tty.filename().string();
        SerialDevice line;
        line.path = (fs::path(devRoot) / name).string();
        const auto byId = stable.find(name);
        line.address = "serial:" + (byId != stable.end() ? byId->second : line.path);
        line.description = DescriptionOf(tty, sysRoot);
        found.push_back(line);
    }
    std::sort(found.begin(), found.end(), [](const SerialDevice& a, const SerialDevice& b) { return a.path < b.path; });
    *lines = std::move(found);
    return true;
}

bool ListSerialLines(std::vector<SerialDevice>* lines, std::string* error) {
    return ListSerialLinesIn("/sys", "/dev", lines, error);
}

}  // namespace autocut::ports

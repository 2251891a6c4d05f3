#ifndef AUTOCUT_TOOLS_PRINTER_JOB_H
#define AUTOCUT_TOOLS_PRINTER_JOB_H

#include <cstdint>
#include <functional>
#include <string>

#include "autocut_library.h"
#include "port_address.h"

namespace autocut::tools {

// What to do to each printer, already checked.
struct Operation {
    enum class Kind { Show, Top, Bottom, SetCut, Disable, SetLogo, ClearLogo };
    Kind kind = Kind::Show;
    uint16_t value = 0;            // SetCut
    AutoCutLogoSetting logo{};     // SetLogo
    int32_t selector = 0;          // ClearLogo: 0 both, 1 top, 2 bottom
};

struct Outcome {
    std::string port;
    ResultCode result = ERR_UNKNOWN;
    std::string problem;        // set when the port could not even be made
    std::string detail;         // the port's own account of a failure
    AutoCutLogoSetting setting{};  // Show
    uint16_t value = 0;            // Show
    LogoSettingValue logo{};       // Top, Bottom
};

// Runs one operation on one printer with an engine of its own.
class PrinterJob {
public:
    using Progress = std::function<void(int32_t)>;

    PrinterJob(const AutocutLibrary& library, std::string address, int timeoutMs);
    Outcome Run(const Operation& operation, const Progress& progress) const;

private:
    const AutocutLibrary& library_;
    std::string address_;
    int timeoutMs_;
};

}  // namespace autocut::tools

#endif

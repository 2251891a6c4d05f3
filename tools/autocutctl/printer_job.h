#ifndef AUTOCUT_TOOLS_PRINTER_JOB_H
#define AUTOCUT_TOOLS_PRINTER_JOB_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "autocut/ports.h"
#include "autocut_library.h"

namespace autocut::tools {

// What to do to each printer, already checked.
struct Operation {
    enum class Kind { Show, Top, Bottom, SetCut, Disable, SetLogo, ClearLogo };
    Kind kind = Kind::Show;
    uint16_t value = 0;         // SetCut
    AutoCutLogoSetting logo{};  // SetLogo
    int32_t selector = 0;       // ClearLogo: 0 both, 1 top, 2 bottom

    // Show, top and bottom only read the printer.
    bool Writes() const { return kind != Kind::Show && kind != Kind::Top && kind != Kind::Bottom; }
};

// A failure of the tool's own, outside the library.
enum class Failure {
    None,
    PortUnavailable,  // the port could not be made
    NotSaved,         // the write succeeded, but the port could not keep the printer's settings
    Internal,         // the tool itself failed on this printer
};

struct Outcome {
    std::string port;
    std::string name;                 // the ports file's name for the printer; empty when none
    ResultCode result = ERR_UNKNOWN;  // the library's, when the operation ran
    Failure failure = Failure::None;
    std::string message;           // what the tool's own failure was
    std::string detail;            // the port's own account of a failed result
    AutoCutLogoSetting setting{};  // Show
    uint16_t value = 0;            // Show
    LogoSettingValue logo{};       // Top, Bottom

    bool Succeeded() const { return failure == Failure::None && result == RESULT_OK; }
};

// Runs one operation on one printer with an engine of its own.
class PrinterJob {
public:
    using Progress = std::function<void(int32_t)>;
    // Wraps the port once it is made (the trace does); empty: the port as it is.
    using PortWrapper = std::function<std::unique_ptr<ports::HostPort>(std::unique_ptr<ports::HostPort>)>;

    PrinterJob(const AutocutLibrary& library, std::string address, int timeoutMs, PortWrapper wrap = {});
    Outcome Run(const Operation& operation, const Progress& progress) const;

private:
    const AutocutLibrary& library_;
    std::string address_;
    int timeoutMs_;
    PortWrapper wrap_;
};

}  // namespace autocut::tools

#endif

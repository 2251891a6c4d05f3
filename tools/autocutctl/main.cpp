// autocutctl: read and change the automatic-cut configuration of receipt
// printers from a terminal or a script, through the autocut library.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "autocut/result_names.h"
#include "autocut_library.h"
#include "port_address.h"
#include "printer_job.h"
#include "progress_bar.h"

namespace {

using autocut::tools::AutocutLibrary;
using autocut::tools::Operation;
using autocut::tools::Outcome;
using nlohmann::json;

constexpr int kBadArguments = 2;
constexpr int kFailed = 1;
constexpr unsigned kMaxJobs = 16;

// Bad arguments: the reason and the usage, exit 2, nothing sent.
struct UsageError {
    std::string message;
};

unsigned long ParseUnsigned(const std::string& text, unsigned long max, const std::string& what) {
    char* end = nullptr;
    errno = 0;
    const bool looksNumeric = !text.empty() && text.find_first_of("-+ ") == std::string::npos;
    const unsigned long value = looksNumeric ? std::strtoul(text.c_str(), &end, 0) : 0;
    if (!looksNumeric || errno != 0 || end == nullptr || *end != '\0' || value > max) {
        throw UsageError{what + " must be a number from 0 to " + std::to_string(max) + ", not \"" + text + "\""};
    }
    return value;
}

// Two characters ("AB"), two hex bytes ("41,42"), or "none" (clear).
LogoSettingValue ParseKeyCodes(const std::string& text, const std::string& what) {
    LogoSettingValue logo{};
    if (text == "none") return logo;
    if (text.size() == 2) {
        logo.keyCode1 = static_cast<uint8_t>(text[0]);
        logo.keyCode2 = static_cast<uint8_t>(text[1]);
        if (logo.keyCode1 == 0 && logo.keyCode2 == 0) throw UsageError{what + ": use none to clear"};
        return logo;
    }
    const size_t comma = text.find(',');
    auto hexByte = [&](const std::string& part) -> uint8_t {
        std::string digits = part;
        if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) digits = digits.substr(2);
        if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            throw UsageError{what + ": key codes are two characters, two hex bytes like 20,21, or none"};
        }
        return static_cast<uint8_t>(std::stoul(digits, nullptr, 16));
    };
    if (comma == std::string::npos) {
        throw UsageError{what + ": key codes are two characters, two hex bytes like 20,21, or none"};
    }
    logo.keyCode1 = hexByte(text.substr(0, comma));
    logo.keyCode2 = hexByte(text.substr(comma + 1));
    if (logo.keyCode1 == 0 && logo.keyCode2 == 0) throw UsageError{what + ": key codes 00,00 mean none"};
    return logo;
}

int32_t ParseOnOff(const std::string& text, const std::string& what) {
    if (text == "on" || text == "1") return 1;
    if (text == "off" || text == "0") return 0;
    throw UsageError{what + " must be on or off, not \"" + text + "\""};
}

std::vector<std::string> ReadPortsFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw UsageError{"cannot read ports file " + path};
    std::vector<std::string> ports;
    std::string line;
    while (std::getline(in, line)) {
        line.erase(0, line.find_first_not_of(" \t\r"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty() && line[0] != '#') ports.push_back(line);
    }
    return ports;
}

json LogoJson(const LogoSettingValue& logo) {
    return {{"keyCode1", logo.keyCode1}, {"keyCode2", logo.keyCode2}, {"alignment", logo.alignment},
            {"lineCount", logo.lineCount}};
}

std::string Hex(uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

std::string LogoText(const LogoSettingValue& logo) {
    if (logo.keyCode1 == 0 && logo.keyCode2 == 0) return "none";
    return "keyCode1=" + Hex(logo.keyCode1) + " keyCode2=" + Hex(logo.keyCode2) +
           " alignment=" + std::to_string(logo.alignment) + " lineCount=" + std::to_string(logo.lineCount);
}

// The extended items in the printer's order, with the record's names.
const char* const kExtendedNames[] = {"extended30", "extended40", "extended41", "extended42", "extended43"};
constexpr int32_t AutoCutLogoSetting::*kExtendedFields[] = {
    &AutoCutLogoSetting::extended30, &AutoCutLogoSetting::extended40, &AutoCutLogoSetting::extended41,
    &AutoCutLogoSetting::extended42, &AutoCutLogoSetting::extended43};

int32_t Extended(const AutoCutLogoSetting& s, int k) { return s.*kExtendedFields[k]; }

json OutcomeJson(const Outcome& o, Operation::Kind kind) {
    json j = {{"port", o.port}};
    if (!o.problem.empty()) {
        j["result"] = "PORT_UNAVAILABLE";
        j["message"] = o.problem;
        return j;
    }
    j["result"] = AutocutResultName(o.result);
    j["code"] = o.result;
    if (o.result != RESULT_OK) {
        j["message"] = AutocutResultMeaning(o.result);
        if (!o.detail.empty()) j["detail"] = o.detail;
        return j;
    }
    if (kind == Operation::Kind::Show) {
        j["value"] = o.value;
        j["top"] = LogoJson(o.setting.top);
        j["bottom"] = LogoJson(o.setting.bottom);
        for (int k = 0; k < 5; ++k) j[kExtendedNames[k]] = Extended(o.setting, k);
    } else if (kind == Operation::Kind::Top) {
        j["top"] = LogoJson(o.logo);
    } else if (kind == Operation::Kind::Bottom) {
        j["bottom"] = LogoJson(o.logo);
    }
    return j;
}

// The outcome for a person: several lines for one printer, one line each
// when there are several.
std::string OutcomeText(const Outcome& o, Operation::Kind kind, bool oneLine) {
    if (!o.problem.empty()) return o.port + ": " + o.problem;
    if (o.result != RESULT_OK) {
        return o.port + ": " + AutocutResultName(o.result) + " (" + std::to_string(o.result) + "): " + AutocutResultMeaning(o.result) +
               (o.detail.empty() ? "" : " (" + o.detail + ")");
    }
    std::vector<std::pair<std::string, std::string>> fields;
    if (kind == Operation::Kind::Show) {
        fields.push_back({"value", std::to_string(o.value)});
        fields.push_back({"top", LogoText(o.setting.top)});
        fields.push_back({"bottom", LogoText(o.setting.bottom)});
        for (int k = 0; k < 5; ++k) fields.push_back({kExtendedNames[k], Extended(o.setting, k) ? "on" : "off"});
    } else if (kind == Operation::Kind::Top) {
        fields.push_back({"top", LogoText(o.logo)});
    } else if (kind == Operation::Kind::Bottom) {
        fields.push_back({"bottom", LogoText(o.logo)});
    }
    std::string text = o.port + ": " + AutocutResultName(o.result);
    for (const auto& [name, value] : fields) {
        text += oneLine ? " " + name + "=" + (value.find(' ') != std::string::npos ? "(" + value + ")" : value)
                        : "\n  " + name + std::string(12 - std::min<size_t>(name.size(), 11), ' ') + value;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Reads and changes the automatic paper-cut configuration of receipt printers.\n"
                 "Ports: tcp://HOST[:PORT], serial:DEVICE[?baud=N], usb:/dev/usb/lp0, sim[:STATEFILE][?FAULTS]"};
    app.require_subcommand(1);
    app.fallthrough();

    std::vector<std::string> portList;
    std::string portsFile;
    bool asJson = false;
    bool quiet = false;
    int timeoutMs = 3000;
    unsigned jobs = 0;
    app.add_option("-p,--port", portList, "printer address (repeat for several printers)");
    app.add_option("--ports-file", portsFile, "file with one printer address a line");
    app.add_flag("--json", asJson, "machine-readable output: one JSON object (a line each for several printers)");
    app.add_option("--timeout", timeoutMs, "milliseconds to wait for each reply")->check(CLI::Range(1, 600000))->capture_default_str();
    app.add_option("-j,--jobs", jobs, "printers worked on at once (default: all, at most 16)")->check(CLI::Range(1u, kMaxJobs));
    app.add_flag("-q,--quiet", quiet, "no progress bar, no output for writes that succeed");

    Operation operation;
    std::string valueText;
    std::string topKeys, bottomKeys, topAlign = "0", topLines = "0", bottomAlign = "0";
    std::string extended[5];
    std::string clearWhich;

    auto* show = app.add_subcommand("show", "read setting 100, both logos and the extended items");
    auto* top = app.add_subcommand("top", "read the top logo setting");
    auto* bottom = app.add_subcommand("bottom", "read the bottom logo setting");
    auto* setCut = app.add_subcommand("set-cut", "clear both logos and write setting 100");
    setCut->add_option("VALUE", valueText, "0 to 65535 (decimal or 0x hex)")->required();
    auto* disable = app.add_subcommand("disable", "clear both logos and write 0 to setting 100");
    auto* setLogo = app.add_subcommand("set-logo", "set or clear logos and extended items");
    setLogo->add_option("--top", topKeys, "top logo key codes: two characters, two hex bytes (20,21), or none");
    setLogo->add_option("--top-align", topAlign, "top logo alignment 0, 1 or 2");
    setLogo->add_option("--top-lines", topLines, "top logo line count 0 to 255");
    setLogo->add_option("--bottom", bottomKeys, "bottom logo key codes, as for --top");
    setLogo->add_option("--bottom-align", bottomAlign, "bottom logo alignment 0, 1 or 2");
    for (int k = 0; k < 5; ++k) {
        const std::string code = std::string(kExtendedNames[k]).substr(8);
        setLogo->add_option("--ext" + code, extended[k], "extended item " + code + ": on or off");
    }
    auto* clearLogo = app.add_subcommand("clear-logo", "clear the top logo, the bottom logo or both");
    clearLogo->add_option("WHICH", clearWhich, "top, bottom or both")->required();

    std::vector<std::string> ports;
    try {
        app.parse(argc, argv);
        if (*show) operation.kind = Operation::Kind::Show;
        if (*top) operation.kind = Operation::Kind::Top;
        if (*bottom) operation.kind = Operation::Kind::Bottom;
        if (*disable) operation.kind = Operation::Kind::Disable;
        if (*setCut) {
            operation.kind = Operation::Kind::SetCut;
            operation.value = static_cast<uint16_t>(ParseUnsigned(valueText, 65535, "VALUE"));
        }
        if (*clearLogo) {
            operation.kind = Operation::Kind::ClearLogo;
            if (clearWhich == "both") operation.selector = 0;
            else if (clearWhich == "top") operation.selector = 1;
            else if (clearWhich == "bottom") operation.selector = 2;
            else throw UsageError{"clear-logo takes top, bottom or both, not \"" + clearWhich + "\""};
        }
        if (*setLogo) {
            operation.kind = Operation::Kind::SetLogo;
            AutoCutLogoSetting& s = operation.logo;
            if (!topKeys.empty()) {
                s.top = ParseKeyCodes(topKeys, "--top");
                s.top.alignment = static_cast<int32_t>(ParseUnsigned(topAlign, 2, "--top-align"));
                s.top.lineCount = static_cast<uint8_t>(ParseUnsigned(topLines, 255, "--top-lines"));
                s.selectMask |= SELECT_TOP;
            }
            if (!bottomKeys.empty()) {
                s.bottom = ParseKeyCodes(bottomKeys, "--bottom");
                s.bottom.alignment = static_cast<int32_t>(ParseUnsigned(bottomAlign, 2, "--bottom-align"));
                s.selectMask |= SELECT_BOTTOM;
            }
            for (int k = 0; k < 5; ++k) {
                if (extended[k].empty()) continue;
                s.*kExtendedFields[k] = ParseOnOff(extended[k], std::string("--ext") + std::string(kExtendedNames[k]).substr(8));
                s.selectMask |= 1u << k;
            }
            if (s.selectMask == 0) throw UsageError{"set-logo needs --top, --bottom or an --extNN option"};
        }
        ports = portList;
        if (!portsFile.empty()) {
            const std::vector<std::string> more = ReadPortsFile(portsFile);
            ports.insert(ports.end(), more.begin(), more.end());
        }
        if (ports.empty()) throw UsageError{"name a printer with --port (sim is the built-in virtual printer)"};
        for (const std::string& port : ports) {
            autocut::ports::PortAddress address;
            std::string why;
            if (!autocut::ports::PortAddress::Parse(port, &address, &why)) throw UsageError{why};
        }
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "autocutctl: %s\n\n%s", e.what(), app.help().c_str());
        return kBadArguments;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "autocutctl: %s\n\n%s", e.message.c_str(), app.help().c_str());
        return kBadArguments;
    }

    AutocutLibrary library;
    std::string error;
    if (!library.Load("", &error)) {
        std::fprintf(stderr, "autocutctl: %s\n", error.c_str());
        return kFailed;
    }

    const bool several = ports.size() > 1;
    const bool showBar = !quiet && !several && isatty(fileno(stderr));
    const unsigned workers = std::min<unsigned>(jobs ? jobs : kMaxJobs, static_cast<unsigned>(ports.size()));
    std::mutex outputLock;
    std::atomic<size_t> next{0};
    std::atomic<bool> allOk{true};

    auto report = [&](const Outcome& o) {
        const bool ok = o.problem.empty() && o.result == RESULT_OK;
        if (!ok) allOk = false;
        std::lock_guard<std::mutex> guard(outputLock);
        if (asJson) {
            std::printf("%s\n", OutcomeJson(o, operation.kind).dump().c_str());
        } else if (!ok && !several) {
            std::fprintf(stderr, "autocutctl: %s\n", OutcomeText(o, operation.kind, false).c_str());
        } else {
            const bool readOnly = operation.kind == Operation::Kind::Show || operation.kind == Operation::Kind::Top ||
                                  operation.kind == Operation::Kind::Bottom;
            if (!ok || readOnly || !quiet) std::printf("%s\n", OutcomeText(o, operation.kind, several).c_str());
        }
        std::fflush(stdout);
    };

    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            for (size_t i = next++; i < ports.size(); i = next++) {
                std::optional<autocut::tools::ProgressBar> bar;
                if (showBar) bar.emplace(stderr);
                autocut::tools::PrinterJob::Progress progress;
                if (bar) progress = [&bar](int32_t percent) { bar->Update(percent); };
                const Outcome outcome = autocut::tools::PrinterJob(library, ports[i], timeoutMs).Run(operation, progress);
                bar.reset();
                report(outcome);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    return allOk ? 0 : kFailed;
}

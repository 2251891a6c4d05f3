#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "autocut/ports.h"
#include "config_fields.h"
#include "number_parser.h"

namespace autocut::tools {

namespace {

// Bad arguments: the reason and the usage, exit 2, nothing sent.
struct UsageError {
    std::string message;
};

uint32_t ParseUnsigned(const std::string& text, uint32_t max, const std::string& what) {
    uint32_t value = 0;
    if (!ports::ParseNumber(text, max, &value, ports::NumberBase::DecimalOrHex)) {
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
    const UsageError malformed{what + ": key codes are two characters, two hex bytes like 20,21, or none"};
    const size_t comma = text.find(',');
    uint32_t first = 0, second = 0;
    if (comma == std::string::npos || !ports::ParseNumber(text.substr(0, comma), 0xFF, &first, ports::NumberBase::Hex) ||
        !ports::ParseNumber(text.substr(comma + 1), 0xFF, &second, ports::NumberBase::Hex)) {
        throw malformed;
    }
    logo.keyCode1 = static_cast<uint8_t>(first);
    logo.keyCode2 = static_cast<uint8_t>(second);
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

// An extended item by its code in hex, "41", as in its option --ext41.
std::string ItemCode(const ExtendedField& field) {
    char code[3];
    std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(field.code));
    return code;
}

// The set-logo options of one logo, as typed.
struct LogoOptions {
    std::string keys;
    std::string align = "0";
    std::string lines = "0";
};

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CLI::App app{"Reads and changes the automatic paper-cut configuration of receipt printers.\n"
                 "Ports: " + ports::PortAddressForms()};
    app.require_subcommand(1);
    app.fallthrough();

    Request request;
    std::vector<std::string> portList;
    std::string portsFile;
    unsigned jobs = 0;
    app.add_option("-p,--port", portList, "printer address (repeat for several printers)");
    app.add_option("--ports-file", portsFile, "file with one printer address a line");
    app.add_flag("--json", request.json, "machine-readable output: one JSON object (a line each for several printers)");
    app.add_option("--timeout", request.timeoutMs, "milliseconds to wait for each reply")
        ->check(CLI::Range(1, 600000))
        ->capture_default_str();
    app.add_option("-j,--jobs", jobs, "printers worked on at once, up to all of them (default: all, at most 64)")
        ->check(CLI::Range(1u, std::numeric_limits<unsigned>::max()));
    app.add_flag("-q,--quiet", request.quiet, "no progress bar, no output for writes that succeed");

    std::string valueText;
    LogoOptions logos[std::size(kLogoFields)];
    std::string extended[kExtendedCount];
    std::string clearWhich;

    auto* show = app.add_subcommand("show", "read setting 100, both logos and the extended items");
    auto* top = app.add_subcommand("top", "read the top logo setting");
    auto* bottom = app.add_subcommand("bottom", "read the bottom logo setting");
    auto* setCut = app.add_subcommand("set-cut", "clear both logos and write setting 100");
    setCut->add_option("VALUE", valueText, "0 to 65535 (decimal or 0x hex)")->required();
    auto* disable = app.add_subcommand("disable", "clear both logos and write 0 to setting 100");
    auto* setLogo = app.add_subcommand("set-logo", "set or clear logos and extended items");
    for (size_t l = 0; l < std::size(kLogoFields); ++l) {
        const std::string name = kLogoFields[l].name;
        setLogo->add_option("--" + name, logos[l].keys,
                            name + " logo key codes: two characters, two hex bytes (20,21), or none");
        setLogo->add_option("--" + name + "-align", logos[l].align, name + " logo alignment 0, 1 or 2");
        if (kLogoFields[l].hasLineCount) {
            setLogo->add_option("--" + name + "-lines", logos[l].lines, name + " logo line count 0 to 255");
        }
    }
    for (size_t k = 0; k < kExtendedCount; ++k) {
        const std::string code = ItemCode(kExtendedFields[k]);
        setLogo->add_option("--ext" + code, extended[k], "extended item " + code + ": on or off");
    }
    auto* clearLogo = app.add_subcommand("clear-logo", "clear the top logo, the bottom logo or both");
    clearLogo->add_option("WHICH", clearWhich, "top, bottom or both")->required();

    CommandLine result;
    auto badArguments = [&](const std::string& reason) {
        result.exitCode = kExitBadArguments;
        result.errors = "autocutctl: " + reason + "\n\n" + app.help();
        return result;
    };
    try {
        app.parse(argc, argv);
        Operation& operation = request.operation;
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
            for (size_t l = 0; l < std::size(kLogoFields); ++l) {
                const LogoField& field = kLogoFields[l];
                if (logos[l].keys.empty()) continue;
                const std::string option = std::string("--") + field.name;
                LogoSettingValue& logo = s.*field.member;
                logo = ParseKeyCodes(logos[l].keys, option);
                logo.alignment = static_cast<int32_t>(ParseUnsigned(logos[l].align, 2, option + "-align"));
                if (field.hasLineCount) {
                    logo.lineCount = static_cast<uint8_t>(ParseUnsigned(logos[l].lines, 255, option + "-lines"));
                }
                s.selectMask |= field.selectBit;
            }
            for (size_t k = 0; k < kExtendedCount; ++k) {
                if (extended[k].empty()) continue;
                s.*kExtendedFields[k].member = ParseOnOff(extended[k], "--ext" + ItemCode(kExtendedFields[k]));
                s.selectMask |= kExtendedFields[k].selectBit;
            }
            if (s.selectMask == 0) throw UsageError{"set-logo needs --top, --bottom or an --extNN option"};
        }
        request.ports = portList;
        if (!portsFile.empty()) {
            const std::vector<std::string> more = ReadPortsFile(portsFile);
            request.ports.insert(request.ports.end(), more.begin(), more.end());
        }
        if (request.ports.empty()) throw UsageError{"name a printer with --port (sim is the built-in virtual printer)"};
        for (const std::string& port : request.ports) {
            std::string why;
            if (!ports::CheckPortAddress(port, &why)) throw UsageError{why};
        }
        request.workers = std::min<unsigned>(jobs ? jobs : kDefaultJobs, static_cast<unsigned>(request.ports.size()));
    } catch (const CLI::CallForHelp& e) {
        std::ostringstream out, err;
        result.exitCode = app.exit(e, out, err);
        result.output = out.str();
        result.errors = err.str();
        return result;
    } catch (const CLI::ParseError& e) {
        return badArguments(e.what());
    } catch (const UsageError& e) {
        return badArguments(e.message);
    }
    result.request = std::move(request);
    return result;
}

}  // namespace autocut::tools

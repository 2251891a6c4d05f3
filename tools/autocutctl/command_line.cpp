#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>

#include "autocut/ports.h"
#include "config_fields.h"
#include "configuration_document.h"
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

// The set-logo options of one logo, as typed; each is left out unless given.
struct LogoOptions {
    std::string keys, align, lines;
    CLI::Option* keysOption = nullptr;
    CLI::Option* alignOption = nullptr;
    CLI::Option* linesOption = nullptr;
};

// The fields of one logo that its set-logo options give; none when no option is.
std::optional<LogoRequest> LogoFromOptions(const LogoOptions& options, const LogoField& field) {
    const std::string option = std::string("--") + field.name;
    LogoRequest logo;
    bool given = false;
    if (options.keysOption && options.keysOption->count() > 0) {
        const LogoSettingValue keys = ParseKeyCodes(options.keys, option);
        logo.none = !HasLogo(keys);
        if (!logo.none) {
            logo.keyCode1 = keys.keyCode1;
            logo.keyCode2 = keys.keyCode2;
        }
        given = true;
    }
    if (options.alignOption && options.alignOption->count() > 0) {
        if (logo.none) throw UsageError{option + "-align cannot go with " + option + " none"};
        logo.alignment = static_cast<int32_t>(ParseUnsigned(options.align, 2, option + "-align"));
        given = true;
    }
    if (options.linesOption && options.linesOption->count() > 0) {
        if (logo.none) throw UsageError{option + "-lines cannot go with " + option + " none"};
        logo.lineCount = static_cast<uint8_t>(ParseUnsigned(options.lines, 255, option + "-lines"));
        given = true;
    }
    if (!given) return std::nullopt;
    return logo;
}

// A document is a few hundred bytes; anything this large is not one.
constexpr std::streamsize kMaxDocumentBytes = 1 << 20;

// The document in a file, or on standard input for "-": read and checked
// now, so that a bad one stops the run before anything is sent.
ConfigurationDocument ReadDocument(const std::string& path) {
    std::ifstream file;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) throw UsageError{"cannot read " + path};
    }
    std::istream& in = path == "-" ? std::cin : file;
    std::string text(static_cast<size_t>(kMaxDocumentBytes) + 1, '\0');
    in.read(&text[0], kMaxDocumentBytes + 1);
    if (in.bad()) throw UsageError{"cannot read " + path};
    if (in.gcount() > kMaxDocumentBytes) throw UsageError{path + ": larger than 1 MiB, which no document is"};
    text.resize(static_cast<size_t>(in.gcount()));
    ConfigurationDocument document;
    std::string error;
    if (!ConfigurationDocument::Parse(text, path, &document, &error)) throw UsageError{error};
    return document;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CLI::App app{"Reads and changes the automatic paper-cut configuration of receipt printers.\n"
                 "Ports: " + ports::PortAddressForms()};
    app.require_subcommand(1);
    app.fallthrough();
    app.footer("Every write reads the printer first, writes only what differs, and reads back.\n"
               "Exit codes: 0 success (every printer read, or in the desired state; diff: no differences),\n"
               "1 a printer failed or a write was not confirmed, 2 bad arguments or a bad document (nothing sent),\n"
               "3 differences found (diff, --dry-run), 4 interrupted (SIGINT, SIGTERM, Ctrl-C, Ctrl-Break).");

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
    std::string documentPath;
    bool dryRun = false;
    auto addDryRun = [&dryRun](CLI::App* command) {
        command->add_flag("--dry-run", dryRun, "print the plan of writes and send none");
    };

    auto* show = app.add_subcommand("show", "read setting 100, both logos and the extended items");
    auto* top = app.add_subcommand("top", "read the top logo setting");
    auto* bottom = app.add_subcommand("bottom", "read the bottom logo setting");
    auto* get = app.add_subcommand("get", "print the printer's configuration as a document (docs/configuration.md)");
    get->add_option("-o,--output", request.outputPath, "write the document to this file instead (one printer)");
    auto* diff = app.add_subcommand("diff", "show what differs between the printer and a document, field by field");
    diff->add_option("FILE", documentPath, "the document, or - for standard input")->required();
    auto* apply = app.add_subcommand(
        "apply", "make the printer as a document says: writes only the fields that differ, then reads back");
    apply->add_option("FILE", documentPath, "the document, or - for standard input")->required();
    addDryRun(apply);
    auto* setCut = app.add_subcommand(
        "set-cut", "write setting 100; the logos and extended items stay (a logo the write clears is written again)");
    setCut->add_option("VALUE", valueText, "0 to 65535 (decimal or 0x hex)")->required();
    addDryRun(setCut);
    auto* disable =
        app.add_subcommand("disable", "write 0 to setting 100 (no automatic cut); the logos and extended items stay");
    addDryRun(disable);
    auto* setLogo = app.add_subcommand(
        "set-logo", "change only the logo fields and extended items given; setting 100 and all else stay");
    for (size_t l = 0; l < std::size(kLogoFields); ++l) {
        const std::string name = kLogoFields[l].name;
        const std::string kept = kLogoFields[l].hasLineCount ? "alignment and line count" : "alignment";
        logos[l].keysOption = setLogo->add_option(
            "--" + name, logos[l].keys,
            name + " logo key codes: two characters, two hex bytes (20,21), or none; new ones keep its " + kept);
        logos[l].alignOption =
            setLogo->add_option("--" + name + "-align", logos[l].align, name + " logo alignment 0, 1 or 2");
        if (kLogoFields[l].hasLineCount) {
            logos[l].linesOption =
                setLogo->add_option("--" + name + "-lines", logos[l].lines, name + " logo line count 0 to 255");
        }
    }
    for (size_t k = 0; k < kExtendedCount; ++k) {
        const std::string code = ItemCode(kExtendedFields[k]);
        setLogo->add_option("--ext" + code, extended[k], "extended item " + code + ": on or off");
    }
    addDryRun(setLogo);
    auto* clearLogo = app.add_subcommand(
        "clear-logo", "remove the top logo, the bottom logo or both; setting 100 and the extended items stay");
    clearLogo->add_option("WHICH", clearWhich, "top, bottom or both")->required();
    addDryRun(clearLogo);

    CommandLine result;
    auto badArguments = [&](const std::string& reason) {
        result.exitCode = kExitBadArguments;
        result.errors = "autocutctl: " + reason + "\n\n" + app.help();
        return result;
    };
    try {
        app.parse(argc, argv);
        Operation& operation = request.operation;
        ConfigurationDocument& document = operation.document;
        operation.dryRun = dryRun;
        if (*show) operation.kind = Operation::Kind::Show;
        if (*top) operation.kind = Operation::Kind::Top;
        if (*bottom) operation.kind = Operation::Kind::Bottom;
        if (*get) operation.kind = Operation::Kind::Get;
        if (*diff || *apply) {
            operation.kind = *diff ? Operation::Kind::Diff : Operation::Kind::Apply;
            document = ReadDocument(documentPath);
        }
        if (*setCut || *disable || *setLogo || *clearLogo) operation.kind = Operation::Kind::Apply;
        if (*disable) document.cutSetting = 0;
        if (*setCut) document.cutSetting = static_cast<uint16_t>(ParseUnsigned(valueText, 65535, "VALUE"));
        if (*clearLogo) {
            const bool both = clearWhich == "both";
            if (!both && clearWhich != "top" && clearWhich != "bottom") {
                throw UsageError{"clear-logo takes top, bottom or both, not \"" + clearWhich + "\""};
            }
            LogoRequest none;
            none.none = true;
            if (both || clearWhich == "top") document.Top() = none;
            if (both || clearWhich == "bottom") document.Bottom() = none;
        }
        if (*setLogo) {
            for (size_t l = 0; l < std::size(kLogoFields); ++l) {
                document.logos[l] = LogoFromOptions(logos[l], kLogoFields[l]);
            }
            for (size_t k = 0; k < kExtendedCount; ++k) {
                if (extended[k].empty()) continue;
                document.extended[k] = ParseOnOff(extended[k], "--ext" + ItemCode(kExtendedFields[k])) != 0;
            }
            if (document.Empty()) {
                throw UsageError{"set-logo needs --top, --bottom, their -align or -lines, or an --extNN option"};
            }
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
        if (!request.outputPath.empty() && request.ports.size() > 1) {
            throw UsageError{"get -o writes one printer's document: name one printer, or leave out -o"};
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

#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>

#include "argument_parsers.h"
#include "autocut/ports.h"
#include "config_fields.h"
#include "near_miss.h"
#include "ports_file.h"

namespace autocut::tools {

namespace {

constexpr const char* kProgram = "autocutctl";

// Bad arguments: one line that names the word at fault. `subcommand` is the
// one whose help the line points to; empty for the main help.
struct UsageError {
    std::string message;
    std::string subcommand;
};

void Require(bool ok, const std::string& error, const std::string& subcommand = "") {
    if (!ok) throw UsageError{error, subcommand};
}

std::string Quoted(const std::string& word) { return "'" + word + "'"; }

std::string DidYouMean(const std::string& word, const std::vector<std::string>& known) {
    const std::string near = NearMiss(word, known);
    return near.empty() ? "" : "; did you mean " + Quoted(near) + "?";
}

// Text broken into lines of at most `width` characters, each indented.
std::string Wrapped(const std::string& text, size_t indent, size_t width = 78) {
    std::istringstream words(text);
    std::string out, line;
    for (std::string word; words >> word;) {
        if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
            out += std::string(indent, ' ') + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) out += std::string(indent, ' ') + line + "\n";
    return out;
}

// A subcommand: what it adds to the command line, and how it fills in the
// operation once it is the one chosen (throwing UsageError for a bad value).
// Each subcommand has a setup function of its own below.
struct Subcommand {
    CLI::App* app = nullptr;
    std::function<void(Operation&)> finish;
};

Subcommand AddRead(CLI::App& app, const char* name, Operation::Kind kind, const char* what) {
    CLI::App* sub = app.add_subcommand(name, what);
    return {sub, [kind](Operation& operation) { operation.kind = kind; }};
}

Subcommand AddSetCut(CLI::App& app) {
    CLI::App* sub = app.add_subcommand(
        "set-cut", "write VALUE to setting 100 (clears both logos)");
    auto value = std::make_shared<std::string>();
    sub->add_option("VALUE", *value, "0 to 65535: decimal (010 is ten), or hex after 0x")->type_name("")->required();
    return {sub, [value](Operation& operation) {
                std::string error;
                uint32_t number = 0;
                Require(ParseNumberArgument("set-cut VALUE", *value, 0, 65535, &number, &error), error, "set-cut");
                operation.kind = Operation::Kind::SetCut;
                operation.value = static_cast<uint16_t>(number);
            }};
}

Subcommand AddDisable(CLI::App& app) {
    CLI::App* sub = app.add_subcommand("disable", "cut setting off: both logos cleared, 0 written");
    return {sub, [](Operation& operation) { operation.kind = Operation::Kind::Disable; }};
}

Subcommand AddSetLogo(CLI::App& app) {
    CLI::App* sub = app.add_subcommand("set-logo", "set or clear logos and extended items");
    // The options as typed; CLI11 keeps references to them.
    struct Values {
        std::string keys[std::size(kLogoFields)], align[std::size(kLogoFields)], lines[std::size(kLogoFields)];
        CLI::Option* keysOption[std::size(kLogoFields)] = {};
        CLI::Option* alignOption[std::size(kLogoFields)] = {};
        CLI::Option* linesOption[std::size(kLogoFields)] = {};
        std::string extended[kExtendedCount];
        CLI::Option* extendedOption[kExtendedCount] = {};
    };
    auto v = std::make_shared<Values>();
    for (size_t l = 0; l < std::size(kLogoFields); ++l) {
        const std::string name = kLogoFields[l].name;
        v->keysOption[l] = sub->add_option("--" + name, v->keys[l],
                                           "key codes: AB, hex 41,42, or none (clears the logo)")
                               ->type_name("KEYS");
        v->alignOption[l] =
            sub->add_option("--" + name + "-align", v->align[l], "left, centre or right (0, 1, 2); left by default")
                ->type_name("ALIGN");
        if (kLogoFields[l].hasLineCount) {
            v->linesOption[l] = sub->add_option("--" + name + "-lines", v->lines[l], "the top logo's line count, 0 to 255 (0)")
                                    ->type_name("N");
        }
    }
    for (size_t k = 0; k < kExtendedCount; ++k) {
        const std::string code = ExtendedItemCode(kExtendedFields[k].code);
        v->extendedOption[k] =
            sub->add_option("--ext" + code, v->extended[k], "extended item " + code + " on or off")->type_name("on|off");
    }
    return {sub, [v](Operation& operation) {
                auto require = [](bool ok, const std::string& error) { Require(ok, error, "set-logo"); };
                std::string error;
                AutoCutLogoSetting& s = operation.logo;
                for (size_t l = 0; l < std::size(kLogoFields); ++l) {
                    const LogoField& field = kLogoFields[l];
                    const std::string option = std::string("--") + field.name;
                    // Every value is checked, whether or not the logo itself is given.
                    KeyCodes keys;
                    const bool hasKeys = v->keysOption[l]->count() > 0;
                    if (hasKeys) require(ParseKeyCodes(option, v->keys[l], &keys, &error), error);
                    int32_t alignment = 0;
                    const bool hasAlign = v->alignOption[l]->count() > 0;
                    if (hasAlign) require(ParseAlignment(option + "-align", v->align[l], &alignment, &error), error);
                    uint32_t lines = 0;
                    const bool hasLines = v->linesOption[l] != nullptr && v->linesOption[l]->count() > 0;
                    if (hasLines) {
                        require(ParseNumberArgument(option + "-lines", v->lines[l], 0, 255, &lines, &error), error);
                    }
                    const std::string companion = hasAlign ? option + "-align" : option + "-lines";
                    // A logo is written whole: an alignment without key codes would be dropped.
                    require(hasKeys || !(hasAlign || hasLines),
                            companion + " needs " + option + ": a logo is written whole, key codes and all");
                    if (!hasKeys) continue;
                    const bool clearing = keys.first == 0 && keys.second == 0;
                    require(!clearing || !(hasAlign || hasLines),
                            option + " none clears the logo: it takes no " + companion);
                    LogoSettingValue& logo = s.*field.member;
                    logo.keyCode1 = keys.first;
                    logo.keyCode2 = keys.second;
                    logo.alignment = alignment;
                    logo.lineCount = static_cast<uint8_t>(lines);
                    s.selectMask |= field.selectBit;
                }
                for (size_t k = 0; k < kExtendedCount; ++k) {
                    if (v->extendedOption[k]->count() == 0) continue;
                    const ExtendedField& field = kExtendedFields[k];
                    require(ParseOnOff("--ext" + ExtendedItemCode(field.code), v->extended[k], &(s.*field.member), &error), error);
                    s.selectMask |= field.selectBit;
                }
                require(s.selectMask != 0, "set-logo needs --top, --bottom or an --extNN option");
                operation.kind = Operation::Kind::SetLogo;
            }};
}

Subcommand AddClearLogo(CLI::App& app) {
    CLI::App* sub = app.add_subcommand("clear-logo", "clear the top logo, the bottom logo or both");
    auto which = std::make_shared<std::string>();
    sub->add_option("WHICH", *which, "top, bottom or both")->required();
    return {sub, [which](Operation& operation) {
                const std::vector<std::string> names = {"both", "top", "bottom"};  // by selector
                const auto found = std::find(names.begin(), names.end(), *which);
                Require(found != names.end(),
                        "clear-logo: " + Quoted(*which) + " is not top, bottom or both" + DidYouMean(*which, names),
                        "clear-logo");
                operation.kind = Operation::Kind::ClearLogo;
                operation.selector = static_cast<int32_t>(found - names.begin());
            }};
}

// The options every subcommand takes, as typed.
struct GlobalOptions {
    std::vector<std::string> ports;
    std::string portsFile;
    std::string timeout = "3s";
    std::string jobs;
    bool json = false;
    bool quiet = false;
    bool trace = false;
    bool version = false;
};

void AddGlobalOptions(CLI::App& app, GlobalOptions& g) {
    app.add_option("-p,--port", g.ports, "a printer's address; repeat for more (or AUTOCUT_PORT)")
        ->type_name("ADDRESS")
        ->allow_extra_args(false);
    app.add_option("--ports-file", g.portsFile, "printers a line each: [NAME] ADDRESS; - for stdin")
        ->type_name("FILE");
    app.add_flag("--json", g.json, "a JSON object per printer per line (schema 1)");
    app.add_option("--timeout", g.timeout,
                   "the wait for each reply: 500ms, 3s or ms (3s)")
        ->type_name("DURATION");
    app.add_option("-j,--jobs", g.jobs, "printers worked on at once, 1 to 16 (all, up to 16)")
        ->type_name("N");
    app.add_flag("-q,--quiet", g.quiet, "no progress bar, no output for writes that succeed");
    app.add_flag("-v,--trace", g.trace, "each command and reply in hex, named, on stderr");
    app.add_flag("--version", g.version, "autocutctl's version and the loaded library's");
}

// The main help's closing part: what addresses, exit codes and the
// environment mean.
std::string MainFooter() {
    std::string text =
        "Numbers are decimal (010 is ten), or hex after 0x. Durations: 500ms, 3s, or\n"
        "milliseconds. The timeout applies to each reply: show waits for up to four.\n\n";
    text += "Addresses:\n";
    for (const ports::PortAddressForm& form : ports::PortAddressHelp()) {
        text += "  " + form.form + "\n" + Wrapped(form.summary, 6);
    }
    text += "\nPorts file: a printer a line, [NAME] ADDRESS (kitchen tcp://192.0.2.10);\n"
            "# starts a comment.\n\n";
    text += "Exit codes:\n"
            "  0  every printer succeeded: read, in the desired state, or without differences\n"
            "  1  a printer failed, or a write was not confirmed by reading it back\n"
            "  2  bad arguments or a bad document: nothing was sent\n"
            "  3  differences found (diff, apply --dry-run), and no printer failed\n"
            "  4  interrupted (Ctrl-C, SIGTERM) before every printer reached its state\n\n";
    text += "Environment:\n"
            "  AUTOCUT_PORT     the printer when neither --port nor --ports-file is given\n"
            "  AUTOCUT_LIBRARY  the library file to load instead of the installed one\n";
#ifndef _WIN32
    text += "\nSee autocutctl(1) for the whole manual.\n";
#endif
    return text;
}

// A subcommand's help ends with the options it shares with every other.
std::string GlobalOptionsFooter(const CLI::App& app) {
    std::string text = "Global options (before or after the subcommand):\n";
    for (const CLI::Option* option : app.get_options()) {
        std::string name = option->get_name(false, true);
        if (name == "-h,--help") continue;
        if (!option->get_type_name().empty()) name += " " + option->get_type_name();
        if (option->get_expected_max() > 1) name += " ...";
        text += "  " + name + std::string(name.size() < 22 ? 22 - name.size() : 1, ' ') + option->get_description() +
                "\n";
    }
    return text;
}

// Every name an option of `app` answers to, "--port" and "-p".
void OptionNames(const CLI::App& app, std::vector<std::string>* names) {
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& l : option->get_lnames()) names->push_back("--" + l);
        for (const std::string& s : option->get_snames()) names->push_back("-" + s);
    }
}

// Words CLI11 did not take: an unknown option or subcommand, or a word too many.
void RequireNothingLeft(const CLI::App& app, const std::vector<Subcommand>& subcommands, const CLI::App* chosen) {
    const std::vector<std::string> left = app.remaining(true);
    if (left.empty()) return;
    const std::string word = left.front();
    const std::string where = chosen != nullptr ? chosen->get_name() : "";
    std::vector<std::string> subcommandNames;
    for (const Subcommand& s : subcommands) subcommandNames.push_back(s.app->get_name());
    if (word.size() > 1 && word[0] == '-') {
        const std::string name = word.substr(0, word.find('='));
        std::vector<std::string> options;
        OptionNames(app, &options);
        if (chosen != nullptr) OptionNames(*chosen, &options);
        throw UsageError{"unknown option " + Quoted(name) + DidYouMean(name, options), where};
    }
    if (chosen == nullptr) {
        throw UsageError{"unknown subcommand " + Quoted(word) + DidYouMean(word, subcommandNames), ""};
    }
    if (std::find(subcommandNames.begin(), subcommandNames.end(), word) != subcommandNames.end()) {
        throw UsageError{Quoted(word) + " after " + Quoted(where) + ": one subcommand at a time", ""};
    }
    throw UsageError{where + ": unexpected argument " + Quoted(word), where};
}

// The printers asked for, with their names and where each was given; each
// printer once.
void GatherPrinters(const GlobalOptions& g, const char* defaultPort, Request* request) {
    std::vector<PrinterEntry> printers;
    for (const std::string& port : g.ports) printers.push_back({port, "", "--port"});
    if (g.ports.empty() && g.portsFile.empty() && defaultPort != nullptr && *defaultPort != '\0') {
        printers.push_back({defaultPort, "", "AUTOCUT_PORT"});
    }
    for (const PrinterEntry& printer : printers) {
        std::string why;
        const bool valid = ports::CheckPortAddress(printer.address, &why);
        Require(valid, printer.origin + ": " + why);
    }
    if (!g.portsFile.empty()) {
        std::string error;
        Require(PortsFile::Read(g.portsFile, &printers, &error), error);
    }
    Require(!printers.empty(),
            "no printer given: name one with --port ADDRESS, --ports-file FILE or AUTOCUT_PORT; "
            "--port sim is the built-in virtual printer");
    // The same printer driven twice at once would interleave two transactions;
    // and one address given twice could not be told apart in the output.
    std::map<std::string, const PrinterEntry*> seen;
    for (const PrinterEntry& printer : printers) {
        const std::string identity = ports::PrinterIdentity(printer.address);
        const auto [earlier, added] = seen.emplace(identity.empty() ? "address " + printer.address : identity, &printer);
        Require(added, printer.origin + ": " + printer.address + " is the same printer as " +
                           earlier->second->address + " (" + earlier->second->origin +
                           "): each printer may be given once");
    }
    for (const PrinterEntry& printer : printers) {
        request->ports.push_back(printer.address);
        if (!printer.name.empty()) request->names[printer.address] = printer.name;
    }
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, const char* defaultPort) {
    CLI::App app{"Reads and changes the automatic paper-cut configuration of receipt printers:\n"
                 "customized setting 100 (the cut setting), the top and bottom logos printed\n"
                 "with the cut, and the extended items 30, 40, 41, 42 and 43.",
                 kProgram};
    app.get_formatter()->column_width(24);
    app.allow_extras();
    app.fallthrough();
    app.require_subcommand(0, 1);
    GlobalOptions g;
    AddGlobalOptions(app, g);

    const std::vector<Subcommand> subcommands = {
        AddRead(app, "show", Operation::Kind::Show, "read all: setting 100, both logos, extended items"),
        AddRead(app, "top", Operation::Kind::Top, "read the top logo"),
        AddRead(app, "bottom", Operation::Kind::Bottom, "read the bottom logo"),
        AddSetCut(app),
        AddDisable(app),
        AddSetLogo(app),
        AddClearLogo(app),
    };
    app.footer(MainFooter());
    const std::string globalFooter = GlobalOptionsFooter(app);
    for (const Subcommand& s : subcommands) {
        s.app->allow_extras();
        s.app->footer(globalFooter);
    }

    CommandLine result;
    const Subcommand* chosen = nullptr;
    try {
        try {
            app.parse(argc, argv);
        } catch (const CLI::RequiredError& e) {
            // A missing positional: name the subcommand it belongs to.
            for (const Subcommand& s : subcommands) {
                if (s.app->parsed()) throw UsageError{s.app->get_name() + ": " + e.what(), s.app->get_name()};
            }
            throw UsageError{e.what(), ""};
        } catch (const CLI::ArgumentMismatch& e) {
            const std::string what = e.what();
            throw UsageError{what.substr(0, what.find(':')) + " needs a value", ""};
        }
        if (g.version) {
            result.version = true;
            return result;
        }
        for (const Subcommand& s : subcommands) {
            if (s.app->parsed()) chosen = &s;
        }
        RequireNothingLeft(app, subcommands, chosen != nullptr ? chosen->app : nullptr);
        if (chosen == nullptr) {
            std::string names;
            for (const Subcommand& s : subcommands) names += (names.empty() ? "" : ", ") + s.app->get_name();
            throw UsageError{"no subcommand given: give one of " + names, ""};
        }

        Request request;
        chosen->finish(request.operation);
        std::string error;
        uint32_t timeout = 0;
        Require(ParseDuration("--timeout", g.timeout, 1, 600000, &timeout, &error), error);
        request.timeoutMs = static_cast<int>(timeout);
        uint32_t jobs = kMaxJobs;
        if (!g.jobs.empty()) Require(ParseNumberArgument("--jobs", g.jobs, 1, kMaxJobs, &jobs, &error), error);
        request.json = g.json;
        request.quiet = g.quiet;
        request.trace = g.trace;
        GatherPrinters(g, defaultPort, &request);
        request.workers = std::min<unsigned>(jobs, static_cast<unsigned>(request.ports.size()));
        result.request = std::move(request);
    } catch (const CLI::CallForHelp& e) {
        std::ostringstream out, err;
        result.exitCode = app.exit(e, out, err);
        result.output = out.str();
        result.errors = err.str();
    } catch (const CLI::ParseError& e) {
        result.exitCode = kExitBadArguments;
        result.errors = std::string(kProgram) + ": " + e.what() + " (see " + kProgram + " --help)\n";
    } catch (const UsageError& e) {
        result.exitCode = kExitBadArguments;
        const std::string help = std::string(kProgram) + (e.subcommand.empty() ? "" : " " + e.subcommand) + " --help";
        result.errors = std::string(kProgram) + ": " + e.message + " (see " + help + ")\n";
    }
    return result;
}

}  // namespace autocut::tools

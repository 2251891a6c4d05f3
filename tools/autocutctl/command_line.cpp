#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>

#include "argument_parsers.h"
#include "autocut/ports.h"
#include "config_fields.h"
#include "configuration_document.h"
#include "near_miss.h"
#include "ports_file.h"

namespace autocut::tools {

using config::ExtendedField;
using config::kExtendedCount;
using config::kExtendedFields;
using config::kLogoFields;
using config::LogoField;
using config::LogoRequest;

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

// A document is a few hundred bytes; anything this large is not one.
constexpr std::streamsize kMaxDocumentBytes = 1 << 20;

// The document in a file, or on standard input for "-": read and checked
// now, so that a bad one stops the run before anything is sent.
ConfigurationDocument ReadDocument(const std::string& path, const std::string& subcommand) {
    std::ifstream file;
    if (path != "-") {
        file.open(path, std::ios::binary);
        Require(static_cast<bool>(file), subcommand + ": cannot read " + path, subcommand);
    }
    std::istream& in = path == "-" ? std::cin : file;
    std::string text(static_cast<size_t>(kMaxDocumentBytes) + 1, '\0');
    in.read(&text[0], kMaxDocumentBytes + 1);
    Require(!in.bad(), subcommand + ": cannot read " + path, subcommand);
    Require(in.gcount() <= kMaxDocumentBytes, path + ": larger than 1 MiB, which no document is", subcommand);
    text.resize(static_cast<size_t>(in.gcount()));
    ConfigurationDocument document;
    std::string error;
    Require(ConfigurationDocument::Parse(text, path, &document, &error), error, subcommand);
    return document;
}

// A subcommand: what it adds to the command line, and how it fills in the
// request once it is the one chosen (throwing UsageError for a bad value).
// Each subcommand has a setup function of its own below.
struct Subcommand {
    CLI::App* app = nullptr;
    std::function<void(Request&)> finish;
    std::shared_ptr<std::string> documentPath;  // diff, apply: the document's file, "-" for standard input
};

Subcommand AddRead(CLI::App& app, const char* name, Operation::Kind kind, const char* what) {
    CLI::App* sub = app.add_subcommand(name, what);
    return {sub, [kind](Request& request) { request.operation.kind = kind; }, nullptr};
}

Subcommand AddGet(CLI::App& app) {
    CLI::App* sub = app.add_subcommand("get", "print the configuration as a document (JSON)");
    auto output = std::make_shared<std::string>();
    sub->add_option("-o,--output", *output, "write the document to FILE instead (one printer)")->type_name("FILE");
    return {sub,
            [output](Request& request) {
                request.operation.kind = Operation::Kind::Get;
                request.outputPath = *output;
            },
            nullptr};
}

// Every write can be planned alone: the writes it would send are printed, none sent.
void AddDryRun(CLI::App* sub, const std::shared_ptr<bool>& dryRun) {
    sub->add_flag("--dry-run", *dryRun, "print the plan of writes and send none");
}

// diff FILE and apply FILE [--dry-run].
Subcommand AddDocumentCommand(CLI::App& app, const char* name, Operation::Kind kind, const char* what) {
    CLI::App* sub = app.add_subcommand(name, what);
    auto path = std::make_shared<std::string>();
    auto dryRun = std::make_shared<bool>(false);
    sub->add_option("FILE", *path, "the document, or - for standard input")->type_name("")->required();
    if (kind == Operation::Kind::Apply) AddDryRun(sub, dryRun);
    return {sub,
            [path, dryRun, kind, name = std::string(name)](Request& request) {
                request.operation.kind = kind;
                request.operation.dryRun = *dryRun;
                request.operation.document = ReadDocument(*path, name);
            },
            path};
}

// A write subcommand: a partial document, applied as apply applies one.
template <typename Fill>
Subcommand AddWrite(CLI::App* sub, Fill fill) {
    auto dryRun = std::make_shared<bool>(false);
    AddDryRun(sub, dryRun);
    return {sub,
            [dryRun, fill](Request& request) {
                request.operation.kind = Operation::Kind::Apply;
                request.operation.dryRun = *dryRun;
                fill(request.operation.document);
            },
            nullptr};
}

Subcommand AddSetCut(CLI::App& app) {
    CLI::App* sub = app.add_subcommand(
        "set-cut", "write VALUE to setting 100; all else stays");
    auto value = std::make_shared<std::string>();
    sub->add_option("VALUE", *value, "0 to 65535: decimal (010 is ten), or hex after 0x")->type_name("")->required();
    return AddWrite(sub, [value](ConfigurationDocument& document) {
        std::string error;
        uint32_t number = 0;
        Require(ParseNumberArgument("set-cut VALUE", *value, 0, 65535, &number, &error), error, "set-cut");
        document.cutSetting = static_cast<uint16_t>(number);
    });
}

Subcommand AddDisable(CLI::App& app) {
    CLI::App* sub = app.add_subcommand("disable", "write 0 to setting 100 (no cut); all else stays");
    return AddWrite(sub, [](ConfigurationDocument& document) { document.cutSetting = 0; });
}

Subcommand AddSetLogo(CLI::App& app) {
    CLI::App* sub = app.add_subcommand("set-logo", "change only the logo fields and extended items given");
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
            sub->add_option("--" + name + "-align", v->align[l], "left, centre or right (0, 1, 2)")
                ->type_name("ALIGN");
        if (kLogoFields[l].hasLineCount) {
            v->linesOption[l] = sub->add_option("--" + name + "-lines", v->lines[l], "the top logo's line count, 0 to 255")
                                    ->type_name("N");
        }
    }
    for (size_t k = 0; k < kExtendedCount; ++k) {
        const std::string code = ExtendedItemCode(kExtendedFields[k].code);
        v->extendedOption[k] =
            sub->add_option("--ext" + code, v->extended[k], "extended item " + code + " on or off")->type_name("on|off");
    }
    return AddWrite(sub, [v](ConfigurationDocument& document) {
        auto require = [](bool ok, const std::string& error) { Require(ok, error, "set-logo"); };
        std::string error;
        for (size_t l = 0; l < std::size(kLogoFields); ++l) {
            const LogoField& field = kLogoFields[l];
            const std::string option = std::string("--") + field.name;
            // Only the fields given change: new key codes keep the printer's
            // alignment, an alignment alone keeps its key codes.
            LogoRequest logo;
            bool given = false;
            if (v->keysOption[l]->count() > 0) {
                KeyCodes keys;
                require(ParseKeyCodes(option, v->keys[l], &keys, &error), error);
                logo.none = keys.first == 0 && keys.second == 0;
                if (!logo.none) {
                    logo.keyCode1 = keys.first;
                    logo.keyCode2 = keys.second;
                }
                given = true;
            }
            if (v->alignOption[l]->count() > 0) {
                int32_t alignment = 0;
                require(ParseAlignment(option + "-align", v->align[l], &alignment, &error), error);
                require(!logo.none, option + " none clears the logo: it takes no " + option + "-align");
                logo.alignment = alignment;
                given = true;
            }
            if (v->linesOption[l] != nullptr && v->linesOption[l]->count() > 0) {
                uint32_t lines = 0;
                require(ParseNumberArgument(option + "-lines", v->lines[l], 0, 255, &lines, &error), error);
                require(!logo.none, option + " none clears the logo: it takes no " + option + "-lines");
                logo.lineCount = static_cast<uint8_t>(lines);
                given = true;
            }
            if (given) document.logos[l] = logo;
        }
        for (size_t k = 0; k < kExtendedCount; ++k) {
            if (v->extendedOption[k]->count() == 0) continue;
            const ExtendedField& field = kExtendedFields[k];
            int32_t on = 0;
            require(ParseOnOff("--ext" + ExtendedItemCode(field.code), v->extended[k], &on, &error), error);
            document.extended[k] = on != 0;
        }
        require(!document.Empty(), "set-logo needs --top, --bottom, their -align or -lines, or an --extNN option");
    });
}

Subcommand AddClearLogo(CLI::App& app) {
    CLI::App* sub = app.add_subcommand("clear-logo", "clear the top logo, the bottom logo or both");
    auto which = std::make_shared<std::string>();
    sub->add_option("WHICH", *which, "top, bottom or both")->required();
    return AddWrite(sub, [which](ConfigurationDocument& document) {
        const std::vector<std::string> names = {"both", "top", "bottom"};
        Require(std::find(names.begin(), names.end(), *which) != names.end(),
                "clear-logo: " + Quoted(*which) + " is not top, bottom or both" + DidYouMean(*which, names),
                "clear-logo");
        LogoRequest none;
        none.none = true;
        if (*which != "bottom") document.Top() = none;
        if (*which != "top") document.Bottom() = none;
    });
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
    app.add_option("-j,--jobs", g.jobs, "printers worked on at once (all, up to 64)")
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
        "milliseconds. The timeout applies to each reply: show waits for up to four.\n"
        "Every write reads the printer first, writes only what differs, and reads back.\n\n";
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
        AddGet(app),
        AddDocumentCommand(app, "diff", Operation::Kind::Diff, "show what differs from a document, field by field"),
        AddDocumentCommand(app, "apply", Operation::Kind::Apply,
                           "write what differs from a document, then read back"),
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

        const std::string& name = chosen->app->get_name();
        Require(!(g.portsFile == "-" && chosen->documentPath && *chosen->documentPath == "-"),
                "--ports-file - and " + name + " - would both read standard input: give one of them a file", name);
        Request request;
        chosen->finish(request);
        std::string error;
        uint32_t timeout = 0;
        Require(ParseDuration("--timeout", g.timeout, 1, 600000, &timeout, &error), error);
        request.timeoutMs = static_cast<int>(timeout);
        uint32_t jobs = kDefaultJobs;
        if (!g.jobs.empty()) {
            Require(ParseNumberArgument("--jobs", g.jobs, 1, std::numeric_limits<uint32_t>::max(), &jobs, &error),
                    error);
        }
        request.json = g.json;
        request.quiet = g.quiet;
        request.trace = g.trace;
        GatherPrinters(g, defaultPort, &request);
        Require(request.outputPath.empty() || request.ports.size() == 1,
                "get -o writes one printer's document: name one printer, or leave out -o", "get");
        // Without --jobs, every printer at once up to kDefaultJobs; --jobs may
        // ask for more, which the descriptor limit is raised for.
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

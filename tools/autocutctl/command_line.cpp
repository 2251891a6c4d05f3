#include "command_line.h"

#include "layer_names.h"
#include <CLI/CLI.hpp>
#include <algorithm>
#include <limits>
#include <sstream>
#include <utility>

#include "argument_parsers.h"
#include "autocut/ports.h"
#include "ports_file.h"
#include "printer_selection.h"
#include "subcommand_table.h"

namespace autocut::tools {

namespace {

using command_line::Require;
using command_line::UsageError;

constexpr const char* kProgram = "autocutctl";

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

// The options every subcommand takes, as typed.
struct GlobalOptions {
    std::vector<std::string> ports;
    std::string portsFile;
    std::vector<std::string> limits;
    std::string timeout = "3s";
    std::string lockTimeout = "10s";
    std::string jobs;
    bool json = false;
    bool quiet = false;
    bool trace = false;
    bool version = false;
};

void AddGlobalOptions(CLI::App& app, GlobalOptions& g) {
    app.add_option("-p,--port", g.ports, "a printer's address or inventory name; repeat for more")
        ->type_name("PRINTER")
        ->allow_extra_args(false);
    app.add_option("--ports-file", g.portsFile, "printers a line each: [NAME] ADDRESS; - for stdin")
        ->type_name("FILE");
    app.add_option("-l,--limit", g.limits, "only the printers so named (a,b or patterns: front-*)")
        ->type_name("NAMES")
        ->delimiter(',')
        ->allow_extra_args(false);
    app.add_flag("--json", g.json, "a JSON object per printer per line (schema 1)");
    app.add_option("--timeout", g.timeout,
                   "the wait for each reply: 500ms, 3s or ms (3s)")
        ->type_name("DURATION");
    app.add_option("-j,--jobs", g.jobs, "printers worked on at once (all, up to 64)")
        ->type_name("N");
    app.add_option("--lock-timeout", g.lockTimeout, "the wait for a sim: state file another run holds (10s)")
        ->type_name("DURATION");
    app.add_flag("-q,--quiet", g.quiet, "no progress bar, no output for writes that succeed");
    app.add_flag("-v,--trace", g.trace, "each command and reply in hex, named, on stderr");
    app.add_flag("--version", g.version, "autocutctl's version and the loaded library's");
}

// The main help's closing part: what addresses, exit codes and the
// environment mean.
std::string MainFooter() {
    std::string text =
        "Numbers are decimal (010 is ten), or hex after 0x. Durations: 500ms, 3s, or\n"
        "milliseconds. The timeout is the wait for each reply, yet a printer that does\n"
        "not answer costs about one timeout: the replies after it get short probes.\n"
        "Every write reads the printer first, writes only what differs, and reads back.\n\n";
    text += "Addresses:\n";
    for (const ports::PortAddressForm& form : ports::PortAddressHelp()) {
        text += "  " + form.form + "\n" + Wrapped(form.summary, 6);
    }
    text += "\nPorts file: a printer a line, [NAME] ADDRESS (kitchen tcp://192.0.2.10);\n"
            "# starts a comment. The inventory is one, read when no printer is given:\n"
            "--port and --ports-file first, then AUTOCUT_PORT, then the inventory.\n"
            "--port NAME and --limit NAME,... pick printers from it by name.\n\n";
    text += "Exit codes:\n"
            "  0  every printer succeeded: read, in the desired state, or without differences\n"
            "  1  a printer failed, or a write was not confirmed by reading it back\n"
            "  2  bad arguments or a bad document: nothing was sent\n"
            "  3  differences found (diff, apply --dry-run), and no printer failed\n"
            "  4  interrupted (Ctrl-C, SIGTERM) before every printer reached its state\n"
            "  5  discover: no printer found\n\n";
    text += "Environment:\n"
            "  AUTOCUT_PORT     the printer when neither --port nor --ports-file is given\n"
            "  AUTOCUT_PRINTERS the inventory; else "
#ifdef _WIN32
            "%APPDATA%\\autocut\\printers,\n"
            "                   else %ProgramData%\\autocut\\printers\n"
#else
            "$XDG_CONFIG_HOME/autocut/printers\n"
            "                   (~/.config/autocut/printers), else /etc/autocut/printers\n"
#endif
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

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, const char* defaultPort,
                             const InventoryPaths& inventory) {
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

    // Each subcommand with the CLI11 subcommand that its arguments go to.
    std::vector<std::pair<CLI::App*, std::shared_ptr<Subcommand>>> subcommands;
    for (const SubcommandRow& row : SubcommandTable()) {
        CLI::App* sub = app.add_subcommand(row.name, row.summary);
        std::shared_ptr<Subcommand> subcommand = row.make();
        subcommand->AddTo(*sub);
        subcommands.emplace_back(sub, std::move(subcommand));
    }
    command_line::HelpSubcommand::AddTo(app);
    app.footer(MainFooter());
    const std::string globalFooter = GlobalOptionsFooter(app);
    for (const auto& [sub, subcommand] : subcommands) {
        sub->allow_extras();
        sub->footer(sub->get_footer().empty() ? globalFooter : sub->get_footer() + "\n" + globalFooter);
    }

    return command_line::ParseCommandLine<Request>(app, argc, argv, g.version, [&] {
        const CLI::App* given = command_line::GivenSubcommand(app);
        if (given == nullptr) {
            std::string names;
            for (const auto& [sub, subcommand] : subcommands) names += (names.empty() ? "" : ", ") + sub->get_name();
            throw UsageError{"no subcommand given: give one of " + names, ""};
        }
        const auto chosen = std::find_if(subcommands.begin(), subcommands.end(),
                                         [given](const auto& entry) { return entry.first == given; });
        Subcommand& subcommand = *chosen->second;
        const std::string& name = subcommand.Name();
        Require(!(g.portsFile == "-" && subcommand.ReadsStandardInput()),
                "--ports-file - and " + name + " - would both read standard input: give one of them a file", name);
        subcommand.Finish();
        Request request;
        request.subcommand = chosen->second;
        std::string error;
        uint32_t timeout = 0;
        Require(ParseDuration("--timeout", g.timeout, 1, 600000, &timeout, &error), error);
        request.timeoutMs = static_cast<int>(timeout);
        uint32_t lockWait = 0;
        Require(ParseDuration("--lock-timeout", g.lockTimeout, 0, 3600000, &lockWait, &error), error);
        request.lockWaitMs = static_cast<int>(lockWait);
        uint32_t jobs = kDefaultJobs;
        if (!g.jobs.empty()) {
            Require(ParseNumberArgument("--jobs", g.jobs, 1, std::numeric_limits<uint32_t>::max(), &jobs, &error),
                    error);
        }
        request.json = g.json;
        request.quiet = g.quiet;
        request.trace = g.trace;
        if (!subcommand.TakesPrinters()) {
            Require(g.ports.empty() && g.portsFile.empty() && g.limits.empty(),
                    name + " finds printers: --port, --ports-file and --limit are for the subcommands that work on them",
                    name);
            request.workers = jobs;
            return request;
        }
        const std::vector<PrinterEntry> printers =
            PrinterSelection::Select({g.ports, g.portsFile, g.limits, defaultPort}, inventory);
        for (const PrinterEntry& printer : printers) {
            request.ports.push_back(printer.address);
            if (!printer.name.empty()) request.names[printer.address] = printer.name;
        }
        subcommand.CheckPrinters(printers);
        // Without --jobs, every printer at once up to kDefaultJobs; --jobs may
        // ask for more, which the descriptor limit is raised for.
        request.workers = std::min<unsigned>(jobs, static_cast<unsigned>(request.ports.size()));
        return request;
    });
}

}  // namespace autocut::tools

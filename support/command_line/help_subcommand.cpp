#include "help_subcommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <vector>

#include "left_over.h"
#include "near_miss.h"
#include "usage_error.h"

namespace autocut::command_line {

namespace {

constexpr const char* kArgument = "SUBCOMMAND";

}  // namespace

void HelpSubcommand::AddTo(CLI::App& app) {
    CLI::App* help = app.add_subcommand(kName, "print the help, or a subcommand's (as SUBCOMMAND --help)");
    help->allow_extras();
    help->add_option(kArgument, "the subcommand whose help to print")->type_name("");
}

std::optional<std::string> HelpSubcommand::Text(const CLI::App& app) {
    const std::vector<const CLI::App*> subcommands = app.get_subcommands([](const CLI::App*) { return true; });
    const auto help = std::find_if(subcommands.begin(), subcommands.end(),
                                   [](const CLI::App* subcommand) { return subcommand->get_name() == kName; });
    if (help == subcommands.end() || !(*help)->parsed()) return std::nullopt;
    // A word left: an unknown option is told as RequireNothingLeft tells it,
    // anything else is a second name.
    const std::vector<std::string> left = app.remaining(true);
    if (!left.empty() && left.front().size() > 1 && left.front()[0] == '-') RequireNothingLeft(app);
    const CLI::Option* argument = (*help)->get_option(kArgument);
    // The program's own help, not the help subcommand's, which App::help would give.
    if (argument->count() == 0) return app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
    const std::string name = argument->as<std::string>();
    if (!left.empty()) {
        throw UsageError{"help: one subcommand at a time, not " + Quoted(name) + " and " + Quoted(left.front()), kName};
    }
    std::vector<std::string> names;
    for (const CLI::App* subcommand : subcommands) {
        if (subcommand->get_name() == name) return subcommand->help(app.get_name());
        names.push_back(subcommand->get_name());
    }
    throw UsageError{"help: unknown subcommand " + Quoted(name) + support::DidYouMean(name, names), kName};
}

}  // namespace autocut::command_line

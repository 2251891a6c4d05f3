#include "left_over.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>
#include <vector>

#include "near_miss.h"
#include "usage_error.h"

namespace autocut::command_line {

namespace {

// Every name an option of `app` answers to, "--port" and "-p".
void OptionNames(const CLI::App& app, std::vector<std::string>* names) {
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& l : option->get_lnames()) names->push_back("--" + l);
        for (const std::string& s : option->get_snames()) names->push_back("-" + s);
    }
}

std::vector<const CLI::App*> Subcommands(const CLI::App& app) {
    return app.get_subcommands([](const CLI::App*) { return true; });
}

}  // namespace

const CLI::App* GivenSubcommand(const CLI::App& app) {
    for (const CLI::App* subcommand : Subcommands(app)) {
        if (subcommand->parsed()) return subcommand;
    }
    return nullptr;
}

void RequireNothingLeft(const CLI::App& app) {
    const std::vector<std::string> left = app.remaining(true);
    if (left.empty()) return;
    const std::string word = left.front();
    const CLI::App* given = GivenSubcommand(app);
    const std::string where = given != nullptr ? given->get_name() : "";
    if (word.size() > 1 && word[0] == '-') {
        const std::string name = word.substr(0, word.find('='));
        std::vector<std::string> options;
        OptionNames(app, &options);
        if (given != nullptr) {
            // An option of the subcommand given before it: known, only misplaced.
            std::vector<std::string> own;
            OptionNames(*given, &own);
            if (std::find(own.begin(), own.end(), name) != own.end()) {
                throw UsageError{Quoted(name) + " is an option of " + Quoted(where) + ": give it after " + Quoted(where),
                                 where};
            }
            options.insert(options.end(), own.begin(), own.end());
        }
        throw UsageError{"unknown option " + Quoted(name) + support::DidYouMean(name, options), where};
    }
    std::vector<std::string> names;
    for (const CLI::App* subcommand : Subcommands(app)) names.push_back(subcommand->get_name());
    if (!names.empty() && given == nullptr) {
        throw UsageError{"unknown subcommand " + Quoted(word) + support::DidYouMean(word, names), ""};
    }
    // "show help" asks for show's help, not for a second subcommand.
    if (word != "help" && std::find(names.begin(), names.end(), word) != names.end()) {
        throw UsageError{Quoted(word) + " after " + Quoted(where) + ": one subcommand at a time", ""};
    }
    const std::string hint = word == "help" ? "; did you mean '--help'?" : "";
    throw UsageError{(where.empty() ? "" : where + ": ") + "unexpected argument " + Quoted(word) + hint, where};
}

}  // namespace autocut::command_line

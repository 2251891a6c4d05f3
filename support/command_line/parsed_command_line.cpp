#include "parsed_command_line.h"

#include <CLI/CLI.hpp>
#include <sstream>

namespace autocut::command_line {

std::optional<Printout> ParseAndCheck(CLI::App& app, int argc, const char* const* argv,
                                      const std::function<void()>& check) {
    try {
        try {
            app.parse(argc, argv);
        } catch (const CLI::RequiredError& e) {
            // A missing positional: name the subcommand it belongs to.
            if (const CLI::App* given = GivenSubcommand(app)) {
                throw UsageError{given->get_name() + ": " + e.what(), given->get_name()};
            }
            throw UsageError{e.what(), ""};
        } catch (const CLI::ArgumentMismatch& e) {
            const std::string what = e.what();
            throw UsageError{what.substr(0, what.find(':')) + " needs a value", ""};
        }
        check();
        return std::nullopt;
    } catch (const CLI::CallForHelp& e) {
        std::ostringstream out, err;
        const int code = app.exit(e, out, err);
        return Printout{code, out.str(), err.str()};
    } catch (const CLI::ParseError& e) {
        return Printout{kExitBadArguments, "", UsageLine(app.get_name(), {e.what(), ""})};
    } catch (const UsageError& e) {
        return Printout{kExitBadArguments, "", UsageLine(app.get_name(), e)};
    }
}

}  // namespace autocut::command_line

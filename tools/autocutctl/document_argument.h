#ifndef AUTOCUT_TOOLS_DOCUMENT_ARGUMENT_H
#define AUTOCUT_TOOLS_DOCUMENT_ARGUMENT_H

#include <string>

#include "configuration_document.h"
#include "layer_names.h"

namespace CLI {
class App;
}

namespace autocut::tools {

// The document a subcommand takes as its FILE (diff, apply): a file, or "-"
// for standard input, read and checked once the command line is parsed, so
// that a bad one stops the run before anything is sent.
class DocumentArgument {
public:
    // Adds the FILE positional to `app`.
    void AddTo(CLI::App& app);
    bool FromStandardInput() const { return path_ == "-"; }
    // Reads and checks it; throws command_line::UsageError, pointing to
    // `subcommand`'s help, for one that cannot be read or is no document.
    ConfigurationDocument Read(const std::string& subcommand) const;

private:
    std::string path_;
};

}  // namespace autocut::tools

#endif

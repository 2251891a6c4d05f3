#ifndef AUTOCUT_TOOLS_DOCUMENT_ARGUMENT_H
#define AUTOCUT_TOOLS_DOCUMENT_ARGUMENT_H

#include <map>
#include <string>
#include <vector>

#include "configuration_document.h"
#include "layer_names.h"
#include "ports_file.h"

namespace CLI {
class App;
}

namespace autocut::tools {

// The documents a subcommand takes (diff, apply), read and checked once the
// command line is parsed, so that a bad one stops the run before anything is
// sent. Either FILE ("-" for standard input), which is one document for
// every printer or a stream of JSON lines of get --json or show --json, each
// matched to its printer by its "name"; or --from-dir DIR, where each
// printer has its own DIR/NAME.json (PrinterFiles). A printer that is given
// no document is skipped.
class DocumentArgument {
public:
    // Adds FILE and --from-dir to `app`.
    void AddTo(CLI::App& app);
    bool FromStandardInput() const { return path_ == "-"; }
    // Reads FILE and checks it; throws command_line::UsageError, pointing to
    // `subcommand`'s help, for one that cannot be read or holds no document.
    // The one document read, or an empty one for a stream or --from-dir.
    ConfigurationDocument Read(const std::string& subcommand);
    // Gives each printer its document: its line of the stream, or its file
    // in the folder (read and checked now, every one). Throws UsageError,
    // with the line or the file, for a line of a printer not given, two
    // lines of one printer, a line without a name among several printers,
    // or a bad file. Files in the folder that no printer takes are named in
    // one notice on standard error.
    void Bind(const std::vector<PrinterEntry>& printers, const std::string& subcommand);

    // Whether each printer has its own document (a stream, a folder).
    bool PerPrinter() const { return perPrinter_; }
    // The printer's own document, by its address; null when it has none.
    const ConfigurationDocument* For(const std::string& address) const;
    // Why a printer has no document of its own: "no file DIR/NAME.json".
    std::string Skipped(const std::string& address) const;

private:
    // One object of a stream, with where it stands.
    struct Line {
        size_t number = 0;
        std::string name;  // empty: the line names no printer
        ConfigurationDocument document;
    };

    bool added_ = false;
    std::string path_;
    std::string folder_;
    bool perPrinter_ = false;
    std::vector<Line> lines_;
    std::map<std::string, ConfigurationDocument> documents_;  // by address
    std::map<std::string, std::string> skipped_;              // the reason, by address
};

}  // namespace autocut::tools

#endif

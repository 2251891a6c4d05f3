#include "document_argument.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "printer_files.h"
#include "report_output.h"
#include "standard_input.h"
#include "usage_error.h"

namespace autocut::tools {

namespace {

using command_line::Require;

// A document is a few hundred bytes; anything this large is not one.
constexpr size_t kMaxDocumentBytes = size_t{1} << 20;

// The whole of a file, or of standard input for "-".
std::string ReadText(const std::string& path, const std::string& subcommand) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? "standard input" : path;
    if (standardInput) ReadStandardInputAsBytes();
    std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    Require(file != nullptr, subcommand + ": cannot read " + name + ": " + std::strerror(errno), subcommand);
    std::string text(static_cast<size_t>(kMaxDocumentBytes) + 1, '\0');
    const size_t got = std::fread(&text[0], 1, text.size(), file);
    const int reason = std::ferror(file) ? errno : 0;
    if (!standardInput) std::fclose(file);
    Require(reason == 0, subcommand + ": cannot read " + name + ": " + std::strerror(reason), subcommand);
    Require(got <= kMaxDocumentBytes, path + ": larger than 1 MiB, which no document is", subcommand);
    text.resize(got);
    return text;
}

// The lines of `text` that hold anything, with their numbers; a stream is
// two or more of them, the first a printer's line of a read (it names its
// "port"). Anything else is left to be read as one document.
std::vector<std::pair<size_t, std::string>> StreamLines(const std::string& text) {
    std::vector<std::pair<size_t, std::string>> lines;
    std::istringstream in(text);
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") != std::string::npos) lines.emplace_back(number, line);
    }
    if (lines.size() < 2) return {};
    const nlohmann::json first = nlohmann::json::parse(lines[0].second, nullptr, false);
    if (!first.is_object() || !first.contains("port")) return {};
    return lines;
}

}  // namespace

void DocumentArgument::AddTo(CLI::App& app) {
    added_ = true;
    app.add_option("FILE", path_, "the document, a get --json stream (by name), or - for standard input")
        ->type_name("");
    app.add_option("--from-dir", folder_, "each printer's document from DIR/NAME.json")->type_name("DIR");
}

ConfigurationDocument DocumentArgument::Read(const std::string& subcommand) {
    Require(!(path_.empty() && folder_.empty()), subcommand + ": FILE is required (or --from-dir DIR)", subcommand);
    Require(path_.empty() || folder_.empty(), subcommand + ": FILE and --from-dir: give one of them", subcommand);
    ConfigurationDocument document;
    if (!folder_.empty()) {
        std::error_code failed;
        Require(std::filesystem::is_directory(folder_, failed), subcommand + " --from-dir " + folder_ + ": no such folder",
                subcommand);
        perPrinter_ = true;
        return document;
    }
    const std::string text = ReadText(path_, subcommand);
    std::string error;
    if (ConfigurationDocument::Parse(text, path_, &document, &error)) return document;
    const auto lines = StreamLines(text);
    Require(!lines.empty(), error, subcommand);
    for (const auto& [number, line] : lines) {
        const std::string where = path_ + ":" + std::to_string(number);
        const nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
        Require(value.is_object(), where + ": not a JSON object: a stream has one object a line", subcommand);
        // The summary that ends a fleet's output names no printer.
        if (value.contains("summary") && !value.contains("port")) continue;
        Line read;
        read.number = number;
        if (value.contains("name")) {
            Require(value["name"].is_string(), where + ": \"name\" is not a string", subcommand);
            read.name = value["name"].get<std::string>();
        }
        Require(ConfigurationDocument::Parse(line, where, &read.document, &error), error, subcommand);
        lines_.push_back(std::move(read));
    }
    perPrinter_ = true;
    return document;
}

void DocumentArgument::Bind(const std::vector<PrinterEntry>& printers, const std::string& subcommand) {
    if (!added_ || !perPrinter_) return;
    if (!folder_.empty()) {
        const PrinterFiles files(folder_, printers, subcommand);
        std::set<std::string> taken;
        for (const PrinterEntry& printer : printers) {
            const std::string path = files.PathOf(printer.address);
            taken.insert(std::filesystem::path(path).filename().string());
            std::error_code failed;
            if (!std::filesystem::exists(path, failed)) {
                skipped_[printer.address] = "no file " + path;
                continue;
            }
            ConfigurationDocument document;
            std::string error;
            Require(ConfigurationDocument::Parse(ReadText(path, subcommand), path, &document, &error), error,
                    subcommand);
            documents_[printer.address] = document;
        }
        // A folder that has no file for any of them is the wrong folder, not
        // a run with nothing to do.
        Require(printers.empty() || !documents_.empty(),
                subcommand + " --from-dir " + folder_ + ": no file for any printer given (such as " +
                    files.PathOf(printers.front().address) + ")",
                subcommand);
        std::string others;
        std::error_code failed;
        for (std::filesystem::directory_iterator it(folder_, failed), end; !failed && it != end; it.increment(failed)) {
            const std::string name = it->path().filename().string();
            if (it->path().extension() != ".json" || taken.count(name) != 0) continue;
            const std::string control = ControlCharacterIn(name);
            others += (others.empty() ? "" : ", ") + (control.empty() ? name : "a name with " + control);
        }
        if (!others.empty()) {
            std::fprintf(stderr, "autocutctl: %s: left alone, of no printer given: %s\n", folder_.c_str(),
                         others.c_str());
        }
        return;
    }
    std::map<std::string, size_t> lineOf;  // by address
    for (const Line& line : lines_) {
        const std::string where = path_ + ":" + std::to_string(line.number);
        const PrinterEntry* printer = nullptr;
        if (line.name.empty()) {
            Require(printers.size() == 1,
                    where + ": the line names no printer, and " + std::to_string(printers.size()) +
                        " are given: each line of a stream needs the \"name\" of its printer",
                    subcommand);
            printer = &printers[0];
        } else {
            for (const PrinterEntry& entry : printers) {
                if (entry.name == line.name) printer = &entry;
            }
            Require(printer != nullptr, where + ": " + line.name + " is not among the printers given", subcommand);
        }
        const auto [earlier, added] = lineOf.emplace(printer->address, line.number);
        Require(added,
                where + ": a second line for " + Label(printer->address, printer->name) + ", after line " +
                    std::to_string(earlier->second),
                subcommand);
        documents_[printer->address] = line.document;
    }
    for (const PrinterEntry& printer : printers) {
        if (documents_.count(printer.address) == 0) skipped_[printer.address] = "no line for it in " + path_;
    }
}

const ConfigurationDocument* DocumentArgument::For(const std::string& address) const {
    const auto found = documents_.find(address);
    return found != documents_.end() ? &found->second : nullptr;
}

std::string DocumentArgument::Skipped(const std::string& address) const {
    const auto found = skipped_.find(address);
    return found != skipped_.end() ? found->second : "";
}

}  // namespace autocut::tools

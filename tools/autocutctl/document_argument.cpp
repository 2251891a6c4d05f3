#include "document_argument.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "standard_input.h"
#include "usage_error.h"

namespace autocut::tools {

namespace {

// A document is a few hundred bytes; anything this large is not one.
constexpr size_t kMaxDocumentBytes = size_t{1} << 20;

}  // namespace

void DocumentArgument::AddTo(CLI::App& app) {
    app.add_option("FILE", path_, "the document, or - for standard input")->type_name("")->required();
}

ConfigurationDocument DocumentArgument::Read(const std::string& subcommand) const {
    using command_line::Require;
    const bool standardInput = path_ == "-";
    const std::string name = standardInput ? "standard input" : path_;
    if (standardInput) ReadStandardInputAsBytes();
    std::FILE* file = standardInput ? stdin : std::fopen(path_.c_str(), "rb");
    Require(file != nullptr, subcommand + ": cannot read " + name + ": " + std::strerror(errno), subcommand);
    std::string text(static_cast<size_t>(kMaxDocumentBytes) + 1, '\0');
    const size_t got = std::fread(&text[0], 1, text.size(), file);
    const int reason = std::ferror(file) ? errno : 0;
    if (!standardInput) std::fclose(file);
    Require(reason == 0, subcommand + ": cannot read " + name + ": " + std::strerror(reason), subcommand);
    Require(got <= kMaxDocumentBytes, path_ + ": larger than 1 MiB, which no document is", subcommand);
    text.resize(got);
    ConfigurationDocument document;
    std::string error;
    const bool parsed = ConfigurationDocument::Parse(text, path_, &document, &error);
    Require(parsed, error, subcommand);
    return document;
}

}  // namespace autocut::tools

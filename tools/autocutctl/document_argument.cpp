#include "document_argument.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "standard_input.h"
#include "usage_error.h"

namespace autocut::tools {

namespace {

// A document is a few hundred bytes; anything this large is not one.
constexpr std::streamsize kMaxDocumentBytes = 1 << 20;

}  // namespace

void DocumentArgument::AddTo(CLI::App& app) {
    app.add_option("FILE", path_, "the document, or - for standard input")->type_name("")->required();
}

ConfigurationDocument DocumentArgument::Read(const std::string& subcommand) const {
    using command_line::Require;
    std::ifstream file;
    if (path_ != "-") {
        file.open(path_, std::ios::binary);
        Require(static_cast<bool>(file), subcommand + ": cannot read " + path_, subcommand);
    }
    if (path_ == "-") ReadStandardInputAsBytes();
    std::istream& in = path_ == "-" ? std::cin : file;
    std::string text(static_cast<size_t>(kMaxDocumentBytes) + 1, '\0');
    in.read(&text[0], kMaxDocumentBytes + 1);
    Require(!in.bad(), subcommand + ": cannot read " + path_, subcommand);
    Require(in.gcount() <= kMaxDocumentBytes, path_ + ": larger than 1 MiB, which no document is", subcommand);
    text.resize(static_cast<size_t>(in.gcount()));
    ConfigurationDocument document;
    std::string error;
    const bool parsed = ConfigurationDocument::Parse(text, path_, &document, &error);
    Require(parsed, error, subcommand);
    return document;
}

}  // namespace autocut::tools

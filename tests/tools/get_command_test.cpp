// get -o: the document is kept only in a regular file or a new one, and what
// is put at FILE after the command line was read is looked at again before
// the save.
#include "get_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "configuration_document.h"
#include "scoped_temp_dir.h"
#include "usage_error.h"

namespace {

namespace fs = std::filesystem;
using autocut::tools::Configuration;
using autocut::tools::ConfigurationDocument;
using autocut::tools::GetCommand;
using autocut::tools::PrinterReport;
using autocut::tools::PrinterStatus;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GetCommand, KeepsTheDocumentOnlyInARegularFile) {
    const autocut_test::ScopedTempDir dir("get-command");
    const fs::path folder = dir.Path();
    fs::create_directories(folder / "a-folder");
    const std::string out = (folder / "out.json").string();
    const std::string refusal = " is a folder, not a regular file: -o writes a regular file, or - for standard output";

    GetCommand refused((folder / "a-folder").string());
    try {
        refused.Finish();
        ADD_FAILURE() << "a folder is taken for -o";
    } catch (const autocut::command_line::UsageError& e) {
        EXPECT_EQ(e.message, "get -o " + (folder / "a-folder").string() + refusal);
    }

    GetCommand get(out);
    get.Finish();  // nothing there yet: a new file
    PrinterReport report;
    report.port = "sim";
    report.result = RESULT_OK;
    report.status = PrinterStatus::Unchanged;
    Configuration held;
    held.cutSetting = 258;
    report.found = held;
    fs::create_directory(out);  // meanwhile
    std::string error, notice;
    EXPECT_FALSE(get.Keep(report, &error, &notice));
    EXPECT_EQ(error, "get -o " + out + refusal);
    EXPECT_TRUE(fs::is_directory(out) && fs::is_empty(out)) << "left as it was";

    fs::remove(out);
    EXPECT_TRUE(get.Keep(report, &error, &notice)) << error;
    EXPECT_EQ(Contents(out), ConfigurationDocument::Text(held));

    GetCommand toOutput("-");
    toOutput.Finish();
    EXPECT_TRUE(toOutput.TextToOutput()) << "- is standard output";
    EXPECT_TRUE(toOutput.Keep(report, &error, &notice));
}

}  // namespace

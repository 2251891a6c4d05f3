// The old file a written document replaces, kept as each backup control says.
#include "file_backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "scoped_temp_dir.h"

namespace {

namespace fs = std::filesystem;
using autocut::tools::FileBackup;
using Control = FileBackup::Control;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FileBackup, ReadsTheControlWordsOfCp) {
    const struct {
        const char* word;
        bool known;
        Control control;
    } cases[] = {
        {"none", true, Control::None},         {"off", true, Control::None},
        {"numbered", true, Control::Numbered}, {"t", true, Control::Numbered},
        {"existing", true, Control::Existing}, {"nil", true, Control::Existing},
        {"simple", true, Control::Simple},     {"never", true, Control::Simple},
        {"Simple", false, Control::None},      {"", false, Control::None},
        {"numberd", false, Control::None},
    };
    for (const auto& c : cases) {
        Control control = Control::None;
        std::string error;
        EXPECT_EQ(FileBackup::ParseControl(c.word, &control, &error), c.known) << c.word;
        EXPECT_EQ(control, c.control) << c.word;
        if (!c.known) {
            EXPECT_EQ(error, "--backup: '" + std::string(c.word) +
                                 "' is not a backup control: none (off), numbered (t), existing (nil) or simple (never)");
        }
    }
}

// Each control over a folder that holds the file and some backups already:
// the name kept, what it holds, and every other file as it was.
TEST(FileBackup, KeepsTheOldFileUnderTheNameEachControlGives) {
    const struct {
        Control control;
        std::string suffix;
        std::vector<std::string> before;  // backups there already, each holding "old NAME"
        std::string kept;                 // empty: none
    } cases[] = {
        {Control::None, "~", {"a.json~"}, ""},
        {Control::Simple, "~", {}, "a.json~"},
        {Control::Simple, "~", {"a.json~"}, "a.json~"},  // the older one replaced
        {Control::Simple, ".bak", {"a.json.~3~"}, "a.json.bak"},
        {Control::Numbered, "~", {}, "a.json.~1~"},
        {Control::Numbered, "~", {"a.json.~1~", "a.json.~9~", "a.json.~x~", "b.json.~12~", "a.json~"}, "a.json.~10~"},
        {Control::Existing, "~", {}, "a.json~"},
        {Control::Existing, "~", {"a.json~"}, "a.json~"},
        {Control::Existing, "~", {"a.json.~2~"}, "a.json.~3~"},
    };
    for (const auto& c : cases) {
        const autocut_test::ScopedTempDir dir("file-backup");
        const fs::path file = dir.File("a.json");
        std::ofstream(file) << "current";
        for (const std::string& name : c.before) std::ofstream(dir.File(name)) << "old " << name;
        const FileBackup backup(c.control, c.suffix);
        EXPECT_EQ(backup.NameFor(file.string()), c.kept.empty() ? "" : dir.File(c.kept));
        std::string kept, error;
        ASSERT_TRUE(backup.Keep(file.string(), &kept, &error)) << error;
        EXPECT_EQ(kept, c.kept.empty() ? "" : dir.File(c.kept));
        EXPECT_EQ(Contents(file), "current") << "the file itself stays until it is replaced";
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path())) names.insert(entry.path().filename().string());
        std::set<std::string> expected(c.before.begin(), c.before.end());
        expected.insert("a.json");
        if (!c.kept.empty()) expected.insert(c.kept);
        EXPECT_EQ(names, expected) << "no temporary file left";
        if (!c.kept.empty()) EXPECT_EQ(Contents(dir.File(c.kept)), "current");
        for (const std::string& name : c.before) {
            if (name != c.kept) EXPECT_EQ(Contents(dir.File(name)), "old " + name);
        }
    }
}

TEST(FileBackup, AFileThatCannotBeKeptIsSaid) {
    const autocut_test::ScopedTempDir dir("file-backup");
    const std::string file = dir.File("a.json");
    std::ofstream(file) << "current";
    fs::create_directory(dir.File("a.json~"));  // a folder where the backup would go
    std::ofstream(dir.File("a.json~/x")) << "x";
    std::string kept, error;
    EXPECT_FALSE(FileBackup(Control::Simple).Keep(file, &kept, &error));
    EXPECT_EQ(error.rfind("cannot keep " + file + " as " + file + "~: ", 0), 0u) << error;
    EXPECT_NE(error.find("; nothing was written"), std::string::npos) << error;
    EXPECT_EQ(Contents(file), "current");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2) << "no temporary file left";
}

}  // namespace

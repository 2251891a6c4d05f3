// The one safe save of a file and the system's words for what stops it:
// whole replacements, the old file's mode, writers at once, failures that
// leave the old file as it was and nothing beside it, and the folder's flush.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "failing_folder_sync.h"
#endif

#include "atomic_file.h"
#include "scratch_folder_test.h"
#include "system_message.h"

namespace {

using autocut::support::SystemMessage;
using autocut::support::WriteFileAtomically;
namespace fs = std::filesystem;

#ifdef _WIN32
constexpr unsigned long kNoFolder = ERROR_PATH_NOT_FOUND;
constexpr unsigned long kFolderInTheWay = ERROR_ACCESS_DENIED;
#else
constexpr unsigned long kNoFolder = ENOENT;
constexpr unsigned long kFolderInTheWay = EISDIR;
#endif

class AtomicFileTest : public autocut_test::ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        path = (folder / "file.json").string();
    }

    std::string path;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNothingBeside) {
    for (const std::string& text : {std::string(100000, 'x'), std::string("short"), std::string()}) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, text, &error)) << error;
        EXPECT_EQ(Contents(path), text);
        EXPECT_EQ(Names(), (std::vector<std::string>{"file.json"}));
    }
}

#ifdef _WIN32
TEST_F(AtomicFileTest, KeepsTheAttributesOfTheFileItReplaces) {
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old", &error)) << error;
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(WriteFileAtomically(path, "new", &error)) << error;
    EXPECT_NE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(Contents(path), "new");
}
#else
mode_t ModeOf(const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(AtomicFileTest, KeepsTheModeOfTheFileItReplaces) {
    const mode_t umask = ::umask(027);
    std::string error;
    EXPECT_TRUE(WriteFileAtomically(path, "new", &error)) << error;
    EXPECT_EQ(ModeOf(path), 0640u) << "a new file: 0666 less the umask";
    EXPECT_EQ(::chmod(path.c_str(), 0604), 0);
    EXPECT_TRUE(WriteFileAtomically(path, "again", &error)) << error;
    EXPECT_EQ(ModeOf(path), 0604u) << "the old file's mode, whatever the umask";
    ::umask(umask);
}
#endif

TEST_F(AtomicFileTest, AFailureLeavesTheOldFileAsItWasAndNothingBeside) {
    // A folder where the file goes, with something in it: no rename replaces that.
    fs::create_directories(folder / "taken" / "inside");
    const struct {
        const char* what;
        std::string path;
        const char* step;
        unsigned long code;
    } cases[] = {
        {"a folder that is not there", (folder / "missing" / "file.json").string(), "creating", kNoFolder},
        {"a folder where the file goes", (folder / "taken").string(), "renaming", kFolderInTheWay},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(c.path, "new", &error)) << c.what;
        // The temporary file's name is the path, this process and a count.
        EXPECT_EQ(error.rfind("cannot write " + c.path + " (" + c.step + " " + c.path + ".", 0), 0u)
            << c.what << ": " << error;
        const std::string end = ".tmp: " + SystemMessage(c.code) + "); the file is as it was";
        EXPECT_TRUE(error.size() > end.size() && error.compare(error.size() - end.size(), end.size(), end) == 0)
            << c.what << ": " << error << "\nshould end in: " << end;
        EXPECT_EQ(Names(), (std::vector<std::string>{"taken"})) << c.what;
        EXPECT_TRUE(fs::is_directory(folder / "taken" / "inside")) << c.what;
    }
}

// Each save has a temporary file of its own, so saves at once never write
// into each other's: the file is always one writer's text, whole.
TEST_F(AtomicFileTest, WritersAtOnceEachLeaveAWholeFile) {
    constexpr int kWriters = 4;
    constexpr int kRounds = 25;
    std::vector<std::string> errors(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round) {
                const std::string text(size_t{4096} + round, static_cast<char>('a' + w));
                if (!WriteFileAtomically(path, text, &errors[w])) return;
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    for (const std::string& error : errors) EXPECT_EQ(error, "");
    const std::string last = Contents(path);
    ASSERT_GE(last.size(), 4096u);
    EXPECT_EQ(last, std::string(last.size(), last[0])) << "one writer's text, whole";
    EXPECT_EQ(Names(), (std::vector<std::string>{"file.json"}));
}

#ifndef _WIN32
// EINVAL is a file system that cannot flush a folder at all: the save counts.
// Anything else means the rename may not last, and says so.
TEST_F(AtomicFileTest, AFolderThatCannotBeFlushedFailsTheSaveUnlessItsFileSystemCannotFlushFolders) {
    const struct {
        int error;
        bool saved;
    } cases[] = {{EINVAL, true}, {EIO, false}, {ENOSPC, false}};
    for (const auto& c : cases) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, "old", &error)) << error;
        bool saved = false;
        {
            const autocut_test::FailingFolderSync failing(c.error);
            saved = WriteFileAtomically(path, "new", &error);
        }
        EXPECT_EQ(saved, c.saved) << std::strerror(c.error);
        EXPECT_EQ(Contents(path), "new") << "the rename was made either way";
        if (!c.saved) {
            EXPECT_EQ(error, path + " was written, but its folder " + folder.string() +
                                 " could not be flushed to the disk: " + SystemMessage(c.error));
        }
    }
}
#endif

TEST(SystemMessage, GivesTheSystemsOwnWordsForAnErrorNumber) {
#ifdef _WIN32
    for (const unsigned long code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER}) {
        const std::string text = SystemMessage(code);
        const std::string end = " (error " + std::to_string(code) + ")";
        ASSERT_GT(text.size(), end.size() + 1) << text;
        EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
        const char last = text[text.size() - end.size() - 1];
        EXPECT_TRUE(last != '.' && last != '\n' && last != '\r' && last != ' ')
            << "it goes inside a sentence: " << text;
    }
    EXPECT_EQ(SystemMessage(0x20000123), "error 536871203") << "a number the system has no words for";
#else
    for (const int code : {ENOENT, EACCES, ECONNREFUSED}) EXPECT_EQ(SystemMessage(code), std::strerror(code));
#endif
}

}  // namespace

// The state file: whole replacements, a size limit, paths it refuses, and a
// lock that keeps read-modify-write cycles of several holders apart.
#include "state_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "scratch_folder_test.h"
#include "state_file.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

using autocut::sim::StateFile;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class StateFileTest : public autocut_test::ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        path = (folder / "state.json").string();
    }

    std::string path;
};

TEST_F(StateFileTest, WritesReplaceTheWholeFileAndLeaveNothingBeside) {
    std::string error;
    auto file = StateFile::Open(path, &error);
    ASSERT_TRUE(file) << error;
    EXPECT_TRUE(file->Missing());
    std::string text;
    EXPECT_FALSE(file->Read(&text, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;

    ASSERT_TRUE(file->Write(std::string(1000, 'x'), &error)) << error;
    ASSERT_TRUE(file->Write("short", &error)) << error;
    EXPECT_FALSE(file->Missing());
    EXPECT_EQ(Contents(path), "short");
    EXPECT_EQ(Names(), (std::vector<std::string>{"state.json", "state.json.lock"}));
    file.reset();

    file = StateFile::Open(path, &error);
    ASSERT_TRUE(file) << error;
    EXPECT_FALSE(file->Missing());
    ASSERT_TRUE(file->Read(&text, &error)) << error;
    EXPECT_EQ(text, "short");
}

TEST_F(StateFileTest, RefusesPathsThatCannotHoldAStateFile) {
    fs::create_directories(folder / "a-folder");
    std::ofstream(folder / "a-file") << "x";
    const struct {
        const char* what;
        std::string path;
        const char* says;
    } cases[] = {
        {"a folder that does not exist", (folder / "missing" / "state.json").string(), "cannot be written"},
        {"a file where its folder should be", (folder / "a-file" / "state.json").string(), "cannot be written"},
        {"a folder where the file should be", (folder / "a-folder").string(), "not a regular file"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(StateFile::Open(c.path, &error)) << c.what;
        EXPECT_NE(error.find(c.path), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

// A link is followed to the file it names, even one not made yet: the lock
// and the saves are that file's, and the link stays a link.
TEST_F(StateFileTest, ALinkIsFollowedToItsFileAndKept) {
    const std::string link = (folder / "link.json").string();
    std::error_code failed;
    fs::create_symlink("state.json", link, failed);
    if (failed) GTEST_SKIP() << "no symbolic links here: " << failed.message();
    std::string error;
    {
        auto file = StateFile::Open(link, &error);
        ASSERT_TRUE(file) << error;
        EXPECT_TRUE(file->Missing());
        EXPECT_EQ(fs::path(file->Path()), folder / "state.json");
        EXPECT_FALSE(StateFile::Open(path, &error, 0ms)) << "one lock for both names";
        ASSERT_TRUE(file->Write("saved", &error)) << error;
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(path), "saved");
    EXPECT_EQ(Names(), (std::vector<std::string>{"link.json", "state.json", "state.json.lock"}));

    // A link to what cannot hold a state file is refused as that would be.
    fs::create_directory(folder / "a-folder");
    fs::create_symlink("a-folder", folder / "folder-link.json");
    EXPECT_FALSE(StateFile::Open((folder / "folder-link.json").string(), &error));
    EXPECT_NE(error.find("not a regular file (a folder)"), std::string::npos) << error;
}

TEST_F(StateFileTest, ReadsUpToTheSizeLimitAndNoMore) {
    for (const size_t size : {StateFile::kMaxSize, StateFile::kMaxSize + 1}) {
        std::ofstream(path, std::ios::binary) << std::string(size, ' ');
        std::string error;
        auto file = StateFile::Open(path, &error);
        ASSERT_TRUE(file) << error;
        std::string text;
        const bool read = file->Read(&text, &error);
        EXPECT_EQ(read, size <= StateFile::kMaxSize) << size;
        if (!read) EXPECT_NE(error.find("limit"), std::string::npos) << error;
        EXPECT_EQ(text.size(), read ? size : 0u);
    }
}

TEST_F(StateFileTest, AFailedWriteLeavesTheOldFileWhole) {
    std::string error;
    auto file = StateFile::Open(path, &error);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(file->Write("old", &error)) << error;
    // The folder moved away while the file is held: no temporary file can be made beside it.
    const fs::path away = folder.string() + "-away";
    fs::remove_all(away);
    fs::rename(folder, away);

    EXPECT_FALSE(file->Write("new", &error));
    EXPECT_EQ(error.rfind("cannot write " + path + " (creating ", 0), 0u) << error;
    fs::rename(away, folder);
    EXPECT_EQ(Contents(path), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"state.json", "state.json.lock"}));

    EXPECT_TRUE(file->Write("new", &error)) << error;
    EXPECT_EQ(Contents(path), "new");
}

TEST_F(StateFileTest, ASecondHolderIsToldWhoHoldsItWaitsThenFailsNamingTheFile) {
    std::string error;
    auto first = StateFile::Open(path, &error);
    ASSERT_TRUE(first) << error;
    const std::string holder = "process " + std::to_string(getpid());
    EXPECT_EQ(Contents(path + ".lock"), std::to_string(getpid()) + "\n") << "the holder says who it is";

    std::vector<std::string> notices;
    const StateFile::Waiting waiting = [&notices](const std::string& notice) { notices.push_back(notice); };
    EXPECT_FALSE(StateFile::Open(path, &error, 20ms, waiting));
    EXPECT_EQ(notices, std::vector<std::string>{"waiting for " + path + ", held by " + holder}) << "once, at once";
    EXPECT_EQ(error, path + ": in use by " + holder + " (its lock " + path + ".lock was still held after 20 ms)");

    notices.clear();
    EXPECT_FALSE(StateFile::Open(path, &error, 0ms, waiting));
    EXPECT_EQ(notices, std::vector<std::string>{}) << "no wait, nothing to tell";
    EXPECT_EQ(error, path + ": in use by " + holder + " (its lock " + path + ".lock is held)");

    // A holder that did not say who it is.
    std::ofstream(path + ".lock", std::ios::trunc).close();
    EXPECT_FALSE(StateFile::Open(path, &error, 0ms));
    EXPECT_EQ(error, path + ": in use by another process (its lock " + path + ".lock is held)");

    first.reset();
    EXPECT_EQ(Contents(path + ".lock"), "") << "no holder once it is let go";
    EXPECT_TRUE(StateFile::Open(path, &error, 0ms, waiting)) << error;
    EXPECT_EQ(notices, std::vector<std::string>{});
}

TEST_F(StateFileTest, TheLockKeepsReadModifyWritesOfSeveralHoldersWhole) {
    constexpr int kHolders = 4;
    constexpr int kRounds = 20;
    std::vector<std::thread> holders;
    std::vector<std::string> errors(kHolders);
    for (int h = 0; h < kHolders; ++h) {
        holders.emplace_back([&, h] {
            for (int round = 0; round < kRounds && errors[h].empty(); ++round) {
                auto file = StateFile::Open(path, &errors[h]);
                std::string text = "0";
                if (!file || (!file->Missing() && !file->Read(&text, &errors[h]))) return;
                file->Write(std::to_string(std::stoi(text) + 1), &errors[h]);
            }
        });
    }
    for (std::thread& holder : holders) holder.join();
    for (const std::string& error : errors) EXPECT_EQ(error, "");
    EXPECT_EQ(Contents(path), std::to_string(kHolders * kRounds));
}

}  // namespace

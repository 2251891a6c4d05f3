// The temporary folder the tests and benchmarks write in: a new one each
// time, under the system's temporary folder, gone with all it holds.
#include "scoped_temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using autocut_test::ScopedTempDir;

TEST(ScopedTempDir, IsANewFolderRemovedWithEverythingInIt) {
    std::string kept;
    std::string file;
    {
        const ScopedTempDir first("label");
        const ScopedTempDir second("label");
        ASSERT_FALSE(first.Path().empty());
        EXPECT_NE(first.Path(), second.Path()) << "two at once never share a folder";
        EXPECT_TRUE(fs::is_directory(first.Path()));
        EXPECT_TRUE(fs::is_empty(first.Path()));
        EXPECT_TRUE(fs::equivalent(fs::path(first.Path()).parent_path(), fs::temp_directory_path())) << first.Path();
        EXPECT_EQ(fs::path(first.Path()).filename().string().rfind("autocut-label-", 0), 0u) << first.Path();

        file = first.File("state.json");
        EXPECT_EQ(fs::path(file), fs::path(first.Path()) / "state.json");
        EXPECT_FALSE(fs::exists(file)) << "File makes nothing";
        fs::create_directories(first.File("deeper/still"));
        std::ofstream(first.File("deeper/still/x")) << "x";
        std::ofstream(file) << "{}";
        kept = first.Path();
    }
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace

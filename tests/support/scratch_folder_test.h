#ifndef AUTOCUT_TESTS_SCRATCH_FOLDER_TEST_H
#define AUTOCUT_TESTS_SCRATCH_FOLDER_TEST_H

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "scoped_temp_dir.h"

namespace autocut_test {

// A test with a folder of its own (a ScopedTempDir named after the test),
// empty at the start and removed at the end, for tests of files.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::make_unique<ScopedTempDir>(std::string(test->test_suite_name()) + "-" + test->name());
        ASSERT_FALSE(dir->Path().empty()) << "no temporary folder could be made";
        folder = dir->Path();
    }
    void TearDown() override { dir.reset(); }

    static std::string Contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // What the folder holds, by name, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<ScopedTempDir> dir;
    std::filesystem::path folder;
};

}  // namespace autocut_test

#endif

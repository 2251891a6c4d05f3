#include "scoped_temp_dir.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>

namespace autocut_test {

namespace fs = std::filesystem;

ScopedTempDir::ScopedTempDir(const std::string& label) {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) return;
    // Random names, so that runs at the same time (other builds, other
    // processes of this test) never meet; create_directory says whether the
    // folder is new.
    std::mt19937_64 random(std::random_device{}() ^
                           static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("autocut-" + label + "-" + std::to_string(random() % 1000000000u));
        if (fs::create_directory(candidate, error)) {
            path_ = candidate.string();
            return;
        }
        if (error) return;
    }
}

ScopedTempDir::~ScopedTempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string ScopedTempDir::File(const std::string& name) const { return (fs::path(path_) / name).string(); }

}  // namespace autocut_test

#ifndef AUTOCUT_TESTS_SCOPED_TEMP_DIR_H
#define AUTOCUT_TESTS_SCOPED_TEMP_DIR_H

#include <string>

namespace autocut_test {

// A folder of its own under the system's temporary folder, made with the
// object and removed with everything in it when the object goes, for a test
// or a benchmark that writes files: no two runs, and no two tests, share a
// path, and nothing is left behind.
class ScopedTempDir {
public:
    // `label` goes into the folder's name, so that one left by a crash says
    // whose it was.
    explicit ScopedTempDir(const std::string& label = "test");
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    // The folder, without a trailing separator; empty when it could not be made.
    const std::string& Path() const { return path_; }
    // The path of `name` in the folder; nothing is made.
    std::string File(const std::string& name) const;

private:
    std::string path_;
};

}  // namespace autocut_test

#endif

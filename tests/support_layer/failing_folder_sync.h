#ifndef AUTOCUT_TESTS_FAILING_FOLDER_SYNC_H
#define AUTOCUT_TESTS_FAILING_FOLDER_SYNC_H

namespace autocut_test {

// While one of these lives, the folder's flush of every safe save fails with
// `error` (an errno value), as some file systems refuse it; otherwise it is
// the system's. POSIX only: Windows flushes the rename with the file.
class FailingFolderSync {
public:
    explicit FailingFolderSync(int error);
    ~FailingFolderSync();
    FailingFolderSync(const FailingFolderSync&) = delete;
    FailingFolderSync& operator=(const FailingFolderSync&) = delete;
};

}  // namespace autocut_test

#endif

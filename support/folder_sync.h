#ifndef AUTOCUT_SUPPORT_FOLDER_SYNC_H
#define AUTOCUT_SUPPORT_FOLDER_SYNC_H

namespace autocut::support {

// Flushes an open folder to the disk (POSIX): 0, or -1 with errno set. A
// file of its own (folder_sync_posix.cpp), so that a test can link one that
// fails as a file system may.
int SyncFolder(int folder);

}  // namespace autocut::support

#endif

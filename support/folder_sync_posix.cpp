#include "folder_sync.h"

#include <unistd.h>

namespace autocut::support {

int SyncFolder(int folder) { return ::fsync(folder); }

}  // namespace autocut::support

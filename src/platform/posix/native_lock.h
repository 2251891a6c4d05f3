#ifndef AUTOCUT_PLATFORM_POSIX_NATIVE_LOCK_H
#define AUTOCUT_PLATFORM_POSIX_NATIVE_LOCK_H

#include <pthread.h>

namespace autocut {
using NativeLock = pthread_mutex_t;
}

#endif

#ifndef AUTOCUT_PLATFORM_WIN32_NATIVE_LOCK_H
#define AUTOCUT_PLATFORM_WIN32_NATIVE_LOCK_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace autocut {
using NativeLock = CRITICAL_SECTION;
}

#endif

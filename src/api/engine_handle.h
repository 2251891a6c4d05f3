#ifndef AUTOCUT_API_ENGINE_HANDLE_H
#define AUTOCUT_API_ENGINE_HANDLE_H

#include <new>

#include "autocut/autocut.h"
#include "engine/auto_cut_set_engine.h"

namespace autocut {

// The handle is the engine's address, kept opaque to the host.
inline CAutoCutSetEngine* EngineFromHandle(EngineHandle handle) noexcept {
    return reinterpret_cast<CAutoCutSetEngine*>(handle);
}

inline EngineHandle HandleFromEngine(CAutoCutSetEngine* engine) noexcept {
    return reinterpret_cast<EngineHandle>(engine);
}

// Runs an operation so that nothing it throws crosses the export boundary.
template <typename Operation>
ResultCode Guarded(Operation&& operation) noexcept {
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return ERR_NO_MEMORY;
    } catch (...) {
        return ERR_UNKNOWN;
    }
}

}  // namespace autocut

#endif

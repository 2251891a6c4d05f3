// Creation and destruction of the engine and the progress callback.
#include <new>

#include "api/engine_handle.h"

using autocut::CAutoCutSetEngine;
using autocut::EngineFromHandle;

extern "C" {

AUTOCUT_API EngineHandle AUTOCUT_CALL Initialize(PrinterPort* port) {
    CAutoCutSetEngine* engine = new (std::nothrow) CAutoCutSetEngine(port);
    return autocut::HandleFromEngine(engine);
}

AUTOCUT_API void AUTOCUT_CALL Finalize(EngineHandle* handle) {
    if (handle == nullptr || *handle == nullptr) return;
    autocut::CBaseEngine* engine = EngineFromHandle(*handle);
    delete engine;
    *handle = nullptr;
}

AUTOCUT_API ResultCode AUTOCUT_CALL RegisterCallback(EngineHandle handle, ProgressCallback callback, void* context) {
    if (handle == nullptr) return ERR_PARAM;
    return EngineFromHandle(handle)->RegisterCallback(callback, context);
}

AUTOCUT_API ResultCode AUTOCUT_CALL UnregisterCallback(EngineHandle handle) {
    if (handle == nullptr) return ERR_PARAM;
    EngineFromHandle(handle)->UnregisterCallback();
    return RESULT_OK;
}

}  // extern "C"

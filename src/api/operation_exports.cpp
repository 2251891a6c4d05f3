// The seven operation exports: argument checks, then the engine operation,
// with nothing thrown across the boundary.
#include "api/engine_handle.h"

using autocut::EngineFromHandle;
using autocut::Guarded;

extern "C" {

AUTOCUT_API ResultCode AUTOCUT_CALL GetAutomaticPaperCutSetting(EngineHandle handle, AutoCutLogoSetting* setting,
                                                                uint16_t* value) {
    if (handle == nullptr || setting == nullptr || value == nullptr) return ERR_PARAM;
    return Guarded([&] { return EngineFromHandle(handle)->ReadPaperCutSetting(setting, value); });
}

AUTOCUT_API ResultCode AUTOCUT_CALL SetCloserToAutoCutSetting(EngineHandle handle, const uint16_t* value) {
    if (handle == nullptr || value == nullptr) return ERR_PARAM;
    return Guarded([&] { return EngineFromHandle(handle)->ClearLogosAndWriteValue(*value); });
}

AUTOCUT_API ResultCode AUTOCUT_CALL SetPaperCutPrintLogoSetting(EngineHandle handle,
                                                                const AutoCutLogoSetting* setting) {
    if (handle == nullptr || setting == nullptr) return ERR_PARAM;
    return Guarded([&] { return EngineFromHandle(handle)->WriteLogoSetting(setting); });
}

AUTOCUT_API ResultCode AUTOCUT_CALL SetNotUseThisFunctionSetting(EngineHandle handle) {
    if (handle == nullptr) return ERR_PARAM;
    return Guarded([&] { return EngineFromHandle(handle)->ClearLogosAndWriteValue(0); });
}

AUTOCUT_API ResultCode AUTOCUT_CALL SetClearPaperCutPrintLogoSetting(EngineHandle handle, int32_t selector) {
    if (handle == nullptr) return ERR_PARAM;
    return Guarded([&] { return EngineFromHandle(handle)->ClearLogoSetting(selector); });
}

AUTOCUT_API ResultCode AUTOCUT_CALL GetAutoCutTopLogoSettingValue(EngineHandle handle, LogoSettingValue* value) {
    if (handle == nullptr) return ERR_PARAM;
    return Guarded([&] { return EngineFromHandle(handle)->GetTopLogoSetting(value); });
}

AUTOCUT_API ResultCode AUTOCUT_CALL GetAutoCutBottomLogoSettingValue(EngineHandle handle, LogoSettingValue* value) {
    if (handle == nullptr) return ERR_PARAM;
    return Guarded([&] { return EngineFromHandle(handle)->GetBottomLogoSetting(value); });
}

}  // extern "C"

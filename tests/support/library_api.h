#ifndef AUTOCUT_TESTS_LIBRARY_API_H
#define AUTOCUT_TESTS_LIBRARY_API_H

#include <string>

#include "autocut/autocut.h"

namespace autocut_test {

// The library's exports, resolved at run time the way a host loads the
// library: LoadLibrary and GetProcAddress on Windows, dlopen and dlsym
// elsewhere. Calls go through these pointers only.
struct LibraryApi {
    EngineHandle(AUTOCUT_CALL* Initialize)(PrinterPort*) = nullptr;
    void(AUTOCUT_CALL* Finalize)(EngineHandle*) = nullptr;
    ResultCode(AUTOCUT_CALL* RegisterCallback)(EngineHandle, ProgressCallback, void*) = nullptr;
    ResultCode(AUTOCUT_CALL* UnregisterCallback)(EngineHandle) = nullptr;
    ResultCode(AUTOCUT_CALL* GetAutomaticPaperCutSetting)(EngineHandle, AutoCutLogoSetting*, uint16_t*) = nullptr;
    ResultCode(AUTOCUT_CALL* SetCloserToAutoCutSetting)(EngineHandle, const uint16_t*) = nullptr;
    ResultCode(AUTOCUT_CALL* SetPaperCutPrintLogoSetting)(EngineHandle, const AutoCutLogoSetting*) = nullptr;
    ResultCode(AUTOCUT_CALL* SetNotUseThisFunctionSetting)(EngineHandle) = nullptr;
    ResultCode(AUTOCUT_CALL* SetClearPaperCutPrintLogoSetting)(EngineHandle, int32_t) = nullptr;
    ResultCode(AUTOCUT_CALL* GetAutoCutTopLogoSettingValue)(EngineHandle, LogoSettingValue*) = nullptr;
    ResultCode(AUTOCUT_CALL* GetAutoCutBottomLogoSettingValue)(EngineHandle, LogoSettingValue*) = nullptr;

    // Loads the library once per process; fails the calling test if it cannot.
    static const LibraryApi& Get();
    std::string error;
};

}  // namespace autocut_test

#endif

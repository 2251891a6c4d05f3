#ifndef AUTOCUT_SUPPORT_AUTOCUT_LIBRARY_H
#define AUTOCUT_SUPPORT_AUTOCUT_LIBRARY_H

#include <string>

#include "autocut/autocut.h"

namespace autocut::support {

// The library's eleven exports, found at run time as a set-up application
// finds them: LoadLibrary and GetProcAddress on Windows, dlopen and dlsym
// elsewhere. The library stays loaded for the life of the process.
struct AutocutLibrary {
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

    // Loads the library at `path` (empty: the default places) and resolves
    // every export; false with a reason when any is missing.
    bool Load(const std::string& path, std::string* error);

    // The file that was loaded and its version, read from the loaded
    // library itself, for --version: on Windows the DLL's path and its
    // version resource; elsewhere the file as it was loaded (named by its
    // soname) and the real file behind it, whose name carries the version.
    struct Identity {
        std::string file;     // "/usr/lib/libautocut.so.1 -> libautocut.so.1.0.0"
        std::string version;  // "1.0.0"; empty when the library does not say
    };
    // Call after a successful Load.
    Identity Describe() const;

    // Where the library is looked for: $AUTOCUT_LIBRARY, then beside the
    // program, then the installed libdir relative to the program's folder
    // (fixed at configure time), then the system's own search.
    static std::string DefaultPath();
};

}  // namespace autocut::support

#endif

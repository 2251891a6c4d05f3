#include "autocut_library.h"

#include <cstdlib>

#include "library_location.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#endif

namespace autocut::tools {

namespace {

#ifdef _WIN32
using Module = HMODULE;
Module Open(const std::string& path) { return LoadLibraryA(path.c_str()); }
void* Symbol(Module module, const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); }
std::string OpenError() { return "error " + std::to_string(GetLastError()); }
#else
using Module = void*;
Module Open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* Symbol(Module module, const char* name) { return dlsym(module, name); }
std::string OpenError() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown error";
}
#endif

template <typename Function>
void Resolve(Module module, const char* name, Function& function, std::string& missing) {
    function = reinterpret_cast<Function>(Symbol(module, name));
    if (function == nullptr) missing += std::string(missing.empty() ? "" : ", ") + name;
}

}  // namespace

std::string AutocutLibrary::DefaultPath() {
    if (const char* configured = std::getenv("AUTOCUT_LIBRARY")) {
        if (*configured != '\0') return configured;
    }
#ifdef _WIN32
    return AUTOCUT_LIBRARY_FILE;  // the program's own folder is searched first
#else
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        const std::string exe(self, static_cast<size_t>(n));
        const std::string dir = exe.substr(0, exe.rfind('/') + 1);
        // Beside the program (the build tree), then the installed libdir.
        for (const std::string& candidate :
             {dir + AUTOCUT_LIBRARY_FILE, dir + AUTOCUT_LIBRARY_FROM_BINDIR + AUTOCUT_LIBRARY_FILE}) {
            if (access(candidate.c_str(), R_OK) == 0) return candidate;
        }
    }
    return AUTOCUT_LIBRARY_FILE;
#endif
}

bool AutocutLibrary::Load(const std::string& path, std::string* error) {
    const std::string where = path.empty() ? DefaultPath() : path;
    Module module = Open(where);
    if (module == nullptr) {
        *error = "cannot load " + where + ": " + OpenError();
        return false;
    }
    std::string missing;
    Resolve(module, "Initialize", Initialize, missing);
    Resolve(module, "Finalize", Finalize, missing);
    Resolve(module, "RegisterCallback", RegisterCallback, missing);
    Resolve(module, "UnregisterCallback", UnregisterCallback, missing);
    Resolve(module, "GetAutomaticPaperCutSetting", GetAutomaticPaperCutSetting, missing);
    Resolve(module, "SetCloserToAutoCutSetting", SetCloserToAutoCutSetting, missing);
    Resolve(module, "SetPaperCutPrintLogoSetting", SetPaperCutPrintLogoSetting, missing);
    Resolve(module, "SetNotUseThisFunctionSetting", SetNotUseThisFunctionSetting, missing);
    Resolve(module, "SetClearPaperCutPrintLogoSetting", SetClearPaperCutPrintLogoSetting, missing);
    Resolve(module, "GetAutoCutTopLogoSettingValue", GetAutoCutTopLogoSettingValue, missing);
    Resolve(module, "GetAutoCutBottomLogoSettingValue", GetAutoCutBottomLogoSettingValue, missing);
    if (!missing.empty()) {
        *error = where + " lacks " + missing;
        return false;
    }
    return true;
}

}  // namespace autocut::tools

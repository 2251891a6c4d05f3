#include "library_api.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace autocut_test {

namespace {

#ifdef _WIN32
using Module = HMODULE;
Module Open() { return LoadLibraryA(AUTOCUT_LIBRARY_NAME); }
void* Symbol(Module module, const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); }
#else
using Module = void*;
Module Open() { return dlopen(AUTOCUT_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL); }
void* Symbol(Module module, const char* name) { return dlsym(module, name); }
#endif

template <typename Function>
void Resolve(Module module, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(Symbol(module, name));
    if (function == nullptr) error += std::string("missing export ") + name + "; ";
}

LibraryApi Load() {
    LibraryApi api;
    Module module = Open();
    if (module == nullptr) {
        api.error = "cannot load " AUTOCUT_LIBRARY_NAME;
        return api;
    }
    Resolve(module, "Initialize", api.Initialize, api.error);
    Resolve(module, "Finalize", api.Finalize, api.error);
    Resolve(module, "RegisterCallback", api.RegisterCallback, api.error);
    Resolve(module, "UnregisterCallback", api.UnregisterCallback, api.error);
    Resolve(module, "GetAutomaticPaperCutSetting", api.GetAutomaticPaperCutSetting, api.error);
    Resolve(module, "SetCloserToAutoCutSetting", api.SetCloserToAutoCutSetting, api.error);
    Resolve(module, "SetPaperCutPrintLogoSetting", api.SetPaperCutPrintLogoSetting, api.error);
    Resolve(module, "SetNotUseThisFunctionSetting", api.SetNotUseThisFunctionSetting, api.error);
    Resolve(module, "SetClearPaperCutPrintLogoSetting", api.SetClearPaperCutPrintLogoSetting, api.error);
    Resolve(module, "GetAutoCutTopLogoSettingValue", api.GetAutoCutTopLogoSettingValue, api.error);
    Resolve(module, "GetAutoCutBottomLogoSettingValue", api.GetAutoCutBottomLogoSettingValue, api.error);
    return api;
}

}  // namespace

const LibraryApi& LibraryApi::Get() {
    static const LibraryApi api = Load();
    return api;
}

}  // namespace autocut_test

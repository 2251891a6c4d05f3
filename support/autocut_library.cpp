#include "autocut_library.h"

#include <cstdlib>

#include "library_location.h"
#include "system_message.h"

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

namespace autocut::support {

namespace {

#ifdef _WIN32
using Module = HMODULE;
Module Open(const std::string& path) { return LoadLibraryA(path.c_str()); }
void* Symbol(Module module, const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); }
std::string OpenError() { return SystemMessage(GetLastError()); }

AutocutLibrary::Identity ModuleIdentity(const void* address) {
    AutocutLibrary::Identity identity;
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module)) {
        return identity;
    }
    char path[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(module, path, sizeof path);
    identity.file.assign(path, length);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0) return identity;
    std::string data(size, '\0');
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoSize = 0;
    if (GetFileVersionInfoA(path, 0, size, &data[0]) &&
        VerQueryValueA(&data[0], "\\", reinterpret_cast<void**>(&info), &infoSize) && info != nullptr &&
        infoSize >= sizeof *info) {
        identity.version = std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
                           std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
                           std::to_string(HIWORD(info->dwFileVersionLS));
        if (LOWORD(info->dwFileVersionLS) != 0) identity.version += "." + std::to_string(LOWORD(info->dwFileVersionLS));
    }
    return identity;
}
#else
using Module = void*;
Module Open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* Symbol(Module module, const char* name) { return dlsym(module, name); }
std::string OpenError() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown error";
}

AutocutLibrary::Identity ModuleIdentity(const void* address) {
    AutocutLibrary::Identity identity;
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return identity;
    identity.file = info.dli_fname;
    // The soname is a link to the real file, whose name ends in the whole version.
    char* real = ::realpath(info.dli_fname, nullptr);
    if (real == nullptr) return identity;
    const std::string realFile(real);
    std::free(real);
    const std::string name = realFile.substr(realFile.rfind('/') + 1);
    if (realFile != identity.file) identity.file += " -> " + name;
    const std::string marker = ".so.";
    const size_t at = name.rfind(marker);
    if (at != std::string::npos) identity.version = name.substr(at + marker.size());
    return identity;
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
#define AUTOCUT_LIBRARY_RESOLVE(name, ordinal) Resolve(module, #name, name, missing);
    AUTOCUT_EXPORT_LIST(AUTOCUT_LIBRARY_RESOLVE)
#undef AUTOCUT_LIBRARY_RESOLVE
    if (!missing.empty()) {
        *error = where + " lacks " + missing;
        return false;
    }
    return true;
}

AutocutLibrary::Identity AutocutLibrary::LoadedIdentity() const {
    if (Initialize == nullptr) return {};
    return ModuleIdentity(reinterpret_cast<const void*>(Initialize));
}

}  // namespace autocut::support

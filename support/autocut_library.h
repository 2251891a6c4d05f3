#ifndef AUTOCUT_SUPPORT_AUTOCUT_LIBRARY_H
#define AUTOCUT_SUPPORT_AUTOCUT_LIBRARY_H

#include <string>

#include "api/export_list.h"
#include "autocut/autocut.h"

namespace autocut::support {

// The library's eleven exports, found at run time as a set-up application
// finds them: LoadLibrary and GetProcAddress on Windows, dlopen and dlsym
// elsewhere. The library stays loaded for the life of the process.
struct AutocutLibrary {
    // A pointer for each export, named as it is and typed as autocut.h declares it.
#define AUTOCUT_LIBRARY_POINTER(name, ordinal) decltype(&::name) name = nullptr;
    AUTOCUT_EXPORT_LIST(AUTOCUT_LIBRARY_POINTER)
#undef AUTOCUT_LIBRARY_POINTER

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
    Identity LoadedIdentity() const;

    // Where the library is looked for: $AUTOCUT_LIBRARY, then beside the
    // program, then the installed libdir relative to the program's folder
    // (fixed at configure time), then the system's own search.
    static std::string DefaultPath();
};

}  // namespace autocut::support

#endif

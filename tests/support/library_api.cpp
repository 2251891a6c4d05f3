#include "library_api.h"

namespace autocut_test {

const LibraryApi& LibraryApi::Get() {
    static const LibraryApi api = [] {
        LibraryApi loaded;
        if (!loaded.Load(AUTOCUT_LIBRARY_NAME, &loaded.error) && loaded.error.empty()) loaded.error = "cannot load";
        return loaded;
    }();
    return api;
}

}  // namespace autocut_test

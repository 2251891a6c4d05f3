#include "page_files.h"

#include <cstring>

#include "embedded_files.h"

namespace autocut::tools::serve {

std::string PageFiles::TypeOf(const std::string& name) {
    static const struct {
        const char* extension;
        const char* type;
    } types[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
        {".svg", "image/svg+xml"}, {".png", "image/png"}, {".ico", "image/x-icon"},
        {".json", "application/json"}, {".txt", "text/plain; charset=utf-8"},
    };
    for (const auto& entry : types) {
        const size_t length = std::strlen(entry.extension);
        if (name.size() > length && name.compare(name.size() - length, length, entry.extension) == 0) return entry.type;
    }
    return "application/octet-stream";
}

std::optional<PageFiles::File> PageFiles::Find(const std::string& path) {
    const std::string name = path == "/" ? "index.html" : path.substr(path.empty() || path[0] != '/' ? 0 : 1);
    size_t count = 0;
    const EmbeddedFile* files = EmbeddedFiles(&count);
    for (size_t i = 0; i < count; ++i) {
        if (name == files[i].path) {
            return File{TypeOf(name), std::string(reinterpret_cast<const char*>(files[i].data), files[i].size)};
        }
    }
    return std::nullopt;
}

}  // namespace autocut::tools::serve

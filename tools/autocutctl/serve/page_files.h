#ifndef AUTOCUT_TOOLS_SERVE_PAGE_FILES_H
#define AUTOCUT_TOOLS_SERVE_PAGE_FILES_H

#include <optional>
#include <string>

namespace autocut::tools::serve {

// The page's files as the server answers them: from the program, never from a folder.
class PageFiles {
public:
    struct File {
        std::string type;  // the Content-Type
        std::string bytes;
    };
    // The file at a decoded request path ("/" is index.html); none for any other.
    static std::optional<File> Find(const std::string& path);
    // The Content-Type for a file name, by its extension.
    static std::string TypeOf(const std::string& name);
};

}  // namespace autocut::tools::serve

#endif

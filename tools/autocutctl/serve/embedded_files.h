#ifndef AUTOCUT_TOOLS_SERVE_EMBEDDED_FILES_H
#define AUTOCUT_TOOLS_SERVE_EMBEDDED_FILES_H

#include <cstddef>

namespace autocut::tools::serve {

// One file of the page (web/), built into the program.
struct EmbeddedFile {
    const char* path;  // under web/, with forward slashes: "index.html"
    const unsigned char* data;
    size_t size;
};

// Every file of web/, sorted by path; made at build time (cmake/embed_files.cmake).
const EmbeddedFile* EmbeddedFiles(size_t* count);

}  // namespace autocut::tools::serve

#endif

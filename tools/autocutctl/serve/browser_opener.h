#ifndef AUTOCUT_TOOLS_SERVE_BROWSER_OPENER_H
#define AUTOCUT_TOOLS_SERVE_BROWSER_OPENER_H

#include <string>

namespace autocut::tools::serve {

// Opens `url` in the default browser (xdg-open, ShellExecute); false, with
// the reason in *error, when it could not be handed over.
bool OpenInBrowser(const std::string& url, std::string* error);

}  // namespace autocut::tools::serve

#endif

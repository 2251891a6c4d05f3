#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "browser_opener.h"
#include "system_message.h"

namespace autocut::tools::serve {

bool OpenInBrowser(const std::string& url, std::string* error) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, url.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, url.c_str(), -1, wide.data(), length);
    // Above 32: it was handed over; the rest are error numbers.
    const INT_PTR result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32) {
        *error = "ShellExecute could not open it: " + support::SystemMessage(static_cast<unsigned long>(result));
        return false;
    }
    return true;
}

}  // namespace autocut::tools::serve

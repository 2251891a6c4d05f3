#ifndef AUTOCUT_TOOLS_SERVE_ACCESS_TOKEN_H
#define AUTOCUT_TOOLS_SERVE_ACCESS_TOKEN_H

#include <optional>
#include <string>

namespace autocut::tools::serve {

// The secret of one run of the server: 32 bytes from the system's generator,
// as 64 lower-case hex digits.
class AccessToken {
public:
    static constexpr size_t kBytes = 32;

    // A fresh one; none, with the reason in *error, when the system gives no random bytes.
    static std::optional<AccessToken> Make(std::string* error);
    explicit AccessToken(std::string text) : text_(std::move(text)) {}

    const std::string& Text() const { return text_; }
    // Compared in a time that does not depend on where `given` first differs.
    bool Matches(const std::string& given) const;

private:
    std::string text_;
};

}  // namespace autocut::tools::serve

#endif

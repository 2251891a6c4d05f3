#ifndef AUTOCUT_CONFIG_CONFIGURATION_DOCUMENT_H
#define AUTOCUT_CONFIG_CONFIGURATION_DOCUMENT_H

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "config_fields.h"
#include "configuration.h"
#include "json_field_reader.h"

namespace autocut::config {

// One logo as a document asks for it. Fields not given stay as the printer
// has them.
struct LogoRequest {
    bool none = false;                // null: no logo
    std::optional<uint8_t> keyCode1;  // given together with keyCode2, never both 0
    std::optional<uint8_t> keyCode2;
    std::optional<int32_t> alignment;  // 0 left, 1 centre, 2 right
    std::optional<uint8_t> lineCount;  // top logo only
};

// The configuration a printer should have, as the JSON document that `get`
// prints and `apply` reads (docs/configuration.md). Every field but the
// schema may be left out, meaning "leave it as it is".
class ConfigurationDocument {
public:
    static constexpr int kSchema = 1;

    std::optional<uint16_t> cutSetting;
    std::optional<LogoRequest> logos[2];  // in the order of kLogoFields: top, bottom
    std::optional<bool> extended[kExtendedCount];

    std::optional<LogoRequest>& Top() { return logos[0]; }
    std::optional<LogoRequest>& Bottom() { return logos[1]; }

    // True when the document gives no field at all.
    bool Empty() const;

    // Reads a document from text; `source` (a file name, "-") leads every
    // message. A top-level object that names a "port" and holds
    // "configuration" is taken as one printer's line of `show`, `top`,
    // `bottom` or `get --json`: its other members must be those the line
    // prints, where they give a field of the configuration they must agree
    // with it, and its "configuration" member is the document read. On
    // failure *out is unchanged and *error names the field and the reason.
    static bool Parse(const std::string& text, const std::string& source, ConfigurationDocument* out,
                      std::string* error);
    // Reads the document at `path` of an already parsed file (the state file
    // of the virtual printer keeps one under "configuration").
    static bool Read(const nlohmann::json& value, const std::string& path, JsonFieldReader& reader,
                     ConfigurationDocument* out);

    // What the printer holds once the document is applied to `current`.
    // Fails (with the field and the reason, and no source) when the document
    // changes a logo the printer does not have without giving its key codes.
    bool ApplyTo(const Configuration& current, Configuration* desired, std::string* error) const;

    // The whole configuration as a document, every field given.
    static ConfigurationDocument Of(const Configuration& whole);
    // The fields given, in the document's order: schema, cutSetting, top,
    // bottom, extended30 to extended43.
    nlohmann::ordered_json ToJson() const;
    // The whole configuration as the text `get` prints: indented, one
    // trailing newline.
    static std::string Text(const Configuration& whole);
};

}  // namespace autocut::config

#endif

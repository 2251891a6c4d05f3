#ifndef AUTOCUT_CONFIG_CONFIGURATION_H
#define AUTOCUT_CONFIG_CONFIGURATION_H

#include <cstdint>

#include "autocut/autocut.h"

namespace autocut::config {

// A printer's whole automatic-cut configuration: customized setting 100 and
// every part of the logo record (the selection mask is not part of it).
struct Configuration {
    uint16_t cutSetting = 0;
    AutoCutLogoSetting logos{};

    // The same configuration in the one form the printer reports it: a logo
    // with key codes 0 and 0 is no logo (alignment and line count 0), the
    // bottom logo has no line count, extended items are 0 or 1, alignments
    // other than 1 and 2 are 0 (as the printer takes them) and the selection
    // mask is 0.
    Configuration Normalised() const;
    // Equal as the printer would hold them (both normalised).
    bool operator==(const Configuration& other) const;
    bool operator!=(const Configuration& other) const { return !(*this == other); }
};

inline bool HasLogo(const LogoSettingValue& logo) { return logo.keyCode1 != 0 || logo.keyCode2 != 0; }

}  // namespace autocut::config

#endif

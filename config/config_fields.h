#ifndef AUTOCUT_CONFIG_CONFIG_FIELDS_H
#define AUTOCUT_CONFIG_CONFIG_FIELDS_H

#include <cstddef>
#include <cstdint>

#include "autocut/autocut.h"

namespace autocut::config {

// One extended on/off item of the automatic-cut logo setting. The table below
// is the one place that ties an item's code to its record member and its
// selection bit; show, JSON output, the configuration document and its diff
// all walk it.
struct ExtendedField {
    const char* name;                          // "extended41": the record's and the document's name
    uint8_t code;                              // the printer's item code, 0x41
    int32_t AutoCutLogoSetting::*member;       // where the record keeps it
    uint32_t selectBit;                        // its bit in AutoCutLogoSetting.selectMask
};

// In the printer's order (the order of the extended reply).
inline constexpr ExtendedField kExtendedFields[] = {
    {"extended30", 0x30, &AutoCutLogoSetting::extended30, SELECT_EXT30},
    {"extended40", 0x40, &AutoCutLogoSetting::extended40, SELECT_EXT40},
    {"extended41", 0x41, &AutoCutLogoSetting::extended41, SELECT_EXT41},
    {"extended42", 0x42, &AutoCutLogoSetting::extended42, SELECT_EXT42},
    {"extended43", 0x43, &AutoCutLogoSetting::extended43, SELECT_EXT43},
};
inline constexpr size_t kExtendedCount = sizeof kExtendedFields / sizeof kExtendedFields[0];
inline constexpr uint32_t kSelectAllExtended = SELECT_EXT30 | SELECT_EXT40 | SELECT_EXT41 | SELECT_EXT42 | SELECT_EXT43;
inline constexpr uint32_t kSelectAll = SELECT_TOP | SELECT_BOTTOM | kSelectAllExtended;

// The two logos, each with its record member, selection bit and whether the
// printer keeps a line count for it (the bottom logo's never reaches it).
struct LogoField {
    const char* name;  // "top", "bottom"
    LogoSettingValue AutoCutLogoSetting::*member;
    uint32_t selectBit;
    bool hasLineCount;
};

inline constexpr LogoField kLogoFields[] = {
    {"top", &AutoCutLogoSetting::top, SELECT_TOP, true},
    {"bottom", &AutoCutLogoSetting::bottom, SELECT_BOTTOM, false},
};

// The alignments the printer knows, by number.
inline constexpr const char* kAlignmentNames[] = {"left", "centre", "right"};

}  // namespace autocut::config

#endif

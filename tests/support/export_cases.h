#ifndef AUTOCUT_TESTS_EXPORT_CASES_H
#define AUTOCUT_TESTS_EXPORT_CASES_H

#include <cstddef>
#include <cstring>
#include <ostream>

#include "autocut/autocut.h"

namespace autocut_test {

// Every operation export, each in the forms that take different paths.
// The calls go to the exports linked into the test program.
struct ExportCase {
    const char* name;
    ResultCode (*call)(EngineHandle);
    bool carriesOn;  // reports everything and runs every step whatever fails
};

// Named, so that gtest never prints the bytes (and padding) of a case.
inline void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

inline ResultCode ReadEverything(EngineHandle e) {
    AutoCutLogoSetting s{};
    s.selectMask = 0x31F;
    uint16_t value = 0;
    return GetAutomaticPaperCutSetting(e, &s, &value);
}
inline ResultCode ReadTop(EngineHandle e) {
    LogoSettingValue v{};
    return GetAutoCutTopLogoSettingValue(e, &v);
}
inline ResultCode ReadBottom(EngineHandle e) {
    LogoSettingValue v{};
    return GetAutoCutBottomLogoSettingValue(e, &v);
}
inline ResultCode SetCut(EngineHandle e) {
    const uint16_t value = 258;
    return SetCloserToAutoCutSetting(e, &value);
}
inline ResultCode NotUse(EngineHandle e) { return SetNotUseThisFunctionSetting(e); }
inline ResultCode SetLogos(EngineHandle e) {
    AutoCutLogoSetting s{};
    s.top.keyCode1 = 'A';
    s.bottom.keyCode2 = 'B';
    s.extended41 = 1;
    s.selectMask = 0x31F;
    return SetPaperCutPrintLogoSetting(e, &s);
}
inline ResultCode ClearLogosByWrite(EngineHandle e) {
    AutoCutLogoSetting s{};
    s.selectMask = SELECT_TOP | SELECT_BOTTOM;
    return SetPaperCutPrintLogoSetting(e, &s);
}
inline ResultCode ClearBoth(EngineHandle e) { return SetClearPaperCutPrintLogoSetting(e, 0); }

inline const ExportCase kExportCases[] = {
    {"GetAutomaticPaperCutSetting", ReadEverything, true},
    {"GetAutoCutTopLogoSettingValue", ReadTop, false},
    {"GetAutoCutBottomLogoSettingValue", ReadBottom, false},
    {"SetCloserToAutoCutSetting", SetCut, false},
    {"SetNotUseThisFunctionSetting", NotUse, false},
    {"SetPaperCutPrintLogoSetting_Set", SetLogos, false},
    {"SetPaperCutPrintLogoSetting_ClearBoth", ClearLogosByWrite, false},
    {"SetClearPaperCutPrintLogoSetting", ClearBoth, false},
};

}  // namespace autocut_test

#endif

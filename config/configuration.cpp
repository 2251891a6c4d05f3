#include "configuration.h"

#include "config_fields.h"

namespace autocut::config {

Configuration Configuration::Normalised() const {
    Configuration n;
    n.cutSetting = cutSetting;
    for (const LogoField& field : kLogoFields) {
        const LogoSettingValue& from = logos.*field.member;
        LogoSettingValue& to = n.logos.*field.member;
        if (!HasLogo(from)) continue;
        to.keyCode1 = from.keyCode1;
        to.keyCode2 = from.keyCode2;
        to.alignment = from.alignment == 1 || from.alignment == 2 ? from.alignment : 0;
        to.lineCount = field.hasLineCount ? from.lineCount : 0;
    }
    for (const ExtendedField& field : kExtendedFields) n.logos.*field.member = logos.*field.member != 0 ? 1 : 0;
    return n;
}

bool Configuration::operator==(const Configuration& other) const {
    const Configuration a = Normalised();
    const Configuration b = other.Normalised();
    if (a.cutSetting != b.cutSetting) return false;
    for (const LogoField& field : kLogoFields) {
        const LogoSettingValue& x = a.logos.*field.member;
        const LogoSettingValue& y = b.logos.*field.member;
        if (x.keyCode1 != y.keyCode1 || x.keyCode2 != y.keyCode2 || x.alignment != y.alignment ||
            x.lineCount != y.lineCount) {
            return false;
        }
    }
    for (const ExtendedField& field : kExtendedFields) {
        if (a.logos.*field.member != b.logos.*field.member) return false;
    }
    return true;
}

}  // namespace autocut::config

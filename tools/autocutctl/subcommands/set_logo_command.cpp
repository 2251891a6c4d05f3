#include "set_logo_command.h"

#include <CLI/CLI.hpp>

#include "argument_parsers.h"
#include "usage_error.h"

namespace autocut::tools {

void SetLogoCommand::AddArguments(CLI::App& app) {
    for (size_t l = 0; l < kLogos; ++l) {
        const std::string name = kLogoFields[l].name;
        keysOption_[l] =
            app.add_option("--" + name, keys_[l], "key codes: AB, hex 41,42, or none (clears the logo)")
                ->type_name("KEYS");
        alignOption_[l] =
            app.add_option("--" + name + "-align", align_[l], "left, centre or right (0, 1, 2)")->type_name("ALIGN");
        if (kLogoFields[l].hasLineCount) {
            linesOption_[l] = app.add_option("--" + name + "-lines", lines_[l], "the top logo's line count, 0 to 255")
                                  ->type_name("N");
        }
    }
    for (size_t k = 0; k < kExtendedCount; ++k) {
        const std::string code = ExtendedItemCode(kExtendedFields[k].code);
        extendedOption_[k] =
            app.add_option("--ext" + code, extended_[k], "extended item " + code + " on or off")->type_name("on|off");
    }
    AddDryRun(app);
}

void SetLogoCommand::Finish() {
    auto require = [this](bool ok, const std::string& error) { command_line::Require(ok, error, Name()); };
    std::string error;
    for (size_t l = 0; l < kLogos; ++l) {
        const LogoField& field = kLogoFields[l];
        const std::string option = std::string("--") + field.name;
        // Only the fields given change: new key codes keep the printer's
        // alignment, an alignment alone keeps its key codes.
        LogoRequest logo;
        bool given = false;
        if (keysOption_[l]->count() > 0) {
            KeyCodes keys;
            require(ParseKeyCodes(option, keys_[l], &keys, &error), error);
            logo.none = keys.first == 0 && keys.second == 0;
            if (!logo.none) {
                logo.keyCode1 = keys.first;
                logo.keyCode2 = keys.second;
            }
            given = true;
        }
        if (alignOption_[l]->count() > 0) {
            int32_t alignment = 0;
            require(ParseAlignment(option + "-align", align_[l], &alignment, &error), error);
            require(!logo.none, option + " none clears the logo: it takes no " + option + "-align");
            logo.alignment = alignment;
            given = true;
        }
        if (linesOption_[l] != nullptr && linesOption_[l]->count() > 0) {
            uint32_t lines = 0;
            require(ParseNumberArgument(option + "-lines", lines_[l], 0, 255, &lines, &error), error);
            require(!logo.none, option + " none clears the logo: it takes no " + option + "-lines");
            logo.lineCount = static_cast<uint8_t>(lines);
            given = true;
        }
        if (given) desired_.logos[l] = logo;
    }
    for (size_t k = 0; k < kExtendedCount; ++k) {
        if (extendedOption_[k]->count() == 0) continue;
        const ExtendedField& field = kExtendedFields[k];
        int32_t on = 0;
        require(ParseOnOff("--ext" + ExtendedItemCode(field.code), extended_[k], &on, &error), error);
        desired_.extended[k] = on != 0;
    }
    require(!desired_.Empty(), Name() + " needs --top, --bottom, their -align or -lines, or an --extNN option");
}

}  // namespace autocut::tools

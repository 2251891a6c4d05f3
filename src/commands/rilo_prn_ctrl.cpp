#include "commands/rilo_prn_ctrl.h"

namespace autocut {

namespace {

// ESC S, GS T 00, ESC a 00, ESC ! 00: standard mode, print position at the
// start of the line, left alignment, default character mode.
constexpr uint8_t kReset[] = {0x1B, 0x53, 0x1D, 0x54, 0x00, 0x1B, 0x61, 0x00, 0x1B, 0x21, 0x00};
constexpr uint8_t kFontA[] = {0x1B, 0x4D, 0x30};       // ESC M 0
constexpr uint8_t kFontB[] = {0x1B, 0x4D, 0x31};       // ESC M 1
constexpr uint8_t kModeNormal[] = {0x1B, 0x21, 0x00};  // ESC ! 00
constexpr uint8_t kModeSmall[] = {0x1B, 0x21, 0x01};   // ESC ! 01
constexpr uint8_t kUserCharsOn[] = {0x1B, 0x25, 0x01}; // ESC % 01
constexpr uint8_t kUserCharsOff[] = {0x1B, 0x25, 0x00};// ESC % 00
constexpr uint8_t kKanjiOff[] = {0x1C, 0x2E};          // FS .

}  // namespace

// Keys 21, 26 and 27 have lengths but no bytes: BuildCommand refuses them.
const CommandLengthEntry CRiloPRNCtrl::kKeyTable[] = {
    {20, 11, kReset},       {21, 3, nullptr},          {22, 3, kFontA},          {23, 3, kFontB},
    {24, 3, kModeNormal},   {25, 3, kModeSmall},       {26, 3, nullptr},         {27, 6, nullptr},
    {28, 3, kUserCharsOn},  {29, 3, kUserCharsOff},    {30, 2, kKanjiOff},       {0, 0, nullptr},
};

CommandStatus CRiloPRNCtrl::BuildCommand(CommandKey key, uint8_t* buffer, uint32_t* length) const {
    return BuildFromTable(key, kKeyTable, buffer, length);
}

}  // namespace autocut

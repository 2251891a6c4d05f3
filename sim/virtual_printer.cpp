#include "virtual_printer.h"

#include <memory>

#include "state_file.h"

#include "config_fields.h"
#include "printer_state_text.h"

namespace autocut::sim {

namespace {

constexpr uint8_t GS = 0x1D;
constexpr uint8_t FS = 0x1C;
using config::kExtendedCount;
using config::kExtendedFields;
static_assert(kExtendedCount == std::tuple_size<decltype(PrinterState::extended)>::value,
              "the printer keeps every extended item");

std::string Decimal(unsigned value) { return std::to_string(value); }

Bytes Join(std::initializer_list<std::string> parts) {
    Bytes bytes;
    for (const std::string& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

std::string Hex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        if (i) text += ' ';
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

}  // namespace

bool LogoState::operator==(const LogoState& o) const {
    return set == o.set && keyCode1 == o.keyCode1 && keyCode2 == o.keyCode2 && alignment == o.alignment &&
           lineCount == o.lineCount;
}

bool PrinterState::operator==(const PrinterState& o) const {
    return customized == o.customized && top == o.top && bottom == o.bottom && extended == o.extended;
}

void VirtualPrinter::Execute(const uint8_t* command, size_t size, std::deque<Bytes>* replies) {
    replyTo_ = replies;
    ++commandsTaken_;
    if (size >= 5 && CommandParser::IsParameterised(command)) {
        const uint8_t* parameters = command + 5;
        const size_t count = size - 5;
        if (command[0] == GS && command[2] == 0x45) {
            ExecuteCustomized(parameters, count);
        } else if (command[0] == FS) {
            ExecuteLogo(parameters, count);
        } else {
            Log("function " + Hex(parameters, std::min<size_t>(count, 2)) + " (ignored)");
        }
        return;
    }
    Log("print mode " + Hex(command, size));
}

void VirtualPrinter::ExecuteCustomized(const uint8_t* p, size_t count) {
    if (count == 0) return;
    const uint8_t function = p[0];
    if (function == 0x01 && count == 3 && p[1] == 'I' && p[2] == 'N') {
        if (refuseSettingMode_) {
            Log("enter setting mode: refused");
            Reply({0x15, 0x00});
            return;
        }
        settingMode_ = true;
        Log("enter setting mode");
        Reply({0x37, 0x20, 0x00});
    } else if (function == 0x02 && count == 4 && p[1] == 'O' && p[2] == 'U' && p[3] == 'T') {
        settingMode_ = false;
        Log("leave setting mode");
    } else if (function == 0x05 && count >= 4 && (count - 1) % 3 == 0) {
        if (!settingMode_) {
            Log("set customized values outside setting mode (ignored)");
            return;
        }
        for (size_t at = 1; at + 2 < count; at += 3) {
            const uint16_t value = static_cast<uint16_t>(p[at + 1] | (p[at + 2] << 8));
            state_.customized[p[at]] = value;
            Log("set customized setting " + Decimal(p[at]) + " = " + Decimal(value));
        }
    } else if (function == 0x06 && count == 2) {
        const uint8_t number = p[1];
        Log("transmit customized setting " + Decimal(number));
        Bytes reply = Join({"7'", Decimal(number), "\x1f", Decimal(state_.customized[number])});
        reply.push_back(0x00);
        Reply(std::move(reply));
    } else {
        Log("customized-value function " + Hex(p, 1) + " (ignored)");
    }
}

void VirtualPrinter::ExecuteLogo(const uint8_t* p, size_t count) {
    if (count < 2 || p[1] != 0x02) {
        Log("logo function with unknown form (ignored)");
        return;
    }
    const uint8_t function = p[0];
    auto selectorOf = [&](size_t at) -> int { return count > at && p[at] >= '0' && p[at] <= '2' ? p[at] - '0' : -1; };

    if (function == 0x3D && count == 3) {  // ask
        const int selector = selectorOf(2);
        if (selector == 0 || selector == 1) {
            const LogoState& logo = selector == 0 ? state_.top : state_.bottom;
            Bytes reply = Join({selector == 0 ? "7H20" : "7H21"});
            if (logo.set) {
                reply.push_back('2');
                reply.push_back(logo.keyCode1);
                reply.push_back(logo.keyCode2);
                reply.push_back(static_cast<uint8_t>('0' + logo.alignment));
                if (selector == 0) {
                    const std::string lines = Decimal(logo.lineCount);
                    reply.insert(reply.end(), lines.begin(), lines.end());
                }
            }
            reply.push_back(0x00);
            Log(selector == 0 ? "transmit top logo setting" : "transmit bottom logo setting");
            Reply(std::move(reply));
        } else if (selector == 2) {
            Bytes reply = Join({"7H222"});
            for (uint8_t item : state_.extended) reply.push_back(static_cast<uint8_t>('0' + item));
            reply.push_back(0x00);
            Log("transmit extended setting");
            Reply(std::move(reply));
        }
    } else if (function == 0x3C && count == 6 && p[3] == 'C' && p[4] == 'L' && p[5] == 'R') {  // clear
        const int selector = selectorOf(2);
        if (selector == 0) state_.top = LogoState{};
        if (selector == 1) state_.bottom = LogoState{};
        if (selector == 0 || selector == 1) Log(selector == 0 ? "clear top logo" : "clear bottom logo");
    } else if ((function == 0x3E && count == 6) || (function == 0x3F && count == 5)) {  // set
        const int alignment = selectorOf(4);
        if (alignment < 0) {
            Log("set logo with alignment " + Hex(p + 4, 1) + " (ignored)");
            return;
        }
        LogoState logo;
        logo.keyCode1 = p[2];
        logo.keyCode2 = p[3];
        logo.alignment = static_cast<uint8_t>(alignment);
        logo.lineCount = function == 0x3E ? p[5] : 0;
        logo.set = logo.keyCode1 != 0 || logo.keyCode2 != 0;
        (function == 0x3E ? state_.top : state_.bottom) = logo;
        Log(std::string(function == 0x3E ? "set top logo " : "set bottom logo ") + Hex(p + 2, 2) + " alignment " +
            Decimal(logo.alignment) + (function == 0x3E ? " lines " + Decimal(logo.lineCount) : ""));
    } else if (function == 0x40 && count >= 4 && count % 2 == 0) {  // set extended items
        auto items = state_.extended;
        for (size_t at = 2; at < count; at += 2) {
            int index = -1;
            for (size_t k = 0; k < kExtendedCount; ++k) {
                if (kExtendedFields[k].code == p[at]) index = static_cast<int>(k);
            }
            if (index < 0 || (p[at + 1] != '0' && p[at + 1] != '1')) {
                Log("set extended items with unknown item (ignored)");
                return;
            }
            items[static_cast<size_t>(index)] = static_cast<uint8_t>(p[at + 1] - '0');
        }
        state_.extended = items;
        std::string written;
        for (size_t at = 2; at < count; at += 2) written += " " + Hex(p + at, 1) + "=" + static_cast<char>(p[at + 1]);
        Log("set extended items" + written);
    } else {
        Log("logo function " + Hex(p, 1) + " (ignored)");
    }
}

void VirtualPrinter::Reply(Bytes reply) {
    if (silentFrom_ != 0 && commandsTaken_ > silentFrom_) {
        Log("reply withheld (silent)");
        return;
    }
    replyTo_->push_back(std::move(reply));
}

void VirtualPrinter::AbandonSettingMode(const std::string& why) {
    if (!settingMode_) return;
    settingMode_ = false;
    Log("setting mode abandoned: " + why);
}

void VirtualPrinter::Log(const std::string& line) const {
    if (logger_) logger_(line);
}

// ---- state file -----------------------------------------------------------------

std::string VirtualPrinter::StateText() const { return PrinterStateText::Print(state_); }

bool VirtualPrinter::LoadStateText(const std::string& text, const std::string& source, std::string* error) {
    return PrinterStateText::Read(text, source, &state_, error);
}

bool VirtualPrinter::Save(StateFile& file, std::string* error) const {
    std::string ignored;
    return file.Write(StateText(), error ? error : &ignored);
}

bool VirtualPrinter::Load(StateFile& file, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    std::string text;
    if (!file.Read(&text, error)) return false;
    return LoadStateText(text, file.Path(), error);
}

bool VirtualPrinter::Save(const std::string& path, std::string* error) const {
    std::string ignored;
    const std::unique_ptr<StateFile> file = StateFile::Open(path, error ? error : &ignored);
    return file && Save(*file, error);
}

bool VirtualPrinter::Load(const std::string& path, std::string* error) {
    std::string ignored;
    const std::unique_ptr<StateFile> file = StateFile::Open(path, error ? error : &ignored);
    return file && Load(*file, error);
}

}  // namespace autocut::sim

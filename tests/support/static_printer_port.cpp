#include "static_printer_port.h"

#include <cstring>

namespace autocut_test {

namespace {

struct Answer {
    uint8_t request[8];
    size_t requestLength;
    const char* reply;
    size_t replyLength;
};

const Answer kAnswers[] = {
    {{0x1D, 0x28, 0x45, 0x03, 0x00, 0x01, 0x49, 0x4E}, 8, "7 \0", 3},
    {{0x1D, 0x28, 0x45, 0x02, 0x00, 0x06, 0x64},
     7,
     "7'100\x1f"
     "3\0",
     8},
    {{0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x30}, 8, "7H202AB112\0", 11},
    {{0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x31}, 8, "7H212CD0\0", 9},
    {{0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x32}, 8, "7H22210101\0", 11},
};

}  // namespace

bool StaticPrinterPort::Fails(Op op) {
    if (calls_ < kMaxCalls) ops_[calls_] = op;
    const bool fails = calls_ == failCall_;
    if (fails && reports_ != nullptr) reportsAtFailure_ = *reports_;
    ++calls_;
    return fails;
}

PortStatus StaticPrinterPort::Read(uint8_t* buffer, uint32_t, uint32_t* count, int32_t) {
    if (Fails(Op::Read)) return failStatus_;
    if (answered_) return PORT_NO_DATA;
    answered_ = true;
    for (const Answer& a : kAnswers) {
        if (a.requestLength == length_ && std::memcmp(a.request, command_, length_) == 0) {
            std::memcpy(buffer, a.reply, a.replyLength);
            *count = static_cast<uint32_t>(a.replyLength);
            return PORT_OK;
        }
    }
    return PORT_NO_DATA;
}

PortStatus StaticPrinterPort::Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t) {
    if (Fails(Op::Write)) return failStatus_;
    const size_t room = sizeof command_ - length_;
    std::memcpy(command_ + length_, data, length < room ? length : room);
    length_ += length < room ? length : room;
    answered_ = false;
    *count = length;
    return PORT_OK;
}

PortStatus StaticPrinterPort::QueryState() {
    if (Fails(Op::QueryState)) return failStatus_;
    length_ = 0;
    return PORT_OK;
}

PortStatus StaticPrinterPort::ClearInput() {
    if (Fails(Op::ClearInput)) return failStatus_;
    answered_ = true;
    return PORT_OK;
}

}  // namespace autocut_test

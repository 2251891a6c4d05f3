// The hosts' own port: a class derived from PrinterPort, as a host built with
// the usual Windows toolchain writes one (its vtable, thiscall members). It
// keeps every byte written, checks the arguments each operation gets and the
// alignment of the stack it is called on, and hands each whole command to the
// printer it plays, which may answer.
//
// Built with AUTOCUT_HOST_WITHOUT_FIRST_SLOT, the port's table starts at Read,
// one slot early: a host built so must not pass, which shows that its checks
// can fail.
#ifndef AUTOCUT_TESTS_MSVC_HOST_PORT_H
#define AUTOCUT_TESTS_MSVC_HOST_PORT_H

#include "freestanding_host.h"

namespace {

struct Bytes {
    const uint8_t* data;
    uint32_t size;
};

template <uint32_t N>
constexpr Bytes B(const uint8_t (&bytes)[N]) {
    return {bytes, N};
}

// The printer's side: takes one whole command and writes its reply, if any,
// into `reply` (AUTOCUT_READ_CAPACITY bytes); returns the reply's size.
class PlayedPrinter {
public:
    virtual uint32_t Take(const uint8_t* command, uint32_t size, uint8_t* reply) = 0;

protected:
    ~PlayedPrinter() = default;
};

#ifdef AUTOCUT_HOST_WITHOUT_FIRST_SLOT
// The fault the negative build plants: PrinterPort without its first slot.
class PortBase {
public:
    virtual PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) = 0;
    virtual PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) = 0;
    virtual PortStatus AUTOCUT_PORT_CALL QueryState() = 0;
    virtual PortStatus AUTOCUT_PORT_CALL Reserved4() { return PORT_OK; }
    virtual PortStatus AUTOCUT_PORT_CALL ClearInput() = 0;

protected:
    ~PortBase() = default;
};
#else
using PortBase = PrinterPort;
#endif

// A command ends where the next one's QueryState starts it; the printer takes
// it then, or at the first Read after it, whichever comes first.
class HostPort : public PortBase {
public:
    explicit HostPort(PlayedPrinter& printer) : printer_(printer) {}

    void Reset() {
        wireLength = 0;
        clears = 0;
        calls = 0;
        misalignedCalls = 0;
        wrongArguments = false;
        commandStart_ = 0;
        taken_ = true;
        replySize_ = 0;
    }

    PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) override {
        ++calls;
        if (!CALLED_ON_ALIGNED_STACK()) ++misalignedCalls;
        if (capacity != AUTOCUT_READ_CAPACITY || count == nullptr || *count != 0 || arg != -1) {
            wrongArguments = true;
            return PORT_ERR_GENERAL;
        }
        TakeCommand();
        if (replySize_ == 0) return PORT_NO_DATA;
        memcpy(buffer, reply_, replySize_);
        *count = replySize_;
        replySize_ = 0;
        return PORT_OK;
    }

    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override {
        ++calls;
        if (!CALLED_ON_ALIGNED_STACK()) ++misalignedCalls;
        if (length == 0 || count == nullptr || *count != 0 || arg != -1 || length > sizeof wire - wireLength) {
            wrongArguments = true;
            return PORT_ERR_GENERAL;
        }
        memcpy(wire + wireLength, data, length);
        wireLength += length;
        *count = length;
        return PORT_OK;
    }

    PortStatus AUTOCUT_PORT_CALL QueryState() override {
        ++calls;
        if (!CALLED_ON_ALIGNED_STACK()) ++misalignedCalls;
        TakeCommand();
        commandStart_ = wireLength;
        taken_ = false;
        return PORT_OK;
    }

    // A reply not read by then is dropped, as the printer's would be.
    PortStatus AUTOCUT_PORT_CALL ClearInput() override {
        ++calls;
        if (!CALLED_ON_ALIGNED_STACK()) ++misalignedCalls;
        ++clears;
        replySize_ = 0;
        return PORT_OK;
    }

    // The printer takes the last command, if it has not yet.
    void TakeCommand() {
        if (taken_) return;
        taken_ = true;
        replySize_ = printer_.Take(wire + commandStart_, wireLength - commandStart_, reply_);
    }

    // The wire holds exactly these commands (up to the first empty one), in this order.
    template <uint32_t N>
    bool Sent(const Bytes (&commands)[N]) const {
        uint32_t at = 0;
        for (uint32_t i = 0; i < N && commands[i].size != 0; ++i) {
            if (commands[i].size > wireLength - at || !Equal(commands[i].data, wire + at, commands[i].size)) {
                return false;
            }
            at += commands[i].size;
        }
        return at == wireLength;
    }

    // Where `command` first stands on the wire at or after `from`; wireLength if nowhere.
    uint32_t Find(Bytes command, uint32_t from) const {
        for (uint32_t at = from; at + command.size <= wireLength; ++at) {
            if (Equal(command.data, wire + at, command.size)) return at;
        }
        return wireLength;
    }

    PrinterPort* ForLibrary() {
#ifdef AUTOCUT_HOST_WITHOUT_FIRST_SLOT
        return reinterpret_cast<PrinterPort*>(static_cast<PortBase*>(this));
#else
        return this;
#endif
    }

    uint8_t wire[1024] = {};
    uint32_t wireLength = 0;
    int32_t clears = 0;
    int32_t calls = 0;
    int32_t misalignedCalls = 0;  // made on a stack not 16-byte aligned
    bool wrongArguments = false;

private:
    PlayedPrinter& printer_;
    uint32_t commandStart_ = 0;
    bool taken_ = true;
    uint8_t reply_[AUTOCUT_READ_CAPACITY] = {};
    uint32_t replySize_ = 0;
};

}  // namespace

#endif

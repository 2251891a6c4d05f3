// The stream port's timing, on a fake line whose clock is the test's: every
// wait the port asks for is recorded, and time moves only by those waits
// and by the arrival of scripted bytes, so each assertion is exact.
#include "stream_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "reply_cases.h"

namespace {

using autocut::ports::PortOptions;
using autocut::ports::StreamPort;
using autocut_test::B;
using autocut_test::Bytes;
using autocut_test::kReplyCases;
using autocut_test::ReplyCase;
using autocut_test::Text;
namespace wire = autocut_test::wire;

// Bytes due some milliseconds after the request that drew them.
struct Piece {
    int atMs;
    Bytes bytes;
};
using Reply = std::vector<Piece>;  // empty: the printer stays silent
const Reply kSilent{};

class FakeLine : public StreamPort {
public:
    FakeLine(int timeoutMs, std::deque<Reply> replies, const std::atomic<bool>* stop = nullptr)
        : StreamPort(Timeout(timeoutMs, stop)), replies_(std::move(replies)) {}
    std::string Describe() const override { return "fake"; }

    int nowMs = 0;
    std::vector<int> waits;     // the timeout of every ReadSome
    std::vector<int> connects;  // the timeout of every Connect
    int connectFailures = 0;    // Connects that time out before one succeeds
    Io closeWith = Io::Done;    // once the scripted bytes are read: Closed or Failed
    int failError = 0;
    size_t writeTakes = SIZE_MAX;  // bytes a WriteSome takes before it fails
    // Runs once the line has been waited on this many times: a host that
    // asks to stop while the port waits.
    size_t duringWait = SIZE_MAX;
    std::function<void()> onWait;
    Bytes written;

    // A request as the library makes one: QueryState, then the command.
    void Ask(const Bytes& command) {
        ASSERT_EQ(QueryState(), PORT_OK);
        uint32_t count = 0;
        ASSERT_EQ(Write(command.data(), static_cast<uint32_t>(command.size()), &count, -1), PORT_OK);
    }

    // A reply collected as the library's Receive collects it.
    struct Received {
        PortStatus last;
        Bytes bytes;
        int reads;
        int elapsedMs;
    };
    Received Collect(int limit = 15) {
        Received r{PORT_OK, {}, 0, 0};
        const int start = nowMs;
        uint8_t chunk[128];
        for (;;) {
            uint32_t count = 0;
            r.last = Read(chunk, sizeof chunk, &count, -1);
            ++r.reads;
            r.bytes.insert(r.bytes.end(), chunk, chunk + count);
            if (r.last == PORT_OK || r.reads > limit) break;
            if (r.last == PORT_NO_DATA && !r.bytes.empty()) break;
            if (r.last != PORT_NO_DATA && r.last != PORT_MORE_DATA) break;
        }
        r.elapsedMs = nowMs - start;
        return r;
    }

protected:
    bool Connect(int timeoutMs, std::string* error) override {
        connects.push_back(timeoutMs);
        if (connectFailures > 0) {
            --connectFailures;
            nowMs += timeoutMs;
            *error = "timed out after " + std::to_string(timeoutMs) + " ms connecting to fake";
            return false;
        }
        return connected_ = true;
    }
    bool Connected() const override { return connected_; }
    void Disconnect() override { connected_ = false; }
    IoResult ReadSome(uint8_t* buffer, size_t capacity, int timeoutMs) override {
        waits.push_back(timeoutMs);
        if (waits.size() == duringWait && onWait) onWait();
        if (!due_.empty() && due_.front().atMs <= nowMs + timeoutMs) {
            Piece& next = due_.front();
            nowMs = std::max(nowMs, next.atMs);
            const size_t n = std::min(capacity, next.bytes.size());
            std::copy(next.bytes.begin(), next.bytes.begin() + n, buffer);
            next.bytes.erase(next.bytes.begin(), next.bytes.begin() + n);
            if (next.bytes.empty()) due_.pop_front();
            return {Io::Done, n};
        }
        if (due_.empty() && closeWith != Io::Done) return {closeWith, 0, failError};
        nowMs += timeoutMs;
        return {Io::Timeout, 0};
    }
    IoResult WriteSome(const uint8_t* data, size_t length, int) override {
        const size_t n = std::min(length, writeTakes);
        written.insert(written.end(), data, data + n);
        if (n < length) return {Io::Failed, n, ECONNRESET};
        if (!replies_.empty()) {
            for (const Piece& p : replies_.front()) due_.push_back({nowMs + p.atMs, p.bytes});
            replies_.pop_front();
        }
        return {Io::Done, n};
    }
    Clock::time_point Now() const override { return Clock::time_point(std::chrono::milliseconds(nowMs)); }

private:
    static PortOptions Timeout(int ms, const std::atomic<bool>* stop) {
        PortOptions options;
        options.timeoutMs = ms;
        options.stop = stop;
        return options;
    }
    bool connected_ = false;
    std::deque<Reply> replies_;
    std::deque<Piece> due_;
};

constexpr int kTimeout = 3000;
const int kProbe = StreamPort::ProbeMs(kTimeout);
const int kGap = PortOptions{}.gapMs;

TEST(StreamPort, AReplySplitAnywhereIsHandedOverAtItsLastByteAlone) {
    for (const ReplyCase& e : kReplyCases) {
        for (size_t split = 1; split < e.reply.size(); ++split) {
            // The second piece carries the next reply too: it must wait for its own read.
            const Bytes first(e.reply.begin(), e.reply.begin() + split);
            const Bytes rest = wire::Cat({Bytes(e.reply.begin() + split, e.reply.end()), e.reply});
            FakeLine line(kTimeout, {{{0, first}, {50, rest}}, kSilent});
            line.Ask(e.request);
            const auto got = line.Collect();
            EXPECT_EQ(got.last, PORT_OK) << e.name << " split " << split;
            EXPECT_EQ(got.bytes, e.reply) << e.name << " split " << split;
            EXPECT_EQ(got.reads, 1) << e.name << " split " << split;
            EXPECT_EQ(line.nowMs, 50) << e.name << " split " << split << ": no quiet wait after the last byte";

            line.Ask(e.request);
            const auto second = line.Collect();
            EXPECT_EQ(second.last, PORT_OK) << e.name << " split " << split;
            EXPECT_EQ(second.bytes, e.reply) << e.name << " split " << split;
            EXPECT_EQ(second.elapsedMs, 0) << e.name << " split " << split;
        }
    }
}

TEST(StreamPort, AReplyOneByteEvery100MsIsReadWhole) {
    for (const ReplyCase& e : kReplyCases) {
        Reply paced;
        for (size_t i = 0; i < e.reply.size(); ++i) paced.push_back({100 * static_cast<int>(i + 1), {e.reply[i]}});
        FakeLine line(kTimeout, {paced});
        line.Ask(e.request);
        const auto got = line.Collect();
        EXPECT_EQ(got.last, PORT_OK) << e.name;
        EXPECT_EQ(got.bytes, e.reply) << e.name;
        EXPECT_EQ(got.elapsedMs, 100 * static_cast<int>(e.reply.size())) << e.name;
    }
}

TEST(StreamPort, BytesOfNoKnownFormEndAfterTheQuietGap) {
    const struct {
        const char* name;
        Bytes request;
        Bytes reply;
    } cases[] = {
        {"refusal of setting mode", wire::kEnter, B({0x15, 0x00})},
        {"a reply to a command the port does not know", wire::kExit, wire::kAck},
        {"the other logo's reply", wire::kAskTop, wire::kBottomEmpty},
        {"a broken top reply", wire::kAskTop, wire::TopReply(0x00, 0x41, '7', "1")},
        {"a value without digits", wire::kAsk100, B({0x37, 0x27, 0x1F, 0x00})},
    };
    for (const auto& c : cases) {
        FakeLine line(kTimeout, {{{10, c.reply}}});
        line.Ask(c.request);
        const auto got = line.Collect();
        EXPECT_EQ(got.last, PORT_OK) << c.name;
        EXPECT_EQ(got.bytes, c.reply) << c.name;
        EXPECT_EQ(got.elapsedMs, 10 + kGap) << c.name;
    }
}

TEST(StreamPort, ALogoReplyCutShortAfterA00KeyCodeIsAwaitedToTheDeadline) {
    const Bytes cut = wire::Cat({Text("7H202"), B({0x00})});
    FakeLine line(kTimeout, {{{10, cut}}});
    line.Ask(wire::kAskTop);
    const auto got = line.Collect();
    EXPECT_EQ(got.bytes, cut);
    EXPECT_EQ(got.last, PORT_NO_DATA) << "the reply never completed";
    EXPECT_EQ(got.elapsedMs, kTimeout);
}

TEST(StreamPort, AnAnswerLateButWithinTheTimeoutIsReadInFull) {
    const Bytes reply = wire::TopReply(0x00, 0x41, '1', "2");
    const Bytes head(reply.begin(), reply.begin() + 6);
    const Bytes tail(reply.begin() + 6, reply.end());
    const Reply late{{kTimeout * 8 / 10, head}, {kTimeout * 95 / 100, tail}};
    FakeLine line(kTimeout, {late, late});
    for (int request = 0; request < 2; ++request) {
        line.Ask(wire::kAskTop);
        const auto got = line.Collect();
        EXPECT_EQ(got.last, PORT_OK) << request;
        EXPECT_EQ(got.bytes, reply) << request;
        EXPECT_EQ(got.elapsedMs, kTimeout * 95 / 100) << request;
    }
}

TEST(StreamPort, APrinterThatFallsSilentCostsOneTimeoutThenAProbePerRequest) {
    FakeLine line(kTimeout, {{{1, wire::kAck}}, kSilent, kSilent, kSilent, kSilent});
    line.Ask(wire::kEnter);
    ASSERT_EQ(line.Collect().last, PORT_OK);

    const Bytes asks[] = {wire::kAsk100, wire::kAskTop, wire::kAskBottom, wire::kAskExtended};
    std::vector<int> costs;
    for (const Bytes& ask : asks) {
        line.Ask(ask);
        line.waits.clear();  // the reads of the reply alone
        const auto got = line.Collect();
        EXPECT_EQ(got.last, PORT_NO_DATA);
        EXPECT_TRUE(got.bytes.empty());
        EXPECT_EQ(got.reads, 16);
        EXPECT_EQ(std::count(line.waits.begin(), line.waits.end(), 0), 15) << "one wait, then none";
        costs.push_back(got.elapsedMs);
    }
    EXPECT_EQ(costs, (std::vector<int>{kTimeout, kProbe, kProbe, kProbe}));
    EXPECT_EQ(line.LastError(), "the printer did not answer: no byte within 3000 ms, nor within " +
                                    std::to_string(kProbe) + " ms on each of the 3 requests after it");
}

TEST(StreamPort, APrinterThatWakesUpIsReadAgainWithTheWholeTimeout) {
    const Bytes reply = wire::ValueReply("100", "3");
    const Bytes head(reply.begin(), reply.begin() + 3);
    const Bytes tail(reply.begin() + 3, reply.end());
    FakeLine line(kTimeout, {kSilent,
                             {{kProbe / 2, head}, {kProbe * 3, tail}},  // starts within the probe, ends after it
                             {{kTimeout * 9 / 10, reply}}});
    // Another form first: a reply of the silent request's form would be taken for its late reply.
    line.Ask(wire::kAskTop);
    EXPECT_EQ(line.Collect().last, PORT_NO_DATA);
    for (int request = 1; request < 3; ++request) {
        line.Ask(wire::kAsk100);
        const auto got = line.Collect();
        EXPECT_EQ(got.last, PORT_OK) << request;
        EXPECT_EQ(got.bytes, reply) << request;
    }
}

TEST(StreamPort, AnAddressThatCannotBeReachedCostsOneConnectTimeout) {
    FakeLine line(kTimeout, {{{1, wire::kTopEmpty}}, {{kTimeout / 2, wire::kTopEmpty}}});
    line.connectFailures = 4;
    for (int step = 0; step < 4; ++step) EXPECT_EQ(line.QueryState(), PORT_ERR_OPEN) << step;
    EXPECT_EQ(line.connects, (std::vector<int>{kTimeout, kProbe, kProbe, kProbe}));
    // What happened, the first failure first; no word of a retry, which no one asked for.
    EXPECT_EQ(line.LastError(), "timed out after " + std::to_string(kTimeout) +
                                    " ms connecting to fake; and for each of the 3 commands after it: timed out after " +
                                    std::to_string(kProbe) + " ms connecting to fake");

    // Once connected, the whole timeout is back.
    line.Ask(wire::kAskTop);
    EXPECT_EQ(line.Collect().last, PORT_OK);
    line.Ask(wire::kAskTop);
    EXPECT_EQ(line.Collect().last, PORT_OK);
}

TEST(StreamPort, AClosedConnectionFoundWhileClearingInputFailsTheNextCommand) {
    FakeLine line(kTimeout, {});
    ASSERT_EQ(line.QueryState(), PORT_OK);
    line.closeWith = StreamPort::Io::Closed;
    line.ClearInput();
    EXPECT_EQ(line.QueryState(), PORT_ERR_CLOSED);
    EXPECT_EQ(line.LastError(), "connection closed by the printer (found while clearing input)");
    EXPECT_EQ(line.connects.size(), 1u);
    line.closeWith = StreamPort::Io::Done;
    EXPECT_EQ(line.QueryState(), PORT_OK) << "reported once, then a new connection";
    EXPECT_EQ(line.connects.size(), 2u);
}

TEST(StreamPort, AFailureAfterPartOfAReplyComesWithTheNextRead) {
    const Bytes reply = wire::TopReply(0x20, 0x21, '1', "5");
    FakeLine line(kTimeout, {{{1, Bytes(reply.begin(), reply.begin() + 6)}}});
    line.Ask(wire::kAskTop);
    line.closeWith = StreamPort::Io::Failed;
    line.failError = EIO;
    uint8_t buffer[128];
    uint32_t count = 0;
    EXPECT_EQ(line.Read(buffer, sizeof buffer, &count, -1), PORT_MORE_DATA);
    EXPECT_EQ(count, 6u);
    count = 0;
    EXPECT_EQ(line.Read(buffer, sizeof buffer, &count, -1), PORT_ERR_IO);
    EXPECT_EQ(count, 0u);
    EXPECT_NE(line.LastError().find(std::strerror(EIO)), std::string::npos) << line.LastError();
}

TEST(StreamPort, AFailedWriteSaysWhetherThePrinterMayStillApplyTheCommand) {
    const struct {
        const char* name;
        size_t takes;
        bool mayApply;
    } cases[] = {
        {"nothing taken", 0, false},
        {"part taken", 4, true},
    };
    for (const auto& c : cases) {
        FakeLine line(kTimeout, {});
        ASSERT_EQ(line.QueryState(), PORT_OK);
        line.writeTakes = c.takes;
        const Bytes command = wire::SetTop(0x00, 0x41, '1', 2);
        uint32_t count = 0;
        EXPECT_EQ(line.Write(command.data(), static_cast<uint32_t>(command.size()), &count, -1), PORT_ERR_IO) << c.name;
        EXPECT_EQ(line.LastError().rfind(std::strerror(ECONNRESET), 0), 0u) << c.name << ": " << line.LastError();
        EXPECT_EQ(line.LastError().find("the printer may still apply this command") != std::string::npos, c.mayApply)
            << c.name << ": " << line.LastError();
    }
}

}  // namespace

// ---- late replies -------------------------------------------------------------

// Every reply form comes late, after its request's wait, while the next
// request (of every form, its own too) waits: the next one gets its own reply
// and nothing of the late one.
TEST(StreamPort, ALateReplyIsNeverTakenForTheNextRequestsReply) {
    for (const ReplyCase& late : kReplyCases) {
        for (const ReplyCase& next : kReplyCases) {
            FakeLine line(kTimeout, {{{kTimeout + 10, late.reply}}, {{20, next.reply}}});
            line.Ask(late.request);
            const auto first = line.Collect();
            EXPECT_EQ(first.last, PORT_NO_DATA) << late.name << " then " << next.name;
            EXPECT_TRUE(first.bytes.empty()) << late.name << " then " << next.name;
            line.Ask(next.request);
            const auto second = line.Collect();
            EXPECT_EQ(second.last, PORT_OK) << late.name << " then " << next.name;
            EXPECT_EQ(second.bytes, next.reply) << late.name << " then " << next.name;
        }
    }
}

// Requests in order, each with its reply, and what each collects.
struct Step {
    Bytes request;
    Reply reply;
    int pauseMs;  // the host's time between the previous request and this one
    PortStatus last;
    Bytes collected;
};

struct LateCase {
    const char* name;
    std::vector<Step> steps;
    std::string lastError;  // the port's reason at the end
};

TEST(StreamPort, LateRepliesAreDroppedWhereverTheyComeAndTheReasonSaysSo) {
    const Bytes value1 = wire::ValueReply("100", "1");
    const Bytes value2 = wire::ValueReply("100", "2");
    const Bytes top = wire::TopReply(0x41, 0x42, '1', "2");
    const Bytes bottom = wire::BottomReply(0x43, 0x44, '0');
    const Bytes topHead(top.begin(), top.begin() + 6);
    const Bytes topTail(top.begin() + 6, top.end());
    const std::string late = "; a late reply came afterwards and was dropped";
    const std::string silent = "the printer did not answer: no byte within 3000 ms";
    const std::string probed = silent + ", nor within " + std::to_string(kProbe) + " ms on the request after it";
    const LateCase cases[] = {
        {"before the next request goes out",
         {{wire::kAsk100, {{kTimeout + 10, value1}}, 0, PORT_NO_DATA, {}},
          {wire::kAsk100, {{20, value2}}, 50, PORT_OK, value2}},
         silent + late},
        {"while the next request waits, of its form",
         {{wire::kAsk100, {{kTimeout + 10, value1}}, 0, PORT_NO_DATA, {}},
          {wire::kAsk100, {{20, value2}}, 0, PORT_OK, value2}},
         silent + late},
        {"two late replies while a third request waits",
         {{wire::kAsk100, {{kTimeout + kProbe + 10, value1}}, 0, PORT_NO_DATA, {}},
          {wire::kAskTop, {{kProbe + 20, top}}, 0, PORT_NO_DATA, {}},
          {wire::kAskBottom, {{30, bottom}}, 0, PORT_OK, bottom}},
         probed + late},
        {"the rest of a reply cut short by its wait",
         {{wire::kAskTop, {{10, topHead}, {kTimeout + 10, topTail}}, 0, PORT_NO_DATA, topHead},
          {wire::kAskBottom, {{20, bottom}}, 0, PORT_OK, bottom}},
         "the printer's reply stopped part way: the rest did not come within 3000 ms" + late},
        {"a reply that never comes",
         {{wire::kEnter, kSilent, 0, PORT_NO_DATA, {}}, {wire::kAsk100, {{20, value2}}, 0, PORT_OK, value2}},
         silent},
        {"only the late reply comes",
         {{wire::kAsk100, {{kTimeout + 10, value1}}, 0, PORT_NO_DATA, {}},
          {wire::kAskTop, kSilent, 0, PORT_NO_DATA, {}}},
         "the printer did not answer within 3000 ms: only a late reply to an earlier request came, and was dropped"},
        // The late byte ends the probes: the printer answers, if late.
        {"a late reply gives the next requests the whole timeout",
         {{wire::kAsk100, {{kTimeout + kProbe + 5, value1}}, 0, PORT_NO_DATA, {}},
          {wire::kAskTop, kSilent, 0, PORT_NO_DATA, {}},
          {wire::kAskBottom, {{kProbe * 3, bottom}}, 0, PORT_OK, bottom},
          {wire::kAskTop, {{kProbe * 3, top}}, 0, PORT_OK, top}},
         probed + late},
    };
    for (const LateCase& c : cases) {
        std::deque<Reply> replies;
        for (const Step& s : c.steps) replies.push_back(s.reply);
        FakeLine line(kTimeout, replies);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            line.nowMs += s.pauseMs;
            line.Ask(s.request);
            const auto got = line.Collect();
            EXPECT_EQ(got.last, s.last) << c.name << ", request " << i;
            EXPECT_EQ(got.bytes, s.collected) << c.name << ", request " << i;
        }
        EXPECT_EQ(line.LastError(), c.lastError) << c.name;
    }
}

// ClearInput drops what has come, and the late reply among it is accounted
// for: the next request of its form is not kept waiting for it.
TEST(StreamPort, ALateReplyDroppedWithClearedInputIsNotAwaitedAgain) {
    const Bytes value1 = wire::ValueReply("100", "1");
    const Bytes value2 = wire::ValueReply("100", "2");
    FakeLine line(kTimeout, {{{kTimeout + 10, value1}}, {{20, value2}}});
    line.Ask(wire::kAsk100);
    EXPECT_EQ(line.Collect().last, PORT_NO_DATA);
    line.nowMs += 50;
    line.ClearInput();
    line.Ask(wire::kAsk100);
    const auto got = line.Collect();
    EXPECT_EQ(got.last, PORT_OK);
    EXPECT_EQ(got.bytes, value2);
}

// A host that may ask to stop at once: waits come in slices that look at
// the request, and once it is made nothing waits, while what needs no wait
// (a reply already there, the command that leaves setting mode) goes through.
TEST(StreamPort, AStopAtOnceEndsEveryWait) {
    constexpr int kSlice = 20;
    const std::string stopped = "stopped waiting for the printer: the host asked to stop at once";
    std::atomic<bool> stop{false};
    {
        // A silent printer: the stop comes during the third slice of the wait.
        FakeLine line(kTimeout, {kSilent}, &stop);
        line.duringWait = 3;
        line.onWait = [&stop] { stop = true; };
        line.Ask(wire::kEnter);
        const auto got = line.Collect();
        EXPECT_EQ(got.last, PORT_ERR_GENERAL);
        EXPECT_EQ(line.waits, (std::vector<int>{kSlice, kSlice, kSlice}));
        EXPECT_EQ(line.LastError(), stopped);
        // The exit command still goes out; a reply to it is not waited for.
        line.waits.clear();
        line.Ask(wire::kExit);
        EXPECT_EQ(line.written, wire::Cat({wire::kEnter, wire::kExit}));
        EXPECT_EQ(line.Collect().last, PORT_ERR_GENERAL);
        EXPECT_TRUE(std::all_of(line.waits.begin(), line.waits.end(), [](int ms) { return ms == 0; })) << "no wait";
    }
    {
        // The reply is there when the stop comes: it is handed over.
        FakeLine line(kTimeout, {{{30, wire::kAck}}}, &stop);
        stop = false;
        line.Ask(wire::kEnter);
        line.nowMs += 40;
        stop = true;
        const auto got = line.Collect();
        EXPECT_EQ(got.last, PORT_OK);
        EXPECT_EQ(got.bytes, wire::kAck);
    }
    {
        // Not connected: no connection is tried.
        FakeLine line(kTimeout, {kSilent}, &stop);
        EXPECT_EQ(line.QueryState(), PORT_ERR_GENERAL);
        EXPECT_TRUE(line.connects.empty());
        EXPECT_EQ(line.LastError(), stopped);
    }
}

#include <gtest/gtest.h>

#include "engine/base_engine.h"
#include "scripted_port.h"

namespace {

using autocut::CBaseEngine;
using autocut_test::Bytes;
using autocut_test::ScriptedPort;
using Op = ScriptedPort::Op;

Bytes Run(size_t n, uint8_t first) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

Bytes Joined(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes ReplyOf(const CBaseEngine& engine) {
    return Bytes(engine.ReceiveBuffer(), engine.ReceiveBuffer() + engine.ReceiveLength());
}

struct ReceiveCase {
    const char* name;
    int32_t limit;
    std::vector<ScriptedPort::ReadStep> steps;  // beyond them the port has nothing
    ResultCode result;
    size_t reads;
    Bytes kept;
};

// Named, so that gtest never prints the bytes (and padding) of a case.
void PrintTo(const ReceiveCase& c, std::ostream* os) { *os << c.name; }

class ReceiveScript : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(ReceiveScript, ReadsAndKeeps) {
    const ReceiveCase& c = GetParam();
    ScriptedPort port;
    port.reads.assign(c.steps.begin(), c.steps.end());
    CBaseEngine engine(&port);

    EXPECT_EQ(engine.Receive(c.limit), c.result);
    EXPECT_EQ(port.Count(Op::Read), c.reads);
    EXPECT_EQ(port.calls.size(), c.reads) << "Receive calls nothing but Read";
    for (const ScriptedPort::Call& call : port.calls) {
        EXPECT_EQ(call.length, 128u);
        EXPECT_EQ(call.arg, -1);
    }
    EXPECT_EQ(ReplyOf(engine), c.kept);
    EXPECT_EQ(engine.ReceiveBuffer() == nullptr, c.kept.empty());
}

std::vector<ScriptedPort::ReadStep> Repeat(size_t n, ScriptedPort::ReadStep step) {
    return std::vector<ScriptedPort::ReadStep>(n, step);
}

const Bytes k5 = Run(5, 1);
const Bytes k7 = Run(7, 10);
const Bytes k10 = Run(10, 20);
const Bytes k20 = Run(20, 40);
const Bytes k128 = Run(128, 0);

INSTANTIATE_TEST_SUITE_P(
    Receive, ReceiveScript,
    ::testing::Values(
        ReceiveCase{"CompleteAtOnce", 15, {{PORT_OK, k5}}, RESULT_OK, 1, k5},
        ReceiveCase{"EmptyCompleteReply", 15, {{PORT_OK, {}}}, ERR_NO_RESPONSE, 1, {}},
        ReceiveCase{"SilentPrinterLimit15", 15, {}, ERR_NO_RESPONSE, 16, {}},
        ReceiveCase{"SilentPrinterLimit50", 50, {}, ERR_NO_RESPONSE, 51, {}},
        ReceiveCase{"NoDataWithBytesEnds", 15, {{PORT_NO_DATA, k5}, {PORT_OK, k7}}, RESULT_OK, 1, k5},
        ReceiveCase{"NoDataThenBytes", 15, {{PORT_NO_DATA, {}}, {PORT_NO_DATA, k7}}, RESULT_OK, 2, k7},
        ReceiveCase{"MoreThenComplete", 15, {{PORT_MORE_DATA, k128}, {PORT_OK, k20}}, RESULT_OK, 2,
                    Joined({k128, k20})},
        ReceiveCase{"MoreEveryTimeStopsAtLimit", 15, Repeat(20, {PORT_MORE_DATA, k5}), RESULT_OK, 16,
                    Joined(std::vector<Bytes>(16, k5))},
        ReceiveCase{"MoreThenNoDataEnds", 15, {{PORT_MORE_DATA, k5}, {PORT_NO_DATA, {}}}, RESULT_OK, 2, k5},
        ReceiveCase{"FailureKeepsEarlierBytes", 15, {{PORT_MORE_DATA, k10}, {PORT_ERR_IO, k5}}, ERR_PRINTER, 2, k10},
        ReceiveCase{"FirstReadFails", 15, {{PORT_ERR_CLOSED, k5}}, ERR_PORT_5000, 1, {}},
        ReceiveCase{"UnknownStatusFails", 15, {{0x8000000Eu, k5}}, ERR_UNKNOWN, 1, {}},
        ReceiveCase{"LimitZeroReadsOnce", 0, {}, ERR_NO_RESPONSE, 1, {}},
        ReceiveCase{"LimitZeroKeepsMoreData", 0, {{PORT_MORE_DATA, k5}, {PORT_OK, k7}}, RESULT_OK, 1, k5},
        ReceiveCase{"NegativeLimitReadsOnce", -5, {}, ERR_NO_RESPONSE, 1, {}},
        ReceiveCase{"OverReportedCountIsTheChunk", 15, {{PORT_OK, k128, 4000}}, RESULT_OK, 1, k128}),
    [](const ::testing::TestParamInfo<ReceiveCase>& info) { return std::string(info.param.name); });

TEST(Receive, EachCallStartsFromAnEmptyBuffer) {
    ScriptedPort port;
    CBaseEngine engine(&port);
    port.reads.push_back({PORT_OK, k5});
    ASSERT_EQ(engine.Receive(15), RESULT_OK);
    EXPECT_EQ(ReplyOf(engine), k5);

    EXPECT_EQ(engine.Receive(0), ERR_NO_RESPONSE);
    EXPECT_EQ(engine.ReceiveLength(), 0u);
    EXPECT_EQ(engine.ReceiveBuffer(), nullptr);
}

TEST(Receive, WithoutPortFailsBeforeReading) {
    CBaseEngine portless(nullptr);
    EXPECT_EQ(portless.Receive(15), ERR_PARAM);
    EXPECT_EQ(portless.ReceiveBuffer(), nullptr);
}

}  // namespace

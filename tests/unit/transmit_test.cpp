#include <gtest/gtest.h>

#include "counting_pause.h"
#include "engine/base_engine.h"
#include "scripted_port.h"

namespace {

using autocut::CBaseEngine;
using autocut_test::B;
using autocut_test::Bytes;
using autocut_test::Pauses;
using autocut_test::ScriptedPort;
using Op = ScriptedPort::Op;

constexpr uint32_t kAll = ScriptedPort::kAll;

class TransmitTest : public ::testing::Test {
protected:
    void SetUp() override { Pauses().clear(); }

    const Bytes command = B({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    ScriptedPort port;
    CBaseEngine engine{&port};
    uint32_t written = 12345;
};

TEST_F(TransmitTest, RefusesMissingArgumentsWithoutTouchingPortOrCount) {
    CBaseEngine portless(nullptr);
    struct Case {
        CBaseEngine* engine;
        const uint8_t* data;
        uint32_t length;
        uint32_t* count;
    } cases[] = {
        {&engine, nullptr, 10, &written},
        {&engine, command.data(), 0, &written},
        {&engine, command.data(), 10, nullptr},
        {&portless, command.data(), 10, &written},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.engine->Transmit(c.data, c.length, c.count), ERR_PARAM);
    }
    EXPECT_TRUE(port.calls.empty());
    EXPECT_EQ(written, 12345u);
}

// One scripted transmission of the 10-byte command: the port's answers, and
// what the engine must make of them.
struct TransmitCase {
    const char* name;
    PortStatus state;
    std::vector<ScriptedPort::WriteStep> steps;
    ResultCode result;
    uint32_t written;
    std::vector<std::pair<uint32_t, uint32_t>> offered;  // (offset, length) of each Write
    size_t pauses;
};

// Named, so that gtest never prints the bytes (and padding) of a case.
void PrintTo(const TransmitCase& c, std::ostream* os) { *os << c.name; }

class TransmitScript : public TransmitTest, public ::testing::WithParamInterface<TransmitCase> {};

TEST_P(TransmitScript, WritesPausesAndResult) {
    const TransmitCase& c = GetParam();
    port.states.push_back(c.state);
    port.writes.assign(c.steps.begin(), c.steps.end());

    EXPECT_EQ(engine.Transmit(command.data(), 10, &written), c.result);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(Pauses().size(), c.pauses);
    for (uint32_t pause : Pauses()) EXPECT_EQ(pause, 500u);

    ASSERT_FALSE(port.calls.empty());
    EXPECT_EQ(port.calls[0].op, Op::QueryState);
    ASSERT_EQ(port.Count(Op::Write), c.offered.size());
    size_t w = 0;
    for (const ScriptedPort::Call& call : port.calls) {
        if (call.op != Op::Write) continue;
        const auto [offset, length] = c.offered[w++];
        EXPECT_EQ(call.length, length) << "write " << w;
        EXPECT_EQ(call.data, Bytes(command.begin() + offset, command.begin() + offset + length)) << "write " << w;
        EXPECT_EQ(call.arg, -1);
    }
}

const PortStatus kStall = PORT_STALLED;

std::vector<ScriptedPort::WriteStep> Stalls(int n, uint32_t take = 0) {
    return std::vector<ScriptedPort::WriteStep>(static_cast<size_t>(n), {kStall, take});
}

std::vector<ScriptedPort::WriteStep> Join(std::vector<ScriptedPort::WriteStep> a,
                                          const std::vector<ScriptedPort::WriteStep>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Transmit, TransmitScript,
    ::testing::Values(
        TransmitCase{"WholeCommandAtOnce", PORT_OK, {{PORT_OK, kAll}}, RESULT_OK, 10, {{0, 10}}, 0},
        TransmitCase{"NotReady", PORT_ERR_NOT_OPEN, {}, ERR_PORT_60, 0, {}, 0},
        TransmitCase{"NotReadyStallIsNotRetried", PORT_STALLED, {}, ERR_PRINTER, 0, {}, 0},
        TransmitCase{"PartialThenRest", PORT_OK, {{PORT_OK, 4}, {PORT_OK, 6}}, RESULT_OK, 10, {{0, 10}, {4, 6}}, 0},
        TransmitCase{"StallKeepsTakenBytes", PORT_OK, {{kStall, 3}, {PORT_OK, 7}}, RESULT_OK, 10, {{0, 10}, {3, 7}}, 1},
        TransmitCase{"SixStallsFail", PORT_OK, Stalls(6), ERR_PRINTER, 0,
                     {{0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 10}}, 5},
        TransmitCase{"FiveStallsThenFullWrite", PORT_OK, Join(Stalls(5), {{PORT_OK, kAll}}), RESULT_OK, 10,
                     {{0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 10}}, 5},
        TransmitCase{"StallThatTookEverything", PORT_OK, {{kStall, kAll}}, RESULT_OK, 10, {{0, 10}}, 0},
        TransmitCase{"SixthStallTakesTheRest", PORT_OK, Join(Stalls(5), {{kStall, kAll}}), RESULT_OK, 10,
                     {{0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 10}}, 5},
        TransmitCase{"PartialWriteResetsStalls", PORT_OK,
                     Join(Join(Stalls(5), {{PORT_OK, 2}}), Join(Stalls(5), {{PORT_OK, kAll}})), RESULT_OK, 10,
                     {{0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 10},
                      {2, 8}, {2, 8}, {2, 8}, {2, 8}, {2, 8}, {2, 8}}, 10},
        TransmitCase{"FailingWriteEndsAtOnce", PORT_OK, {{PORT_OK, 4}, {PORT_ERR_IO, 2}}, ERR_PRINTER, 0,
                     {{0, 10}, {4, 6}}, 0},
        TransmitCase{"NoMemoryInPort", PORT_OK, {{PORT_ERR_NO_MEMORY, 0}}, ERR_NO_MEMORY, 0, {{0, 10}}, 0},
        TransmitCase{"NotOpen", PORT_OK, {{PORT_ERR_NOT_OPEN, 0}}, ERR_PORT_60, 0, {{0, 10}}, 0},
        TransmitCase{"InUseEndsAtOnce", PORT_OK, {{PORT_ERR_IN_USE, 0}, {PORT_OK, kAll}}, ERR_PORT_71, 0, {{0, 10}},
                     0},
        TransmitCase{"TookNothingCountsAsStall", PORT_OK, {{PORT_OK, 0}, {PORT_OK, kAll}}, RESULT_OK, 10,
                     {{0, 10}, {0, 10}}, 1},
        TransmitCase{"TakingNothingForeverFails", PORT_OK, std::vector<ScriptedPort::WriteStep>(6, {PORT_OK, 0}),
                     ERR_PRINTER, 0, {{0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 10}}, 5},
        TransmitCase{"OverReportedCountIsAllTaken", PORT_OK, {{PORT_OK, 4}, {PORT_OK, 50}}, RESULT_OK, 10,
                     {{0, 10}, {4, 6}}, 0}),
    [](const ::testing::TestParamInfo<TransmitCase>& info) { return std::string(info.param.name); });

}  // namespace

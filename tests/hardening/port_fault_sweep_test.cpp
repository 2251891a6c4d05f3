// For every export and every port call it makes, each failing status at that
// call: the translated result, no progress after the failure, nothing leaked.
#include <gtest/gtest.h>

#include <string>

#include "counting_allocator.h"
#include "export_cases.h"
#include "static_printer_port.h"

namespace {

using autocut_test::Allocations;
using autocut_test::ExportCase;
using autocut_test::kExportCases;
using autocut_test::StaticPrinterPort;
using Op = StaticPrinterPort::Op;

struct Reports {
    size_t count = 0;
    int32_t values[64] = {};
};

int32_t AUTOCUT_CALL Record(int32_t percent, void* context) {
    Reports* reports = static_cast<Reports*>(context);
    if (reports->count < 64) reports->values[reports->count] = percent;
    ++reports->count;
    return 0;
}

// What the port's statuses mean to the engine, written out again here.
ResultCode Translated(PortStatus status) {
    switch (status) {
        case 0x80000001u: case 0x80000002u: return ERR_PORT_60;
        case 0x80000003u: return ERR_NO_RESPONSE;
        case 0x80000004u: return ERR_NO_MEMORY;
        case 0x80000005u: case 0x80000006u: case 0x80000007u: case 0x80000008u: case 0x80000009u:
        case 0x8000000Au: return ERR_PRINTER;
        case 0x8000000Bu: return ERR_PORT_71;
        case 0x8000000Cu: return ERR_PORT_5000;
        default: return ERR_UNKNOWN;
    }
}

// The result when this one call fails: ClearInput's result is ignored, a
// stalled write is written again, a read that found nothing or more to come
// is read again; anything else ends the step with its translation.
ResultCode Expected(Op op, PortStatus status) {
    if (op == Op::ClearInput) return RESULT_OK;
    if (op == Op::Write && status == PORT_STALLED) return RESULT_OK;
    if (op == Op::Read && (status == PORT_NO_DATA || status == PORT_MORE_DATA)) return RESULT_OK;
    return Translated(status);
}

const char* OpName(Op op) {
    const char* names[] = {"Read", "Write", "QueryState", "ClearInput"};
    return names[static_cast<int>(op)];
}

class PortFaultSweep : public ::testing::TestWithParam<ExportCase> {};

TEST_P(PortFaultSweep, EveryStatusAtEveryCall) {
    const ExportCase& c = GetParam();

    // The clean run: how many calls, and which reports.
    StaticPrinterPort clean;
    Reports cleanReports;
    EngineHandle engine = Initialize(&clean);
    ASSERT_EQ(RegisterCallback(engine, Record, &cleanReports), RESULT_OK);
    ASSERT_EQ(c.call(engine), RESULT_OK);
    Finalize(&engine);
    const long calls = clean.Calls();
    ASSERT_GT(calls, 0);

    for (long call = 0; call < calls; ++call) {
        for (PortStatus status = 0x80000000u; status <= 0x8000000Eu; ++status) {
            const long before = Allocations::Live();
            StaticPrinterPort port;
            Reports reports;
            port.FailCall(call, status);
            port.CountReportsIn(&reports.count);
            engine = Initialize(&port);
            ASSERT_EQ(RegisterCallback(engine, Record, &reports), RESULT_OK);
            const ResultCode result = c.call(engine);
            Finalize(&engine);
            const long leaked = Allocations::Live() - before;

            const Op op = port.OpOf(call);
            const std::string where = std::string(c.name) + ": " + OpName(op) + " (call " + std::to_string(call) +
                                      ") returning " + std::to_string(status - 0x80000000u);
            EXPECT_EQ(result, Expected(op, status)) << where;
            EXPECT_EQ(leaked, 0) << where;
            if (result == RESULT_OK || c.carriesOn) {
                ASSERT_EQ(reports.count, cleanReports.count) << where;
            } else {
                EXPECT_EQ(reports.count, port.ReportsBeforeFailure()) << where << ": progress after the failure";
                EXPECT_LT(reports.count, cleanReports.count) << where;
            }
            for (size_t i = 0; i < reports.count && i < 64; ++i) {
                EXPECT_EQ(reports.values[i], cleanReports.values[i]) << where << ", report " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, PortFaultSweep, ::testing::ValuesIn(kExportCases),
                         [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

}  // namespace

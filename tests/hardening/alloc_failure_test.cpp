// Every allocation of every export failed in turn, once and for good, until
// the export completes without reaching the failure.
#include <gtest/gtest.h>

#include "counting_allocator.h"
#include "export_cases.h"
#include "static_printer_port.h"

namespace {

using autocut_test::Allocations;
using autocut_test::ExportCase;
using autocut_test::kExportCases;
using autocut_test::StaticPrinterPort;

class AllocationFailure : public ::testing::TestWithParam<ExportCase> {};

TEST_P(AllocationFailure, EveryAllocationFailsCleanly) {
    const ExportCase& c = GetParam();
    for (bool forGood : {false, true}) {
        long reached = 0;
        for (long n = 0;; ++n) {
            const long before = Allocations::Live();
            StaticPrinterPort port;
            EngineHandle engine = Initialize(&port);
            ASSERT_NE(engine, nullptr);

            Allocations::FailAfter(n, forGood);
            const ResultCode result = c.call(engine);
            Allocations::Disarm();
            const bool failed = Allocations::Failed();

            if (!failed) {
                Finalize(&engine);
                EXPECT_EQ(Allocations::Live(), before) << c.name;
                EXPECT_EQ(result, RESULT_OK) << c.name;
                reached = n;
                break;
            }
            const ResultCode again = c.call(engine);
            Finalize(&engine);
            const long leaked = Allocations::Live() - before;
            EXPECT_EQ(result, ERR_NO_MEMORY) << c.name << ": allocation " << n << (forGood ? " for good" : " once");
            EXPECT_EQ(again, RESULT_OK) << c.name << ": the same engine works again once memory is back";
            EXPECT_EQ(leaked, 0) << c.name << ": allocation " << n << " leaked";
            ASSERT_LT(n, 1000) << "the export never completes";
        }
        EXPECT_GT(reached, 0) << c.name << " allocates nothing?";
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, AllocationFailure, ::testing::ValuesIn(kExportCases),
                         [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

TEST(AllocationFailure, InitializeGivesANullHandle) {
    const long before = Allocations::Live();
    StaticPrinterPort port;
    Allocations::FailAfter(0, false);
    EngineHandle engine = Initialize(&port);
    Allocations::Disarm();
    EXPECT_TRUE(Allocations::Failed());
    EXPECT_EQ(engine, nullptr);
    EXPECT_EQ(Allocations::Live(), before);
    EXPECT_EQ(port.Calls(), 0);
}

}  // namespace

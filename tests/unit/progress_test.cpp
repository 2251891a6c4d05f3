#include <gtest/gtest.h>

#include <vector>

#include "engine/base_engine.h"

namespace {

struct Report {
    int32_t percent;
    void* context;
};

std::vector<Report> g_reports;
int g_secondCalls = 0;

int32_t AUTOCUT_CALL Record(int32_t percent, void* context) {
    g_reports.push_back({percent, context});
    return 7;
}

int32_t AUTOCUT_CALL CountSecond(int32_t, void*) {
    ++g_secondCalls;
    return 0;
}

// Exposes the report step so the registration rules can be checked directly.
class ReportingEngine : public autocut::CBaseEngine {
public:
    ReportingEngine() : CBaseEngine(nullptr) {}
    using CBaseEngine::ReportProgress;
};

class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        g_reports.clear();
        g_secondCalls = 0;
    }
    ReportingEngine engine;
    int contextA = 0;
    int contextB = 0;
};

TEST_F(Progress, NothingIsReportedWithoutCallback) {
    engine.ReportProgress(10);
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(Progress, ReportsCarryPercentAndContext) {
    ASSERT_EQ(engine.RegisterCallback(Record, &contextA), RESULT_OK);
    engine.ReportProgress(0);
    engine.ReportProgress(100);
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[0].percent, 0);
    EXPECT_EQ(g_reports[1].percent, 100);
    EXPECT_EQ(g_reports[0].context, &contextA);
}

TEST_F(Progress, RefusedRegistrationKeepsTheEarlierOne) {
    ASSERT_EQ(engine.RegisterCallback(Record, &contextA), RESULT_OK);
    EXPECT_EQ(engine.RegisterCallback(CountSecond, nullptr), ERR_PARAM);
    EXPECT_EQ(engine.RegisterCallback(nullptr, &contextB), ERR_PARAM);
    engine.ReportProgress(50);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].context, &contextA);
    EXPECT_EQ(g_secondCalls, 0);
}

TEST_F(Progress, SecondRegistrationReplacesTheFirst) {
    ASSERT_EQ(engine.RegisterCallback(Record, &contextA), RESULT_OK);
    ASSERT_EQ(engine.RegisterCallback(CountSecond, &contextB), RESULT_OK);
    engine.ReportProgress(30);
    EXPECT_TRUE(g_reports.empty());
    EXPECT_EQ(g_secondCalls, 1);
}

TEST_F(Progress, UnregisterStopsReportsAndRegisterBringsThemBack) {
    ASSERT_EQ(engine.RegisterCallback(Record, &contextA), RESULT_OK);
    engine.UnregisterCallback();
    engine.ReportProgress(10);
    EXPECT_TRUE(g_reports.empty());
    ASSERT_EQ(engine.RegisterCallback(Record, &contextB), RESULT_OK);
    engine.ReportProgress(80);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].context, &contextB);
}

}  // namespace

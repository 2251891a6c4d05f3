// Documents applied through ApplyConfigurationDocument, each checked by what
// the virtual printer carried out and holds afterwards; dry runs; the stop
// and the progress.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "autocut/result_names.h"
#include "library_fixture.h"

namespace {

using autocut_test::ApplyCase;
using autocut_test::ApplyCases;
using autocut_test::CallOutput;
using autocut_test::ChangingCommands;
using autocut_test::ConfigLibraryTest;
using autocut_test::Document;
using autocut_test::kLogos;
using autocut_test::State;
using nlohmann::ordered_json;

using ApplyTest = ConfigLibraryTest;

// The same cases autocutctl's planner runs: only what differs is written,
// the logos the write of setting 100 clears are written back, and a document
// equal to the printer writes nothing.
TEST_F(ApplyTest, WritesOnlyWhatDiffersAndReadsBack) {
    for (const ApplyCase& c : ApplyCases()) {
        Start(c.start);
        const CallOutput out = Apply(Document(c.document));
        EXPECT_EQ(out.result, RESULT_OK) << c.name << ": " << out.text;
        EXPECT_EQ(ChangingCommands(log), c.writes) << c.name;
        EXPECT_TRUE(Held() == State(c.final)) << c.name;
        EXPECT_FALSE(printer.InSettingMode()) << c.name;
        const ordered_json j = out.Json();
        EXPECT_EQ(j.at("outcome"), c.writes.empty() ? "unchanged" : "changed") << c.name;
        EXPECT_EQ(j.at("result"), "RESULT_OK") << c.name;
        EXPECT_EQ(j.at("unmet"), ordered_json::array()) << c.name;
        EXPECT_EQ(j.at("configuration"), Whole(c.final)) << c.name;
        EXPECT_FALSE(j.contains("port")) << c.name << ": the host's own port has no address here";
    }
}

TEST_F(ApplyTest, ADryRunPlansAndWritesNothing) {
    const std::string start = "\"cutSetting\": 3, " + kLogos;
    Start(start);
    const CallOutput out = Apply(Document(R"("cutSetting": 258, "extended41": true)"), AUTOCUT_APPLY_DRY_RUN);
    EXPECT_EQ(out.result, RESULT_OK);
    EXPECT_EQ(ChangingCommands(log), std::vector<std::string>{});
    EXPECT_TRUE(Held() == State(start));
    const ordered_json j = out.Json();
    EXPECT_EQ(j.at("outcome"), "planned");
    ASSERT_EQ(j.at("plan").size(), 2u);
    EXPECT_EQ(j.at("plan")[0].at("operation"), "SetCloserToAutoCutSetting");
    EXPECT_EQ(j.at("plan")[1].at("operation"), "SetPaperCutPrintLogoSetting");
    EXPECT_EQ(j.at("unmet"), (ordered_json{"cutSetting", "extended41"}));
    EXPECT_EQ(j.at("configuration"), Whole(start));
}

// A document the printer cannot take, a printer that refuses, and one that
// takes every write but holds otherwise: each result with its outcome.
TEST_F(ApplyTest, EveryFailureComesWithItsOutcome) {
    const struct {
        const char* name;
        std::string start, document;
        std::function<void()> spoil;  // what goes wrong with the printer
        ResultCode result;
        const char* message;
        std::vector<std::string> unmet;
    } cases[] = {
        {"not applicable",
         R"("cutSetting": 3)",
         R"("top": {"alignment": 1})",
         nullptr,
         ERR_NOT_APPLICABLE,
         "top: the printer has no top logo: give keyCode1 and keyCode2 to set one",
         {"top"}},
        {"setting mode refused",
         R"("cutSetting": 3)",
         R"("cutSetting": 7)",
         [this] { printer.SetRefuseSettingMode(true); },
         ERR_PRINTER,
         "the printer refused, did not acknowledge setting mode, or kept stalling",
         {"cutSetting"}},
        {"not confirmed",
         kLogos,
         R"("top": {"alignment": 0}, "extended41": true)",
         [this] {
             printer.SetLogger([this](const std::string& line) {
                 log.push_back(line);
                 if (line.rfind("set top logo", 0) == 0) printer.MutableState().top = {};
             });
         },
         ERR_NOT_CONFIRMED,
         "not confirmed: every write was taken, but the printer reads back otherwise in top",
         {"top"}},
    };
    for (const auto& c : cases) {
        Start(c.start);
        if (c.spoil) c.spoil();
        const CallOutput out = Apply(Document(c.document));
        EXPECT_EQ(out.result, c.result) << c.name << ": " << out.text;
        const ordered_json j = out.Json();
        EXPECT_EQ(j.at("outcome"), "failed") << c.name;
        EXPECT_EQ(j.at("result"), AutocutResultName(c.result)) << c.name;
        EXPECT_EQ(j.at("code"), c.result) << c.name;
        EXPECT_EQ(j.at("message"), c.message) << c.name;
        EXPECT_EQ(j.at("unmet"), ordered_json(c.unmet)) << c.name;
        EXPECT_TRUE(j.contains("configuration")) << c.name << ": read before, or read back";
        EXPECT_FALSE(j.contains("detail")) << c.name << ": a host's own port gives no account of its own";
        EXPECT_FALSE(printer.InSettingMode()) << c.name;
        printer.SetRefuseSettingMode(false);
        SetUp();
    }
}

// The host's stop, set from its progress callback, once the first write is
// under way.
struct Stopper {
    volatile int32_t stop = 0;
    std::vector<int32_t> told;
};

int32_t AUTOCUT_CALL StopOnceStarted(int32_t percent, void* context) {
    Stopper& s = *static_cast<Stopper*>(context);
    s.told.push_back(percent);
    if (percent > 0) s.stop = 1;
    return 0;
}

int32_t AUTOCUT_CALL Record(int32_t percent, void* context) {
    static_cast<Stopper*>(context)->told.push_back(percent);
    return 0;
}

void ExpectRisingFrom0To100(const std::vector<int32_t>& told, const char* name) {
    ASSERT_GE(told.size(), 2u) << name;
    EXPECT_EQ(told.front(), 0) << name;
    EXPECT_EQ(told.back(), 100) << name;
    EXPECT_EQ(std::count(told.begin(), told.end(), 100), 1) << name << ": 100 once";
    for (size_t i = 1; i < told.size(); ++i) EXPECT_LT(told[i - 1], told[i]) << name << " at " << i;
}

TEST_F(ApplyTest, AStopEndsThePlanBetweenUnitsOnly) {
    const struct {
        const char* name;
        std::string start, document;
        ResultCode result;
        const char* outcome;
        std::string held;  // the fields of the whole state afterwards
    } cases[] = {
        // One unit: the write of setting 100 clears the logos and the next
        // step writes them back, so the stop waits for both.
        {"one unit", "\"cutSetting\": 3, " + kLogos, R"("cutSetting": 258)", RESULT_OK, "changed",
         "\"cutSetting\": 258, " + kLogos},
        // Two units: setting 100, then the item; the second is not started.
        {"two units", R"("cutSetting": 3)", R"("cutSetting": 258, "extended41": true)", ERR_INTERRUPTED, "interrupted",
         R"("cutSetting": 258)"},
    };
    for (const auto& c : cases) {
        Start(c.start);
        Stopper s;
        const CallOutput out =
            Apply(Document(c.document), 0, AUTOCUT_CONFIG_OUTPUT_CAPACITY, StopOnceStarted, &s, &s.stop);
        EXPECT_EQ(out.result, c.result) << c.name << ": " << out.text;
        EXPECT_TRUE(Held() == State(c.held)) << c.name;
        EXPECT_FALSE(printer.InSettingMode()) << c.name;
        const ordered_json j = out.Json();
        EXPECT_EQ(j.at("outcome"), c.outcome) << c.name;
        EXPECT_EQ(j.at("code"), c.result) << c.name;
        EXPECT_EQ(j.at("configuration"), Whole(c.held)) << c.name << ": read back";
        ExpectRisingFrom0To100(s.told, c.name);
    }
    const ordered_json j = Apply(Document(R"("cutSetting": 3)")).Json();  // back to the start of "two units"
    EXPECT_EQ(j.at("outcome"), "changed");
}

TEST_F(ApplyTest, AStopSetBeforehandSendsNoWrite) {
    Start(R"("cutSetting": 3)");
    volatile int32_t stop = 1;
    const CallOutput out =
        Apply(Document(R"("cutSetting": 4)"), 0, AUTOCUT_CONFIG_OUTPUT_CAPACITY, nullptr, nullptr, &stop);
    EXPECT_EQ(out.result, ERR_INTERRUPTED);
    EXPECT_EQ(out.Json().at("message"), "stopped before the first write: nothing was sent");
    EXPECT_EQ(ChangingCommands(log), std::vector<std::string>{});
}

// 0 and 100 alone for what runs no plan, and never a value twice.
TEST_F(ApplyTest, ProgressGoesFrom0To100WhateverThePlan) {
    const struct {
        const char* name;
        std::string document;
        uint32_t flags;
    } cases[] = {
        {"a plan of two units", R"("cutSetting": 258, "extended41": true)", 0},
        {"an empty plan", R"("cutSetting": 3)", 0},
        {"a dry run", R"("cutSetting": 5)", AUTOCUT_APPLY_DRY_RUN},
    };
    for (const auto& c : cases) {
        Start(R"("cutSetting": 3)");
        Stopper s;
        EXPECT_EQ(Apply(Document(c.document), c.flags, AUTOCUT_CONFIG_OUTPUT_CAPACITY, Record, &s).result, RESULT_OK)
            << c.name;
        ExpectRisingFrom0To100(s.told, c.name);
        if (c.flags != 0 || std::string(c.name) == "an empty plan") {
            EXPECT_EQ(s.told, (std::vector<int32_t>{0, 100})) << c.name;
        }
    }
}

}  // namespace

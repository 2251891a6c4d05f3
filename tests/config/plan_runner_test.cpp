// Plans run through the shipped library against the virtual printer: the
// writes the printer receives, what it holds after, and what a failure or an
// interruption in the middle reports.
#include "plan_runner.h"

#include <gtest/gtest.h>

#include <atomic>

#include "config_cases.h"
#include "library_engine_test.h"
#include "printer_replies.h"
#include "simulated_port.h"
#include "virtual_printer.h"

namespace {

using autocut::config::FieldChange;
using autocut::config::MakePlan;
using autocut::config::Plan;
using autocut::config::PlanRunner;
using autocut::config::ReadConfiguration;
using autocut::config::RunReport;
using autocut::sim::SimFaults;
using autocut::sim::SimulatedPort;
using autocut::sim::VirtualPrinter;
using autocut_test::LibraryApi;
using namespace autocut_test;

// The port takes no more writes after a number of them, as a dropped
// connection; what arrived before the drop can still be read.
class DroppingPort : public SimulatedPort {
public:
    using SimulatedPort::SimulatedPort;
    int writesLeft = -1;  // -1: never drops

    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override {
        if (writesLeft == 0) {
            *count = 0;
            return PORT_ERR_CLOSED;
        }
        if (writesLeft > 0) --writesLeft;
        return SimulatedPort::Write(data, length, count, arg);
    }
};

class PlanRun : public LibraryEngineTest {
protected:
    void SetUp() override {
        LibraryEngineTest::SetUp();
        printer.SetLogger([this](const std::string& line) { log.push_back(line); });
    }
    PrinterPort* EnginePort() override { return &port; }

    // Puts the printer in the state the fields describe, reads it as a host
    // does and plans the document; the log then starts empty.
    Plan Prepare(const std::string& start, const std::string& document) {
        std::string error;
        EXPECT_TRUE(
            printer.LoadStateText("{\"schema\": 1, \"configuration\": " + Document(start) + "}", "start", &error))
            << error;
        Configuration current;
        EXPECT_EQ(ReadConfiguration(api, handle, &current), RESULT_OK);
        Plan plan;
        EXPECT_TRUE(MakePlan(current, ParsedDocument(document), &plan, &error)) << error;
        log.clear();
        return plan;
    }

    // The commands that change something, as the printer logged them: not
    // the requests to transmit, nor the print-mode commands of a reset.
    std::vector<std::string> Writes() const {
        std::vector<std::string> writes;
        for (const std::string& line : log) {
            if (line.rfind("transmit ", 0) != 0 && line.rfind("print mode ", 0) != 0) writes.push_back(line);
        }
        return writes;
    }

    Configuration Held() {
        Configuration held;
        EXPECT_EQ(ReadConfiguration(api, handle, &held), RESULT_OK);
        return held;
    }

    VirtualPrinter printer;
    DroppingPort port{printer};
    std::vector<std::string> log;
    std::atomic<bool> interrupted{false};
};

const std::string kLogos = R"("top": {"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 2},
                              "bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 2})";
const std::vector<std::string> kWrite100 = {"clear top logo", "clear bottom logo", "enter setting mode"};

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

TEST_F(PlanRun, WritesOnlyWhatDiffers) {
    const struct {
        const char* name;
        std::string start, document;
        std::vector<std::string> writes;
        std::string final;  // the fields of the whole final state
    } cases[] = {
        {"setting 100 alone, logos kept", "\"cutSetting\": 3, \"extended41\": true, " + kLogos, R"("cutSetting": 258)",
         Then(kWrite100, {"set customized setting 100 = 258", "leave setting mode",
                          "set top logo 41 42 alignment 1 lines 2", "set bottom logo 20 21 alignment 2"}),
         "\"cutSetting\": 258, \"extended41\": true, " + kLogos},
        {"both logos to none, setting 100 kept",
         "\"cutSetting\": 258, " + kLogos,
         R"("top": null, "bottom": null)",
         {"clear top logo", "clear bottom logo"},
         R"("cutSetting": 258)"},
        {"one extended item",
         "\"cutSetting\": 258, " + kLogos,
         R"("extended42": true, "extended30": false)",
         {"set extended items 42=1"},
         "\"cutSetting\": 258, \"extended42\": true, " + kLogos},
        {"some fields: alignment",
         kLogos,
         R"("top": {"alignment": 2})",
         {"set top logo 41 42 alignment 2 lines 2"},
         R"("top": {"keyCode1": 65, "keyCode2": 66, "alignment": 2, "lineCount": 2},
            "bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 2})"},
        {"some fields: key codes keep alignment and lines",
         R"("top": {"keyCode1": 65, "keyCode2": 66, "alignment": 2, "lineCount": 5})",
         R"("top": {"keyCode1": 67, "keyCode2": 68})",
         {"set top logo 43 44 alignment 2 lines 5"},
         R"("top": {"keyCode1": 67, "keyCode2": 68, "alignment": 2, "lineCount": 5})"},
        {"equal to the printer",
         "\"cutSetting\": 258, \"extended43\": true, " + kLogos,
         "\"cutSetting\": 258, \"extended43\": true, " + kLogos,
         {},
         "\"cutSetting\": 258, \"extended43\": true, " + kLogos},
        {"setting 100 to 0, logos gone, an item", "\"cutSetting\": 9, " + kLogos,
         R"("cutSetting": 0, "top": null, "bottom": null, "extended40": true)",
         Then({"clear top logo", "clear bottom logo", "set extended items 40=1"},
              {"enter setting mode", "set customized setting 100 = 0", "leave setting mode"}),
         R"("extended40": true)"},
        {"disable, one logo kept", "\"cutSetting\": 9, " + kLogos, R"("cutSetting": 0, "top": null)",
         Then(kWrite100, {"set customized setting 100 = 0", "leave setting mode", "set bottom logo 20 21 alignment 2"}),
         R"("bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 2})"},
    };
    for (const auto& c : cases) {
        const Plan plan = Prepare(c.start, c.document);
        const RunReport report = PlanRunner(api, handle).Run(plan, interrupted);
        EXPECT_EQ(Writes(), c.writes) << c.name;
        EXPECT_EQ(report.outcome, c.writes.empty() ? RunReport::Outcome::Unchanged : RunReport::Outcome::Changed)
            << c.name;
        if (c.writes.empty()) {
            EXPECT_TRUE(log.empty()) << c.name << ": not even a read";
        } else {
            EXPECT_TRUE(report.heldKnown) << c.name;
            EXPECT_TRUE(report.unmet.empty()) << c.name;
            EXPECT_TRUE(report.held == State(c.final)) << c.name;
        }
        EXPECT_TRUE(Held() == State(c.final)) << c.name;
        EXPECT_FALSE(printer.InSettingMode()) << c.name;
    }
}

// One printer's configuration printed, read and applied to another in a
// different state: afterwards there is nothing left to change.
TEST_F(PlanRun, CopiesAConfigurationBetweenPrinters) {
    VirtualPrinter source;
    SimulatedPort sourcePort{source};
    EngineHandle sourceEngine = api.Initialize(&sourcePort);
    ASSERT_NE(sourceEngine, nullptr);
    std::string error;
    ASSERT_TRUE(source.LoadStateText(
        "{\"schema\": 1, \"configuration\": " + Document("\"cutSetting\": 258, \"extended41\": true, " + kLogos) + "}",
        "source", &error));
    Configuration held;
    ASSERT_EQ(ReadConfiguration(api, sourceEngine, &held), RESULT_OK);
    api.Finalize(&sourceEngine);
    const std::string text = ConfigurationDocument::Text(held);

    ConfigurationDocument document;
    ASSERT_TRUE(ConfigurationDocument::Parse(text, "copied.json", &document, &error)) << error;
    Plan plan = Prepare(R"("cutSetting": 3, "top": {"keyCode1": 9, "keyCode2": 9}, "extended30": true)", "");
    ASSERT_TRUE(MakePlan(plan.current, document, &plan, &error)) << error;
    EXPECT_EQ(PlanRunner(api, handle).Run(plan, interrupted).outcome, RunReport::Outcome::Changed);

    ASSERT_TRUE(MakePlan(Held(), document, &plan, &error)) << error;
    EXPECT_TRUE(plan.Empty());
    EXPECT_TRUE(printer.State() == source.State());
}

TEST_F(PlanRun, ABottomLineCountIsRefusedBeforeAnythingIsSent) {
    Prepare(kLogos, "");
    ConfigurationDocument document;
    std::string error;
    EXPECT_FALSE(
        ConfigurationDocument::Parse(Document(R"("bottom": {"lineCount": 4})"), "desired.json", &document, &error));
    EXPECT_EQ(error, "desired.json: bottom.lineCount: must be 0, not 4: the printer does not keep a bottom line count");
    EXPECT_TRUE(log.empty());
}

TEST_F(PlanRun, NoAcknowledgementReportsTheLogosAlreadyCleared) {
    const Plan plan = Prepare("\"cutSetting\": 3, " + kLogos, R"("cutSetting": 258)");
    SimFaults faults;
    faults.noAcknowledgement = true;
    port.SetFaults(faults);
    const RunReport report = PlanRunner(api, handle).Run(plan, interrupted);
    EXPECT_EQ(report.outcome, RunReport::Outcome::Failed);
    EXPECT_EQ(report.failedStep, 0u);
    EXPECT_EQ(report.stepsRun, 0u);
    EXPECT_EQ(report.result, ERR_PRINTER);
    ASSERT_TRUE(report.heldKnown);
    ASSERT_EQ(report.changed.size(), 2u);
    EXPECT_EQ(report.changed[0].field, "top");
    EXPECT_TRUE(report.changed[0].to.is_null());
    EXPECT_EQ(report.changed[1].field, "bottom");
    EXPECT_TRUE(report.changed[1].to.is_null());
    ASSERT_EQ(report.unmet.size(), 3u);
    EXPECT_EQ(report.unmet[0], (FieldChange{"cutSetting", 3, 258}));
    EXPECT_FALSE(report.mayBeInSettingMode);
    EXPECT_FALSE(printer.InSettingMode());
}

// A printer that stops answering: what was changed cannot be read back and
// is not guessed, and a plan whose every step ran is still not a success.
TEST_F(PlanRun, SilenceLeavesTheChangesUnknown) {
    const struct {
        const char* name;
        uint32_t silentAfter;  // commands: a write of setting 100 starts with 4 + 1 + 1 + 4, then the enter
        size_t stepsRun;
        bool may;  // an unanswered enter may have put the printer in setting mode
    } cases[] = {
        {"the enter goes unanswered", 10, 0, true},
        {"only the read back goes unanswered", 11, 2, false},
    };
    for (const auto& c : cases) {
        const Plan plan = Prepare("\"cutSetting\": 3, " + kLogos, R"("cutSetting": 258)");
        SimFaults faults;
        faults.silentAfter = c.silentAfter;
        port.SetFaults(faults);
        const RunReport report = PlanRunner(api, handle).Run(plan, interrupted);
        EXPECT_EQ(report.outcome, RunReport::Outcome::Failed) << c.name;
        EXPECT_EQ(report.stepsRun, c.stepsRun) << c.name;
        EXPECT_EQ(report.result, ERR_NO_RESPONSE) << c.name;
        EXPECT_FALSE(report.heldKnown) << c.name;
        EXPECT_EQ(report.readResult, ERR_NO_RESPONSE) << c.name;
        EXPECT_TRUE(report.changed.empty()) << c.name;
        EXPECT_EQ(report.mayBeInSettingMode, c.may) << c.name;
        EXPECT_FALSE(printer.InSettingMode()) << c.name << ": the exit command was carried out";
        port.SetFaults({});
    }
}

// A connection that drops inside the write of setting 100: once the enter
// command may have reached the printer and until the exit command was sent,
// the printer may be left in setting mode.
TEST_F(PlanRun, ADroppedConnectionSaysWhetherSettingModeMayRemain) {
    const struct {
        const char* name;
        int writes;  // that get through: reset, clear top, clear bottom, reset, enter, value, exit, then the logos
        size_t failedStep;
        bool may;
        bool inSettingMode;
    } cases[] = {
        {"before the transaction", 3, 0, false, false},
        {"at the enter command", 4, 0, true, false},
        {"at the value, after the acknowledgement", 5, 0, true, true},
        {"at the exit command", 6, 0, true, true},
        {"at the logos after it", 7, 1, false, false},
    };
    for (const auto& c : cases) {
        const Plan plan = Prepare("\"cutSetting\": 3, " + kLogos, R"("cutSetting": 258)");
        port.writesLeft = c.writes;
        const RunReport report = PlanRunner(api, handle).Run(plan, interrupted);
        EXPECT_EQ(report.outcome, RunReport::Outcome::Failed) << c.name;
        EXPECT_EQ(report.result, ERR_PORT_5000) << c.name;
        EXPECT_EQ(report.failedStep, c.failedStep) << c.name;
        EXPECT_EQ(report.stepsRun, c.failedStep) << c.name;
        EXPECT_FALSE(report.heldKnown) << c.name;
        EXPECT_EQ(report.readResult, ERR_PORT_5000) << c.name;
        EXPECT_EQ(report.mayBeInSettingMode, c.may) << c.name;
        EXPECT_EQ(printer.InSettingMode(), c.inSettingMode) << c.name;
        port.writesLeft = -1;
        printer.Consume(wire::kExit);  // out of setting mode for the next case
    }
}

TEST_F(PlanRun, AnInterruptionLetsTheRunningWriteFinish) {
    const Plan plan = Prepare("\"cutSetting\": 3, " + kLogos, R"("cutSetting": 258)");
    bool inTransaction = false;
    const RunReport report = PlanRunner(api, handle).Run(plan, interrupted, [&](size_t step, int32_t percent) {
        if (step == 0 && percent == 30) {
            inTransaction = printer.InSettingMode();
            interrupted = true;  // as a signal handler would, in the middle of the transaction
        }
    });
    EXPECT_TRUE(inTransaction);
    EXPECT_EQ(report.outcome, RunReport::Outcome::Interrupted);
    EXPECT_EQ(report.stepsRun, 1u);
    EXPECT_FALSE(report.failedStep.has_value());
    EXPECT_FALSE(report.mayBeInSettingMode);
    EXPECT_FALSE(printer.InSettingMode());
    EXPECT_EQ(Writes(), Then(kWrite100, {"set customized setting 100 = 258", "leave setting mode"}));
    ASSERT_TRUE(report.heldKnown);
    ASSERT_EQ(report.changed.size(), 3u);
    EXPECT_EQ(report.changed[0], (FieldChange{"cutSetting", 3, 258}));
    EXPECT_EQ(report.unmet.size(), 2u) << "the logos are still to be written again";
}

TEST_F(PlanRun, AnInterruptionBeforeTheFirstStepSendsNothing) {
    const Plan plan = Prepare("", R"("cutSetting": 5)");
    interrupted = true;
    const RunReport report = PlanRunner(api, handle).Run(plan, interrupted);
    EXPECT_EQ(report.outcome, RunReport::Outcome::Interrupted);
    EXPECT_EQ(report.stepsRun, 0u);
    EXPECT_TRUE(report.heldKnown);
    EXPECT_TRUE(report.changed.empty());
    EXPECT_TRUE(log.empty());
}

// The printer drops the second write's logo: the read back tells.
TEST_F(PlanRun, AReadBackThatDiffersIsAFailure) {
    const Plan plan = Prepare(kLogos, R"("top": {"alignment": 0}, "extended41": true)");
    printer.SetLogger([this](const std::string& line) {
        log.push_back(line);
        if (line.rfind("set top logo", 0) == 0) printer.MutableState().top = {};
    });
    const RunReport report = PlanRunner(api, handle).Run(plan, interrupted);
    EXPECT_EQ(report.outcome, RunReport::Outcome::Failed);
    EXPECT_EQ(report.result, RESULT_OK) << "every export succeeded";
    EXPECT_EQ(report.stepsRun, 1u);
    ASSERT_EQ(report.unmet.size(), 1u);
    EXPECT_EQ(report.unmet[0].field, "top");
}

}  // namespace

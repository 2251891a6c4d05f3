// Plans run through the shipped library against the virtual printer: the
// writes the printer receives, what it holds after, and what a failure or an
// interruption in the middle reports.
#include "plan_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>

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
// connection; what arrived before the drop can still be read. Or it refuses
// one write, counted from 0, and takes the others.
class DroppingPort : public SimulatedPort {
public:
    using SimulatedPort::SimulatedPort;
    int writesLeft = -1;  // -1: never drops
    int refuseWrite = -1;  // -1: refuses none
    int written = 0;

    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override {
        if (writesLeft == 0) {
            *count = 0;
            return PORT_ERR_CLOSED;
        }
        if (writesLeft > 0) --writesLeft;
        if (written++ == refuseWrite) {
            *count = 0;
            return PORT_ERR_IO;
        }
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

    // The commands that change something, as the printer logged them.
    std::vector<std::string> Writes() const { return ChangingCommands(log); }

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

std::vector<std::string> Names(const std::vector<FieldChange>& changes) {
    std::vector<std::string> names;
    for (const FieldChange& change : changes) names.push_back(change.field);
    return names;
}

using Names_ = std::vector<std::string>;

TEST_F(PlanRun, WritesOnlyWhatDiffers) {
    for (const ApplyCase& c : ApplyCases()) {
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

// Setting 100 from 3 to 258 on a printer with both logos: one unit of two
// steps (the logos cleared by the first are written back by the second).
// On a printer without logos, with item 41 too: two units of one step.
const std::string kOneUnitStart = "\"cutSetting\": 3, " + kLogos;
const std::string kOneUnitDocument = R"("cutSetting": 258)";
const std::string kTwoUnitsStart = R"("cutSetting": 3)";
const std::string kTwoUnitsDocument = R"("cutSetting": 258, "extended41": true)";

// A stop asked for in the middle of a step (in the middle of the first
// step's setting-mode transaction, or as the second step starts), as a
// signal handler would: the first stop lets the unit finish, a stop at once
// ends the run before the next step and reads nothing back.
TEST_F(PlanRun, AStopEndsTheRunBetweenUnitsOrAtOnce) {
    const struct {
        const char* name;
        std::string start, document;
        size_t step;
        int32_t percent;  // when the stop is asked for
        bool atOnce;
        RunReport::Outcome outcome;
        size_t stepsRun;
        bool readBack;
        Names_ changed, unmet, cleared, atRisk;
        std::string held;  // the fields of what the printer holds after
    } cases[] = {
        {"first stop inside a unit: it finishes", kOneUnitStart, kOneUnitDocument, 0, 30, false,
         RunReport::Outcome::Changed, 2, true, {"cutSetting"}, {}, {}, {}, "\"cutSetting\": 258, " + kLogos},
        {"first stop in the first of two units", kTwoUnitsStart, kTwoUnitsDocument, 0, 30, false,
         RunReport::Outcome::Interrupted, 1, true, {"cutSetting"}, {"extended41"}, {}, {}, R"("cutSetting": 258)"},
        {"first stop in the last unit", kTwoUnitsStart, kTwoUnitsDocument, 1, 0, false, RunReport::Outcome::Changed, 2,
         true, {"cutSetting", "extended41"}, {}, {}, {}, kTwoUnitsDocument},
        {"stop at once inside a unit", kOneUnitStart, kOneUnitDocument, 0, 30, true, RunReport::Outcome::Interrupted,
         1, false, {}, {"cutSetting"}, {"top", "bottom"}, {"cutSetting", "top", "bottom"}, R"("cutSetting": 258)"},
        {"stop at once in the first of two units", kTwoUnitsStart, kTwoUnitsDocument, 0, 30, true,
         RunReport::Outcome::Interrupted, 1, false, {}, {"cutSetting", "extended41"}, {}, {"cutSetting"},
         R"("cutSetting": 258)"},
        // The virtual printer's port never ends a wait: the read back goes through.
        {"stop at once in the last step", kOneUnitStart, kOneUnitDocument, 1, 0, true, RunReport::Outcome::Changed, 2,
         true, {"cutSetting"}, {}, {}, {}, "\"cutSetting\": 258, " + kLogos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Plan plan = Prepare(c.start, c.document);
        std::atomic<bool> atOnce{false};
        const RunReport report = PlanRunner(api, handle).Run(
            plan, {interrupted, atOnce}, [&](size_t step, int32_t percent) {
                if (step == c.step && percent == c.percent) (c.atOnce ? atOnce : interrupted) = true;
            });
        EXPECT_EQ(report.outcome, c.outcome);
        EXPECT_EQ(report.stepsRun, c.stepsRun);
        EXPECT_FALSE(report.failedStep.has_value());
        EXPECT_EQ(report.stoppedAtOnce, !c.readBack);
        EXPECT_EQ(report.heldKnown, c.readBack);
        EXPECT_EQ(Names(report.changed), c.changed);
        EXPECT_EQ(Names(report.unmet), c.unmet);
        EXPECT_EQ(Names(report.cleared), c.cleared);
        EXPECT_EQ(report.atRisk, c.atRisk);
        EXPECT_FALSE(report.mayBeInSettingMode);
        EXPECT_FALSE(printer.InSettingMode()) << "an export always runs to its end";
        const bool readAfterWrites =
            std::find_if(log.begin(), log.end(), [](const std::string& line) {
                return line.rfind("transmit ", 0) == 0;
            }) != log.end();
        EXPECT_EQ(readAfterWrites, c.readBack);
        EXPECT_TRUE(Held() == State(c.held));
        interrupted = false;
    }
}

TEST_F(PlanRun, AStopBeforeTheFirstStepSendsNothing) {
    for (const bool atOnce : {false, true}) {
        const Plan plan = Prepare(kLogos, R"("cutSetting": 5, "extended43": true)");
        std::atomic<bool> first{true};
        std::atomic<bool> second{atOnce};
        const RunReport report = PlanRunner(api, handle).Run(plan, {first, second});
        EXPECT_EQ(report.outcome, RunReport::Outcome::Interrupted);
        EXPECT_EQ(report.stepsRun, 0u);
        EXPECT_FALSE(report.stoppedAtOnce) << "nothing was sent: what the printer holds is known";
        EXPECT_TRUE(report.heldKnown);
        EXPECT_TRUE(report.changed.empty());
        EXPECT_EQ(Names(report.unmet), (Names_{"cutSetting", "extended43"}));
        EXPECT_TRUE(report.cleared.empty());
        EXPECT_TRUE(log.empty());
    }
}

// A unit that fails in its middle: what it had already cleared is named,
// read back where the printer still answers, else as what may be so.
TEST_F(PlanRun, AFailureInsideAUnitNamesWhatItLeftCleared) {
    const struct {
        const char* name;
        bool noAck = false;
        int refuseWrite = -1;  // reset, clear top, clear bottom, reset, enter, value, exit, reset, top, bottom
        int writesLeft = -1;
        uint32_t silentAfter = 0;
        std::optional<size_t> failedStep;
        ResultCode result;
        bool readBack;
        Names_ cleared, atRisk;
    } cases[] = {
        {"no acknowledgement of setting mode", true, -1, -1, 0, 0, ERR_PRINTER, true, {"top", "bottom"}, {}},
        {"the top logo's write refused", false, 8, -1, 0, 1, ERR_PRINTER, true, {"top", "bottom"}, {}},
        {"the connection dropped at the logos", false, -1, 7, 0, 1, ERR_PORT_5000, false, {"top", "bottom"},
         {"cutSetting", "top", "bottom"}},
        {"silent for the read back only", false, -1, -1, 11, std::nullopt, ERR_NO_RESPONSE, false, {},
         {"cutSetting", "top", "bottom"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Plan plan = Prepare(kOneUnitStart, kOneUnitDocument);
        SimFaults faults;
        faults.noAcknowledgement = c.noAck;
        faults.silentAfter = c.silentAfter;
        port.SetFaults(faults);
        port.refuseWrite = c.refuseWrite;
        port.writesLeft = c.writesLeft;
        port.written = 0;
        const RunReport report = PlanRunner(api, handle).Run(plan, interrupted);
        port.SetFaults({});
        port.refuseWrite = port.writesLeft = -1;
        EXPECT_EQ(report.outcome, RunReport::Outcome::Failed);
        EXPECT_EQ(report.failedStep, c.failedStep);
        EXPECT_EQ(report.result, c.result);
        EXPECT_EQ(report.heldKnown, c.readBack);
        EXPECT_EQ(Names(report.cleared), c.cleared);
        EXPECT_EQ(report.atRisk, c.atRisk);
        if (!c.readBack) EXPECT_TRUE(report.changed.empty()) << "not guessed";
        for (const FieldChange& field : report.cleared) {
            EXPECT_EQ(field.from, field.to) << field.field << ": the logo to write back is the one it held";
            EXPECT_FALSE(field.from.is_null()) << field.field;
        }
        printer.Consume(wire::kExit);
    }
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

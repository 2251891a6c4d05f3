// What get, diff and apply print for each way a printer can end, in text
// and in JSON, and the fleet's summary line.
#include "plan_output.h"

#include <gtest/gtest.h>

#include <string>

#include "autocut/result_names.h"

#include "apply_command.h"
#include "diff_command.h"
#include "get_command.h"
#include "report_output.h"

namespace {

using autocut::tools::ApplyCommand;
using autocut::tools::ApplyFindings;
using autocut::tools::Configuration;
using autocut::tools::ConfigurationDocument;
using autocut::tools::DiffCommand;
using autocut::tools::Failure;
using autocut::tools::FieldsLeftBetween;
using autocut::tools::FleetSummary;
using autocut::tools::GetCommand;
using autocut::tools::Plan;
using autocut::tools::PlanBetween;
using autocut::tools::PrinterReport;
using autocut::tools::PrinterStatus;
using autocut::tools::RunReport;
using autocut::tools::Subcommand;
using autocut::tools::SummaryJson;
using autocut::tools::SummaryText;
using nlohmann::ordered_json;

const GetCommand kGet;
const DiffCommand kDiff;

// set-cut 258 as apply sees it: a document of setting 100 alone.
ConfigurationDocument SetCut258() {
    ConfigurationDocument document;
    document.cutSetting = 258;
    return document;
}
const ApplyCommand kApply(SetCut258());
const ApplyCommand kDryRun(SetCut258(), true);

const char* const kPort = "tcp://p:9100";

// Setting 100 at 3, a top logo AB centred with 2 lines.
Configuration Start() {
    Configuration c;
    c.cutSetting = 3;
    c.logos.top = LogoSettingValue{'A', 'B', {}, 1, 2, {}};
    return c;
}

// The same with setting 100 at 258: a plan of two writes in one unit, the
// second writing back the logo the first clears.
Configuration Desired() {
    Configuration c = Start();
    c.cutSetting = 258;
    return c;
}

// Setting 100 at 3 and no logo, to setting 100 at 258 and item 41: two
// writes, each a unit of its own.
Configuration Bare() {
    Configuration c;
    c.cutSetting = 3;
    return c;
}
Configuration BareDesired() {
    Configuration c = Bare();
    c.cutSetting = 258;
    c.logos.extended41 = 1;
    return c;
}

// The plan from Start: none for a printer already as desired, else to Desired.
Plan PlanFor(PrinterStatus status) { return PlanBetween(Start(), status == PrinterStatus::Unchanged ? Start() : Desired()); }

PrinterReport Read(PrinterStatus status) {
    PrinterReport o;
    o.port = kPort;
    o.result = RESULT_OK;
    o.status = status;
    return o;
}

// What get, diff and apply find on a printer read as Start.
PrinterReport GetRead() {
    PrinterReport o = Read(PrinterStatus::Unchanged);
    o.found = Start();
    return o;
}

PrinterReport DiffRead(PrinterStatus status) {
    PrinterReport o = Read(status);
    o.found = PlanFor(status);
    return o;
}

PrinterReport ApplyRead(PrinterStatus status) {
    PrinterReport o = Read(status);
    o.found = ApplyFindings{Start(), PlanFor(status), std::nullopt};
    return o;
}

// A plan that ran, as the runner and apply report it: `held` is what was
// read back (none: not read back, and then `atRisk` is what may have changed).
PrinterReport Ran(PrinterStatus status, const Configuration* held, std::optional<size_t> failedStep = {},
                  ResultCode result = RESULT_OK, const Plan& plan = PlanFor(PrinterStatus::Differs),
                  std::vector<std::string> atRisk = {}) {
    PrinterReport o = Read(status);
    ApplyFindings found{plan.current, plan, RunReport{}};
    RunReport& r = *found.run;
    r.failedStep = failedStep;
    r.result = result;
    r.heldKnown = held != nullptr;
    r.readResult = held ? RESULT_OK : ERR_NO_RESPONSE;
    r.atRisk = std::move(atRisk);
    o.result = failedStep ? result : r.readResult;
    if (held) {
        r.held = *held;
        r.changed = autocut::tools::DiffConfigurations(plan.current, *held);
        r.unmet = autocut::tools::DiffConfigurations(*held, plan.expected);
        r.cleared = FieldsLeftBetween(plan.current, *held, plan.expected);
    } else {
        r.unmet = autocut::tools::DiffConfigurations(plan.current, plan.expected);
        r.cleared = FieldsLeftBetween(plan.current, plan.steps[0].after, plan.expected);
    }
    o.found = found;
    return o;
}

// The same report with the run's `mayBeInSettingMode` set.
PrinterReport InSettingMode(PrinterReport o) {
    ApplyFindings found = autocut::tools::FoundIn<ApplyFindings>(o);
    found.run->mayBeInSettingMode = true;
    o.found = found;
    return o;
}

// An interrupted run, as apply tells it: stopped at once (by a second
// signal, not read back) or between units.
PrinterReport Interrupted(PrinterReport o, bool atOnce, const char* message) {
    ApplyFindings found = autocut::tools::FoundIn<ApplyFindings>(o);
    found.run->stoppedAtOnce = atOnce;
    found.run->stepsRun = 1;
    o.found = found;
    o.failure = Failure::Interrupted;
    o.message = message;
    return o;
}

// One spelling of the result names: result_names.h's, or the tool's own.
bool KnownResult(const std::string& name) {
    for (const AutocutResultInfo& row : kAutocutResults) {
        if (name == row.name) return true;
    }
    for (const Failure failure : {Failure::PortUnavailable, Failure::NotSaved, Failure::Internal,
                                  Failure::NotApplicable, Failure::NotConfirmed, Failure::NotStarted,
                                  Failure::Interrupted}) {
        if (name == autocut::tools::FailureName(failure)) return true;
    }
    return false;
}

TEST(PlanOutput, SaysHowEachPrinterEnded) {
    const Configuration desired = Desired();
    Configuration cleared = Start();
    cleared.logos.top = LogoSettingValue{};
    PrinterReport notConfirmed = Ran(PrinterStatus::Failed, &desired);
    notConfirmed.found = [&] {
        ApplyFindings found = autocut::tools::FoundIn<ApplyFindings>(notConfirmed);
        found.run->unmet = {{"top.alignment", 2, 1}};
        return found;
    }();
    notConfirmed.failure = Failure::NotConfirmed;
    const PrinterReport midway = InSettingMode(Ran(PrinterStatus::Failed, &cleared, 0, ERR_PRINTER));
    PrinterReport unreadable = Ran(PrinterStatus::Failed, nullptr, 0, ERR_NO_RESPONSE, PlanFor(PrinterStatus::Differs),
                                   {"cutSetting", "top"});
    unreadable.detail = "read: timed out";
    const PrinterReport cutShort =
        Interrupted(Ran(PrinterStatus::Interrupted, nullptr, 1, ERR_UNKNOWN, PlanFor(PrinterStatus::Differs),
                        {"cutSetting", "top"}),
                    true, "stopped at once by a second interrupt during step 2 of 2; not read back");
    Configuration firstUnit = Bare();
    firstUnit.cutSetting = 258;
    const PrinterReport betweenUnits =
        Interrupted(Ran(PrinterStatus::Interrupted, &firstUnit, {}, RESULT_OK, PlanBetween(Bare(), BareDesired())),
                    false, "stopped between two units of writes: 1 of 2 steps ran, the rest of the plan was not started");
    PrinterReport deadPort;
    deadPort.port = kPort;
    deadPort.failure = Failure::PortUnavailable;
    deadPort.message = "cannot open /dev/usb/lp9";
    PrinterReport notStarted = deadPort;
    notStarted.status = PrinterStatus::Interrupted;
    notStarted.failure = Failure::NotStarted;
    notStarted.message = "not started: the run was stopped first; nothing was sent";

    const std::string top = R"({"keyCode1":65,"keyCode2":66,"alignment":1,"lineCount":2})";
    const std::string unmet =
        "\n  still not as desired (now \u2192 desired):\n    cutSetting: 3 \u2192 258\n    top: null \u2192 " + top;
    const std::string leftCleared =
        "\n  left cleared, to be written again (before \u2192 desired):\n    top: " + top + " \u2192 " + top;
    const std::string clearedJson = R"("cleared":[{"field":"top","from":)" + top + R"(,"to":)" + top + "}]";
    // Every write outcome has every list, and nothing else follows a cause.
    const std::string nothingSent = R"("changes":[],"unmet":["cutSetting"],"cleared":[],"atRisk":[],)"
                                    R"("mayBeInSettingMode":false})";
    const struct {
        const char* name;
        const Subcommand& subcommand;
        PrinterReport report;
        std::string text;
        std::string json;  // the start of the JSON line; the whole of it when it ends with }
    } cases[] = {
        {"diff: differs", kDiff, DiffRead(PrinterStatus::Differs),
         "tcp://p:9100: differs\n  cutSetting: 3 \u2192 258",
         R"({"schema":1,"port":"tcp://p:9100","result":"RESULT_OK","code":1,"differs":true,)"
         R"("changes":[{"field":"cutSetting","current":3,"desired":258}],"plan":[{"operation":"SetCloserToAutoCutSetting",)"
         R"("changes":["cutSetting","top"],"sideEffects":["clears the top and bottom logos; the next step writes the )"
         R"(ones that stay","runs a setting-mode transaction, which resets the printer"],"settingMode":true,"unit":1},)"
         R"({"operation":"SetPaperCutPrintLogoSetting","changes":["top"],"sideEffects":[],"settingMode":false,"unit":1}]})"},
        {"diff: the same", kDiff, DiffRead(PrinterStatus::Unchanged), "tcp://p:9100: no differences",
         R"({"schema":1,"port":"tcp://p:9100","result":"RESULT_OK","code":1,"differs":false,"changes":[],"plan":[]})"},
        {"diff: no port", kDiff, deadPort, "tcp://p:9100: failed: cannot open /dev/usb/lp9 (PORT_UNAVAILABLE)",
         R"({"schema":1,"port":"tcp://p:9100","result":"PORT_UNAVAILABLE","message":"cannot open /dev/usb/lp9"})"},
        {"apply: unchanged", kApply, ApplyRead(PrinterStatus::Unchanged), "tcp://p:9100: unchanged",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"unchanged","result":"RESULT_OK","code":1,"changes":[],)"
         R"("unmet":[],"cleared":[],"atRisk":[],"mayBeInSettingMode":false,"configuration":{"schema":1,"cutSetting":3,)"
         R"("top":)" + top + ","},
        {"apply: changed", kApply, Ran(PrinterStatus::Changed, &desired),
         "tcp://p:9100: changed\n  cutSetting: 3 \u2192 258",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"changed","result":"RESULT_OK","code":1,)"
         R"("changes":[{"field":"cutSetting","from":3,"to":258}],"unmet":[],"cleared":[],"atRisk":[],)"
         R"("mayBeInSettingMode":false,"configuration":{"schema":1,"cutSetting":258,)"},
        {"apply: failed midway, a logo left cleared", kApply, midway,
         "tcp://p:9100: failed: the printer refused, did not acknowledge setting mode, or kept stalling "
         "(ERR_PRINTER, -50)\n  at step 1 of 2: SetCloserToAutoCutSetting\n  changed (read back):\n    top: " +
             top + " \u2192 null" + leftCleared + unmet + "\n  the printer may still be in setting mode",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"failed","result":"ERR_PRINTER","code":-50,"message":"the )"
         R"(printer refused, did not acknowledge setting mode, or kept stalling","changes":[{"field":"top","from":)" +
             top + R"(,"to":null}],"unmet":["cutSetting","top"],)" + clearedJson +
             R"(,"atRisk":[],"mayBeInSettingMode":true,"configuration":{"schema":1,"cutSetting":3,"top":null,)"},
        {"apply: what changed is not known", kApply, unreadable,
         "tcp://p:9100: failed: the printer sent nothing back: read: timed out (ERR_NO_RESPONSE, -64)\n"
         "  at step 1 of 2: SetCloserToAutoCutSetting\n"
         "  what was changed is not known: reading back failed (ERR_NO_RESPONSE, -64)\n"
         "  may have been changed: cutSetting, top\n"
         "  may have been left cleared, to be written again (before \u2192 desired):\n    top: " + top + " \u2192 " + top,
         R"j({"schema":1,"port":"tcp://p:9100","outcome":"failed","result":"ERR_NO_RESPONSE","code":-64,"message":"the )j"
         R"j(printer sent nothing back","detail":"read: timed out","changes":[],"unmet":["cutSetting"],)j" +
             clearedJson + R"j(,"atRisk":["cutSetting","top"],"mayBeInSettingMode":false})j"},
        {"apply: not confirmed", kApply, notConfirmed,
         "tcp://p:9100: failed: not confirmed: every write was taken, but the printer reads back otherwise in "
         "top.alignment (NOT_CONFIRMED)\n  changed (read back):\n    cutSetting: 3 \u2192 258\n"
         "  still not as desired (now \u2192 desired):\n    top.alignment: 2 \u2192 1",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"failed","result":"NOT_CONFIRMED","message":"not confirmed: )"},
        {"apply: stopped at once inside a unit", kApply, cutShort,
         "tcp://p:9100: interrupted: stopped at once by a second interrupt during step 2 of 2; not read back "
         "(INTERRUPTED)\n  at step 2 of 2: SetPaperCutPrintLogoSetting\n"
         "  what was changed is not known: not read back, as the run was stopped at once\n"
         "  may have been changed: cutSetting, top\n"
         "  may have been left cleared, to be written again (before \u2192 desired):\n    top: " + top + " \u2192 " + top,
         R"({"schema":1,"port":"tcp://p:9100","outcome":"interrupted","result":"INTERRUPTED","message":"stopped at )"
         R"(once by a second interrupt during step 2 of 2; not read back","changes":[],"unmet":["cutSetting"],)" +
             clearedJson + R"(,"atRisk":["cutSetting","top"],"mayBeInSettingMode":false})"},
        {"apply: stopped between units", kApply, betweenUnits,
         "tcp://p:9100: interrupted: stopped between two units of writes: 1 of 2 steps ran, the rest of the plan was "
         "not started (INTERRUPTED)\n  changed (read back):\n    cutSetting: 3 \u2192 258\n"
         "  still not as desired (now \u2192 desired):\n    extended41: false \u2192 true",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"interrupted","result":"INTERRUPTED","message":"stopped )"
         R"(between two units of writes: 1 of 2 steps ran, the rest of the plan was not started","changes":[{"field":)"
         R"("cutSetting","from":3,"to":258}],"unmet":["extended41"],"cleared":[],"atRisk":[],)"
         R"("mayBeInSettingMode":false,"configuration":{"schema":1,"cutSetting":258,)"},
        {"apply: not started", kApply, notStarted,
         "tcp://p:9100: interrupted: not started: the run was stopped first; nothing was sent",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"interrupted","result":"NOT_STARTED","message":"not started: )"
         R"(the run was stopped first; nothing was sent",)" + nothingSent},
        {"apply: no port", kApply, deadPort,
         "tcp://p:9100: failed: cannot open /dev/usb/lp9 (PORT_UNAVAILABLE)",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"failed","result":"PORT_UNAVAILABLE","message":"cannot open )"
         R"(/dev/usb/lp9",)" + nothingSent},
        {"apply --dry-run", kDryRun, ApplyRead(PrinterStatus::Differs),
         "tcp://p:9100: planned\n  cutSetting: 3 \u2192 258\n  plan:\n    steps 1 and 2, one unit (an interrupt lets it "
         "finish: a later step writes back what an earlier one clears):\n      1. SetCloserToAutoCutSetting (cutSetting, "
         "top); clears the top and bottom logos; the next step writes the ones that stay; runs a setting-mode "
         "transaction, which resets the printer\n      2. SetPaperCutPrintLogoSetting (top)",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"planned","result":"RESULT_OK","code":1,"changes":[{"field":)"
         R"("cutSetting","from":3,"to":258}],"unmet":["cutSetting"],"cleared":[],"atRisk":[],"mayBeInSettingMode":)"
         R"(false,"plan":[{"operation":"SetCloserToAutoCutSetting",)"},
        {"get", kGet, GetRead(),
         "{\n  \"schema\": 1,\n  \"cutSetting\": 3,\n  \"top\": {\n    \"keyCode1\": 65,",
         R"({"schema":1,"port":"tcp://p:9100","result":"RESULT_OK","code":1,"configuration":{"schema":1,"cutSetting":3,)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.subcommand.ReportText(c.report, false);
        if (&c.subcommand == &kGet) {
            EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
        } else {
            EXPECT_EQ(text, c.text);
        }
        const ordered_json object = c.subcommand.ReportJson(c.report);
        const std::string json = object.dump();
        EXPECT_TRUE(KnownResult(object.at("result").get<std::string>())) << json;
        if (object.contains("outcome")) {
            for (const char* key : {"changes", "unmet", "cleared", "atRisk", "mayBeInSettingMode"}) {
                EXPECT_TRUE(object.contains(key)) << key << " in every write outcome: " << json;
            }
            const std::string outcome = object["outcome"].get<std::string>();
            if (outcome == "failed" || outcome == "interrupted") EXPECT_NE(object["result"], "RESULT_OK") << json;
        }
        if (c.json.back() == '}') {
            EXPECT_EQ(json, c.json);
        } else {
            EXPECT_EQ(json.rfind(c.json, 0), 0u) << json;
        }
    }
    EXPECT_EQ(kGet.ReportText(GetRead(), true),
              "tcp://p:9100: {\"schema\":1,\"cutSetting\":3,\"top\":" + top +
                  ",\"bottom\":null,\"extended30\":false,\"extended40\":false,\"extended41\":false,"
                  "\"extended42\":false,\"extended43\":false}")
        << "several printers: a line each";
}

// Plans of one unit and of several, as text: the steps of a unit of several
// stand under it.
TEST(PlanOutput, ShowsTheUnitsOfAPlan) {
    EXPECT_EQ(autocut::tools::PlanText(PlanBetween(Bare(), BareDesired())),
              "\n  plan:\n    1. SetCloserToAutoCutSetting (cutSetting); runs a setting-mode transaction, which resets "
              "the printer\n    2. SetPaperCutPrintLogoSetting (extended41)");
    const ordered_json steps = autocut::tools::PlanJson(PlanBetween(Bare(), BareDesired()));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0]["unit"], 1);
    EXPECT_EQ(steps[1]["unit"], 2);
}

TEST(PlanOutput, SummarisesTheFleetInTheSubcommandsWords) {
    FleetSummary fleet;
    fleet.printers = 4;
    fleet.unchanged = 1;
    fleet.changed = 1;
    fleet.differs = 1;
    fleet.failed = 1;
    FleetSummary stopped = fleet;
    stopped.interrupted = 2;
    stopped.printers = 6;
    const struct {
        const Subcommand& subcommand;
        FleetSummary summary;
        const char* text;
        const char* json;
    } cases[] = {
        {kApply, fleet, "4 printers: 1 unchanged, 1 changed, 1 failed",
         R"({"schema":1,"summary":{"printers":4,"unchanged":1,"changed":1,"failed":1,"interrupted":0}})"},
        {kApply, stopped, "6 printers: 1 unchanged, 1 changed, 1 failed, 2 interrupted",
         R"({"schema":1,"summary":{"printers":6,"unchanged":1,"changed":1,"failed":1,"interrupted":2}})"},
        {kDryRun, fleet, "4 printers: 1 unchanged, 1 planned, 1 failed",
         R"({"schema":1,"summary":{"printers":4,"unchanged":1,"planned":1,"failed":1,"interrupted":0}})"},
        {kDiff, fleet, "4 printers: 1 same, 1 differ, 1 failed",
         R"({"schema":1,"summary":{"printers":4,"same":1,"differ":1,"failed":1,"interrupted":0}})"},
        {kGet, fleet, "4 printers: 1 read, 1 failed",
         R"({"schema":1,"summary":{"printers":4,"read":1,"failed":1,"interrupted":0}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SummaryText(c.summary, c.subcommand), c.text);
        EXPECT_EQ(SummaryJson(c.summary, c.subcommand).dump(), c.json);
    }
    FleetSummary one;
    one.printers = 1;
    one.changed = 1;
    EXPECT_EQ(SummaryText(one, kApply), "1 printer: 0 unchanged, 1 changed, 0 failed");
}

}  // namespace

// What get, diff and apply print for each way a printer can end, in text
// and in JSON, and the fleet's summary line.
#include "plan_output.h"

#include <gtest/gtest.h>

#include <string>

#include "apply_command.h"
#include "diff_command.h"
#include "get_command.h"
#include "report_output.h"

namespace {

using autocut::tools::ApplyCommand;
using autocut::tools::ApplyFindings;
using autocut::tools::Configuration;
using autocut::tools::DiffCommand;
using autocut::tools::Failure;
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
const ApplyCommand kApply;
const ApplyCommand kDryRun({}, true);

const char* const kPort = "tcp://p:9100";

// Setting 100 at 3, a top logo AB centred with 2 lines.
Configuration Start() {
    Configuration c;
    c.cutSetting = 3;
    c.logos.top = LogoSettingValue{'A', 'B', {}, 1, 2, {}};
    return c;
}

// The same with setting 100 at 258: a plan of two writes.
Configuration Desired() {
    Configuration c = Start();
    c.cutSetting = 258;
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

// A plan that ran: `held` is what was read back (none: the read back failed).
PrinterReport Ran(PrinterStatus status, const Configuration* held, std::optional<size_t> failedStep = {},
                  ResultCode result = RESULT_OK) {
    PrinterReport o = Read(status);
    ApplyFindings found{Start(), PlanFor(PrinterStatus::Differs), RunReport{}};
    RunReport& r = *found.run;
    r.failedStep = failedStep;
    r.result = result;
    r.heldKnown = held != nullptr;
    r.readResult = held ? RESULT_OK : ERR_NO_RESPONSE;
    o.result = failedStep ? result : r.readResult;
    if (held) {
        r.held = *held;
        r.changed = autocut::tools::DiffConfigurations(found.plan->current, *held);
        r.unmet = autocut::tools::DiffConfigurations(*held, found.plan->expected);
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

TEST(PlanOutput, SaysHowEachPrinterEnded) {
    const Configuration desired = Desired();
    Configuration cleared = Start();
    cleared.logos.top = LogoSettingValue{};
    PrinterReport notConfirmed = Ran(PrinterStatus::Failed, &cleared);
    notConfirmed.failure = Failure::NotConfirmed;
    const PrinterReport midway = InSettingMode(Ran(PrinterStatus::Failed, &cleared, 0, ERR_PRINTER));
    PrinterReport unreadable = Ran(PrinterStatus::Failed, nullptr, 0, ERR_NO_RESPONSE);
    unreadable.detail = "read: timed out";
    const PrinterReport interrupted = Ran(PrinterStatus::Interrupted, &cleared);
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
    const struct {
        const char* name;
        const Subcommand& subcommand;
        PrinterReport report;
        std::string text;
        std::string json;  // the start of the JSON line
    } cases[] = {
        {"diff: differs", kDiff, DiffRead(PrinterStatus::Differs),
         "tcp://p:9100: differs\n  cutSetting: 3 \u2192 258",
         R"({"schema":1,"port":"tcp://p:9100","result":"OK","code":1,"differs":true,)"
         R"("changes":[{"field":"cutSetting","current":3,"desired":258}],"plan":[{"operation":"SetCloserToAutoCutSetting",)"
         R"("changes":["cutSetting","top"],"sideEffects":["clears the top and bottom logos; the next step writes the )"
         R"(ones that stay","runs a setting-mode transaction, which resets the printer"],"settingMode":true},)"
         R"({"operation":"SetPaperCutPrintLogoSetting","changes":["top"],"sideEffects":[],"settingMode":false}]})"},
        {"diff: the same", kDiff, DiffRead(PrinterStatus::Unchanged), "tcp://p:9100: no differences",
         R"({"schema":1,"port":"tcp://p:9100","result":"OK","code":1,"differs":false,"changes":[],"plan":[]})"},
        {"diff: no port", kDiff, deadPort, "tcp://p:9100: failed: cannot open /dev/usb/lp9 (PORT_UNAVAILABLE)",
         R"({"schema":1,"port":"tcp://p:9100","result":"PORT_UNAVAILABLE","message":"cannot open /dev/usb/lp9"})"},
        {"apply: unchanged", kApply, ApplyRead(PrinterStatus::Unchanged), "tcp://p:9100: unchanged",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"unchanged","result":"OK","code":1,"changes":[],"unmet":[],)"
         R"("mayBeInSettingMode":false,"configuration":{"schema":1,"cutSetting":3,"top":)" + top},
        {"apply: changed", kApply, Ran(PrinterStatus::Changed, &desired),
         "tcp://p:9100: changed\n  cutSetting: 3 \u2192 258",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"changed","result":"OK","code":1,)"
         R"("changes":[{"field":"cutSetting","from":3,"to":258}],"unmet":[],"mayBeInSettingMode":false,)"
         R"("configuration":{"schema":1,"cutSetting":258,)"},
        {"apply: failed midway", kApply, midway,
         "tcp://p:9100: failed: the printer refused, did not acknowledge setting mode, or kept stalling "
         "(ERR_PRINTER, -50)\n  at step 1 of 2: SetCloserToAutoCutSetting\n  changed (read back):\n    top: " +
             top + " \u2192 null" + unmet + "\n  the printer may still be in setting mode",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"failed","result":"ERR_PRINTER","code":-50,"message":"the )"
         R"(printer refused, did not acknowledge setting mode, or kept stalling","changes":[{"field":"top","from":)" +
             top + R"(,"to":null}],"unmet":["cutSetting","top"],"mayBeInSettingMode":true,)"},
        {"apply: what changed is not known", kApply, unreadable,
         "tcp://p:9100: failed: the printer sent nothing back: read: timed out (ERR_NO_RESPONSE, -64)\n"
         "  at step 1 of 2: SetCloserToAutoCutSetting\n"
         "  what was changed is not known: reading back failed (ERR_NO_RESPONSE, -64)",
         R"j({"schema":1,"port":"tcp://p:9100","outcome":"failed","result":"ERR_NO_RESPONSE","code":-64,"message":"the )j"
         R"j(printer sent nothing back","detail":"read: timed out","mayBeInSettingMode":false})j"},
        {"apply: not confirmed", kApply, notConfirmed,
         "tcp://p:9100: failed: not confirmed: every write was taken, but the printer reads back otherwise in "
         "cutSetting, top (NOT_CONFIRMED)\n  changed (read back):\n    top: " + top + " \u2192 null" + unmet,
         R"({"schema":1,"port":"tcp://p:9100","outcome":"failed","result":"NOT_CONFIRMED","message":"not confirmed: )"},
        {"apply: interrupted", kApply, interrupted,
         "tcp://p:9100: interrupted\n  changed (read back):\n    top: " + top + " \u2192 null" + unmet,
         R"({"schema":1,"port":"tcp://p:9100","outcome":"interrupted","result":"OK","code":1,"changes":[{"field":"top",)"},
        {"apply: not started", kApply, notStarted,
         "tcp://p:9100: interrupted: not started: the run was stopped first; nothing was sent",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"interrupted","result":"NOT_STARTED","message":"not started: )"
         R"(the run was stopped first; nothing was sent","changes":[],"mayBeInSettingMode":false})"},
        {"apply --dry-run", kDryRun, ApplyRead(PrinterStatus::Differs),
         "tcp://p:9100: planned\n  cutSetting: 3 \u2192 258\n  plan:\n    1. SetCloserToAutoCutSetting (cutSetting, top); "
         "clears the top and bottom logos; the next step writes the ones that stay; runs a setting-mode transaction, "
         "which resets the printer\n    2. SetPaperCutPrintLogoSetting (top)",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"planned","result":"OK","code":1,"plan":[{"operation":)"
         R"("SetCloserToAutoCutSetting",)"},
        {"get", kGet, GetRead(),
         "{\n  \"schema\": 1,\n  \"cutSetting\": 3,\n  \"top\": {\n    \"keyCode1\": 65,",
         R"({"schema":1,"port":"tcp://p:9100","result":"OK","code":1,"configuration":{"schema":1,"cutSetting":3,)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.subcommand.ReportText(c.report, false);
        if (&c.subcommand == &kGet) {
            EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
        } else {
            EXPECT_EQ(text, c.text);
        }
        const std::string json = c.subcommand.ReportJson(c.report).dump();
        EXPECT_EQ(json.rfind(c.json, 0), 0u) << json;
    }
    EXPECT_EQ(kGet.ReportText(GetRead(), true),
              "tcp://p:9100: {\"schema\":1,\"cutSetting\":3,\"top\":" + top +
                  ",\"bottom\":null,\"extended30\":false,\"extended40\":false,\"extended41\":false,"
                  "\"extended42\":false,\"extended43\":false}")
        << "several printers: a line each";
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

// What get, diff and apply print for each way a printer can end, in text
// and in JSON, and the fleet's summary line.
#include "plan_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using autocut::config::Configuration;
using autocut::config::PlanBetween;
using autocut::config::RunReport;
using autocut::tools::Failure;
using autocut::tools::FleetSummary;
using autocut::tools::Operation;
using autocut::tools::Outcome;
using autocut::tools::PlanOutcomeJson;
using autocut::tools::PlanOutcomeText;
using autocut::tools::SummaryJson;
using autocut::tools::SummaryText;
using autocut::tools::Verdict;
using Kind = Operation::Kind;
using nlohmann::ordered_json;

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

Outcome Read(Verdict verdict) {
    Outcome o;
    o.port = kPort;
    o.result = RESULT_OK;
    o.verdict = verdict;
    o.read = true;
    o.current = Start();
    o.plan = PlanBetween(Start(), verdict == Verdict::Unchanged ? Start() : Desired());
    return o;
}

// A plan that ran: `held` is what was read back (none: the read back failed).
Outcome Ran(Verdict verdict, const Configuration* held, std::optional<size_t> failedStep = {},
            ResultCode result = RESULT_OK) {
    Outcome o = Read(Verdict::Differs);
    o.verdict = verdict;
    o.ran = true;
    RunReport& r = o.report;
    r.failedStep = failedStep;
    r.result = result;
    r.heldKnown = held != nullptr;
    r.readResult = held ? RESULT_OK : ERR_NO_RESPONSE;
    o.result = failedStep ? result : r.readResult;
    if (held) {
        r.held = *held;
        r.changed = autocut::config::DiffConfigurations(o.plan.current, *held);
        r.unmet = autocut::config::DiffConfigurations(*held, o.plan.expected);
    }
    return o;
}

Operation Op(Kind kind, bool dryRun = false) {
    Operation operation;
    operation.kind = kind;
    operation.dryRun = dryRun;
    return operation;
}

TEST(PlanOutput, SaysHowEachPrinterEnded) {
    const Configuration desired = Desired();
    Configuration cleared = Start();
    cleared.logos.top = LogoSettingValue{};
    Outcome notConfirmed = Ran(Verdict::Failed, &cleared);
    notConfirmed.failure = Failure::NotConfirmed;
    Outcome midway = Ran(Verdict::Failed, &cleared, 0, ERR_PRINTER);
    midway.report.mayBeInSettingMode = true;
    Outcome unreadable = Ran(Verdict::Failed, nullptr, 0, ERR_NO_RESPONSE);
    unreadable.detail = "read: timed out";
    Outcome interrupted = Ran(Verdict::Interrupted, &cleared);
    Outcome deadPort;
    deadPort.port = kPort;
    deadPort.failure = Failure::PortUnavailable;
    deadPort.message = "cannot open /dev/usb/lp9";
    Outcome notStarted = deadPort;
    notStarted.verdict = Verdict::Interrupted;
    notStarted.failure = Failure::NotStarted;
    notStarted.message = "not started: the run was stopped first; nothing was sent";

    const std::string top = R"({"keyCode1":65,"keyCode2":66,"alignment":1,"lineCount":2})";
    const std::string unmet =
        "\n  still not as desired (now \u2192 desired):\n    cutSetting: 3 \u2192 258\n    top: null \u2192 " + top;
    const struct {
        const char* name;
        Operation operation;
        Outcome outcome;
        std::string text;
        std::string json;  // the start of the JSON line
    } cases[] = {
        {"diff: differs", Op(Kind::Diff), Read(Verdict::Differs),
         "tcp://p:9100: differs\n  cutSetting: 3 \u2192 258",
         R"({"schema":1,"port":"tcp://p:9100","result":"OK","code":1,"differs":true,)"
         R"("changes":[{"field":"cutSetting","current":3,"desired":258}],"plan":[{"operation":"SetCloserToAutoCutSetting",)"
         R"("changes":["cutSetting","top"],"sideEffects":["clears the top and bottom logos; the next step writes the )"
         R"(ones that stay","runs a setting-mode transaction, which resets the printer"],"settingMode":true},)"
         R"({"operation":"SetPaperCutPrintLogoSetting","changes":["top"],"sideEffects":[],"settingMode":false}]})"},
        {"diff: the same", Op(Kind::Diff), Read(Verdict::Unchanged), "tcp://p:9100: no differences",
         R"({"schema":1,"port":"tcp://p:9100","result":"OK","code":1,"differs":false,"changes":[],"plan":[]})"},
        {"diff: no port", Op(Kind::Diff), deadPort, "tcp://p:9100: failed: cannot open /dev/usb/lp9 (PORT_UNAVAILABLE)",
         R"({"schema":1,"port":"tcp://p:9100","result":"PORT_UNAVAILABLE","message":"cannot open /dev/usb/lp9"})"},
        {"apply: unchanged", Op(Kind::Apply), Read(Verdict::Unchanged), "tcp://p:9100: unchanged",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"unchanged","result":"OK","code":1,"changes":[],"unmet":[],)"
         R"("mayBeInSettingMode":false,"configuration":{"schema":1,"cutSetting":3,"top":)" + top},
        {"apply: changed", Op(Kind::Apply), Ran(Verdict::Changed, &desired),
         "tcp://p:9100: changed\n  cutSetting: 3 \u2192 258",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"changed","result":"OK","code":1,)"
         R"("changes":[{"field":"cutSetting","from":3,"to":258}],"unmet":[],"mayBeInSettingMode":false,)"
         R"("configuration":{"schema":1,"cutSetting":258,)"},
        {"apply: failed midway", Op(Kind::Apply), midway,
         "tcp://p:9100: failed: the printer refused, did not acknowledge setting mode, or kept stalling "
         "(ERR_PRINTER, -50)\n  at step 1 of 2: SetCloserToAutoCutSetting\n  changed (read back):\n    top: " +
             top + " \u2192 null" + unmet + "\n  the printer may still be in setting mode",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"failed","result":"ERR_PRINTER","code":-50,"message":"the )"
         R"(printer refused, did not acknowledge setting mode, or kept stalling","changes":[{"field":"top","from":)" +
             top + R"(,"to":null}],"unmet":["cutSetting","top"],"mayBeInSettingMode":true,)"},
        {"apply: what changed is not known", Op(Kind::Apply), unreadable,
         "tcp://p:9100: failed: the printer sent nothing back: read: timed out (ERR_NO_RESPONSE, -64)\n"
         "  at step 1 of 2: SetCloserToAutoCutSetting\n"
         "  what was changed is not known: reading back failed (ERR_NO_RESPONSE, -64)",
         R"j({"schema":1,"port":"tcp://p:9100","outcome":"failed","result":"ERR_NO_RESPONSE","code":-64,"message":"the )j"
         R"j(printer sent nothing back","detail":"read: timed out","mayBeInSettingMode":false})j"},
        {"apply: not confirmed", Op(Kind::Apply), notConfirmed,
         "tcp://p:9100: failed: not confirmed: every write was taken, but the printer reads back otherwise in "
         "cutSetting, top (NOT_CONFIRMED)\n  changed (read back):\n    top: " + top + " \u2192 null" + unmet,
         R"({"schema":1,"port":"tcp://p:9100","outcome":"failed","result":"NOT_CONFIRMED","message":"not confirmed: )"},
        {"apply: interrupted", Op(Kind::Apply), interrupted,
         "tcp://p:9100: interrupted\n  changed (read back):\n    top: " + top + " \u2192 null" + unmet,
         R"({"schema":1,"port":"tcp://p:9100","outcome":"interrupted","result":"OK","code":1,"changes":[{"field":"top",)"},
        {"apply: not started", Op(Kind::Apply), notStarted,
         "tcp://p:9100: interrupted: not started: the run was stopped first; nothing was sent",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"interrupted","result":"NOT_STARTED","message":"not started: )"
         R"(the run was stopped first; nothing was sent","changes":[],"mayBeInSettingMode":false})"},
        {"apply --dry-run", Op(Kind::Apply, true), Read(Verdict::Differs),
         "tcp://p:9100: planned\n  cutSetting: 3 \u2192 258\n  plan:\n    1. SetCloserToAutoCutSetting (cutSetting, top); "
         "clears the top and bottom logos; the next step writes the ones that stay; runs a setting-mode transaction, "
         "which resets the printer\n    2. SetPaperCutPrintLogoSetting (top)",
         R"({"schema":1,"port":"tcp://p:9100","outcome":"planned","result":"OK","code":1,"plan":[{"operation":)"
         R"("SetCloserToAutoCutSetting",)"},
        {"get", Op(Kind::Get), Read(Verdict::Unchanged),
         "{\n  \"schema\": 1,\n  \"cutSetting\": 3,\n  \"top\": {\n    \"keyCode1\": 65,",
         R"({"schema":1,"port":"tcp://p:9100","result":"OK","code":1,"configuration":{"schema":1,"cutSetting":3,)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = PlanOutcomeText(c.outcome, c.operation, false);
        if (c.operation.kind == Kind::Get) {
            EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
        } else {
            EXPECT_EQ(text, c.text);
        }
        const std::string json = PlanOutcomeJson(c.outcome, c.operation).dump();
        EXPECT_EQ(json.rfind(c.json, 0), 0u) << json;
    }
    EXPECT_EQ(PlanOutcomeText(Read(Verdict::Unchanged), Op(Kind::Get), true),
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
        Operation operation;
        FleetSummary summary;
        const char* text;
        const char* json;
    } cases[] = {
        {Op(Kind::Apply), fleet, "4 printers: 1 unchanged, 1 changed, 1 failed",
         R"({"schema":1,"summary":{"printers":4,"unchanged":1,"changed":1,"failed":1,"interrupted":0}})"},
        {Op(Kind::Apply), stopped, "6 printers: 1 unchanged, 1 changed, 1 failed, 2 interrupted",
         R"({"schema":1,"summary":{"printers":6,"unchanged":1,"changed":1,"failed":1,"interrupted":2}})"},
        {Op(Kind::Apply, true), fleet, "4 printers: 1 unchanged, 1 planned, 1 failed",
         R"({"schema":1,"summary":{"printers":4,"unchanged":1,"planned":1,"failed":1,"interrupted":0}})"},
        {Op(Kind::Diff), fleet, "4 printers: 1 same, 1 differ, 1 failed",
         R"({"schema":1,"summary":{"printers":4,"same":1,"differ":1,"failed":1,"interrupted":0}})"},
        {Op(Kind::Get), fleet, "4 printers: 1 read, 1 failed",
         R"({"schema":1,"summary":{"printers":4,"read":1,"failed":1,"interrupted":0}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SummaryText(c.summary, c.operation), c.text);
        EXPECT_EQ(SummaryJson(c.summary, c.operation).dump(), c.json);
    }
    FleetSummary one;
    one.printers = 1;
    one.changed = 1;
    EXPECT_EQ(SummaryText(one, Op(Kind::Apply)), "1 printer: 0 unchanged, 1 changed, 0 failed");
}

}  // namespace

// What show, top and bottom say of each kind of report, in JSON and as text.
#include "read_command.h"

#include <gtest/gtest.h>

#include <string>

#include "report_output.h"

namespace {

using autocut::tools::Configuration;
using autocut::tools::Failure;
using autocut::tools::JsonLine;
using autocut::tools::PrinterReport;
using autocut::tools::PrinterStatus;
using autocut::tools::ReadCommand;
using Part = ReadCommand::Part;

const ReadCommand kShow(Part::All);
const ReadCommand kTop(Part::Top);
const ReadCommand kBottom(Part::Bottom);

PrinterReport Failed(Failure failure, ResultCode result, const std::string& message, const std::string& detail = "") {
    PrinterReport o;
    o.port = "sim:p.json";
    o.failure = failure;
    o.result = result;
    o.message = message;
    o.detail = detail;
    return o;
}

// The same for a printer a signal stopped, or did not let start.
PrinterReport Interrupted(Failure failure, const std::string& message) {
    PrinterReport o = Failed(failure, ERR_UNKNOWN, message);
    o.status = PrinterStatus::Interrupted;
    return o;
}

TEST(ReadOutput, NamesEveryKindOfFailure) {
    const struct {
        PrinterReport report;
        const char* result;
        const char* message;
        const char* text;
    } cases[] = {
        {Failed(Failure::PortUnavailable, ERR_UNKNOWN, "cannot read p.json"), "PORT_UNAVAILABLE", "cannot read p.json",
         "sim:p.json: failed: cannot read p.json (PORT_UNAVAILABLE)"},
        {Failed(Failure::NotSaved, RESULT_OK, "not kept: cannot write p.json"), "NOT_SAVED",
         "not kept: cannot write p.json", "sim:p.json: failed: not kept: cannot write p.json (NOT_SAVED)"},
        {Failed(Failure::Internal, ERR_UNKNOWN, "stopped by an internal error: x"), "INTERNAL_ERROR",
         "stopped by an internal error: x", "sim:p.json: failed: stopped by an internal error: x (INTERNAL_ERROR)"},
        {Failed(Failure::None, ERR_NO_RESPONSE, ""), "ERR_NO_RESPONSE", "the printer sent nothing back",
         "sim:p.json: failed: the printer sent nothing back (ERR_NO_RESPONSE, -64)"},
        // The cause in words, then the port's own account of it, then the code.
        {Failed(Failure::None, ERR_PORT_60, "", "cannot open /dev/usb/lp0: Permission denied"), "ERR_PORT_60",
         "the port could not be opened or is not open",
         "sim:p.json: failed: the port could not be opened or is not open: cannot open /dev/usb/lp0: Permission denied "
         "(ERR_PORT_60, -60)"},
        {Interrupted(Failure::Interrupted, "stopped at once by a second interrupt while the printer was read"),
         "INTERRUPTED", "stopped at once by a second interrupt while the printer was read",
         "sim:p.json: interrupted: stopped at once by a second interrupt while the printer was read (INTERRUPTED)"},
        {Interrupted(Failure::NotStarted, "not started: the run was stopped first; nothing was sent"), "NOT_STARTED",
         "not started: the run was stopped first; nothing was sent",
         "sim:p.json: interrupted: not started: the run was stopped first; nothing was sent (NOT_STARTED)"},
    };
    for (const auto& c : cases) {
        const nlohmann::ordered_json j = kShow.ReportJson(c.report);
        EXPECT_EQ(j["schema"], 1);
        EXPECT_EQ(j["port"], "sim:p.json");
        EXPECT_EQ(j["result"], c.result);
        EXPECT_EQ(j["message"], c.message);
        EXPECT_EQ(j.contains("code"), c.report.failure == Failure::None) << c.result;
        EXPECT_EQ(j.contains("detail"), !c.report.detail.empty()) << c.result;
        EXPECT_EQ(kShow.ReportText(c.report, true), c.text);
    }
}

// A printer in a known state: setting 100 at 258, a centred top logo "AB"
// over 3 lines, a bottom logo outside printable ASCII, item 41 on.
PrinterReport KnownRead(const std::string& name = "") {
    PrinterReport o;
    o.port = "tcp://p:9100";
    o.name = name;
    o.result = RESULT_OK;
    Configuration read;
    read.cutSetting = 258;
    read.logos.top = LogoSettingValue{'A', 'B', {}, 1, 3, {}};
    read.logos.bottom = LogoSettingValue{0x01, 0xFF, {}, 2, 0, {}};
    read.logos.extended41 = 1;
    o.found = read;
    return o;
}

// The same as top or bottom found it: only that logo read.
PrinterReport KnownLogo(const ReadCommand& command) {
    PrinterReport o = KnownRead();
    Configuration read;
    if (&command == &kTop) read.logos.top = LogoSettingValue{'A', 'B', {}, 1, 3, {}};
    o.found = read;
    return o;
}

TEST(ReadOutput, ShowsAReadInWords) {
    const struct {
        const ReadCommand& command;
        bool oneLine;
        std::string name;
        const char* text;
    } cases[] = {
        {kShow, false, "",
         "tcp://p:9100: OK\n"
         "  cut setting     258 (customized setting 100)\n"
         "  top logo        \"AB\" (41,42), centre (1), 3 lines\n"
         "  bottom logo     01,FF, right (2)\n"
         "  extended items  30 off, 40 off, 41 on, 42 off, 43 off"},
        {kShow, true, "kitchen",
         "kitchen (tcp://p:9100): OK; cut setting 258 (customized setting 100); top logo \"AB\" (41,42), centre (1), "
         "3 lines; bottom logo 01,FF, right (2); extended items 30 off, 40 off, 41 on, 42 off, 43 off"},
        {kTop, false, "", "tcp://p:9100: OK\n  top logo        \"AB\" (41,42), centre (1), 3 lines"},
    };
    for (const auto& c : cases) {
        PrinterReport report = &c.command == &kShow ? KnownRead(c.name) : KnownLogo(c.command);
        report.name = c.name;
        EXPECT_EQ(c.command.ReportText(report, c.oneLine), c.text);
    }

    EXPECT_EQ(kBottom.ReportText(KnownLogo(kBottom), true), "tcp://p:9100: OK; bottom logo none");
}

TEST(ReadOutput, JsonKeepsItsKeysInOrder) {
    EXPECT_EQ(JsonLine(kShow.ReportJson(KnownRead("kitchen"))),
              "{\"schema\":1,\"port\":\"tcp://p:9100\",\"name\":\"kitchen\",\"result\":\"RESULT_OK\",\"code\":1,"
              "\"value\":258,"
              "\"top\":{\"keyCode1\":65,\"keyCode2\":66,\"alignment\":1,\"lineCount\":3},"
              "\"bottom\":{\"keyCode1\":1,\"keyCode2\":255,\"alignment\":2,\"lineCount\":0},"
              "\"extended30\":0,\"extended40\":0,\"extended41\":1,\"extended42\":0,\"extended43\":0,"
              "\"configuration\":{\"schema\":1,\"cutSetting\":258,"
              "\"top\":{\"keyCode1\":65,\"keyCode2\":66,\"alignment\":1,\"lineCount\":3},"
              "\"bottom\":{\"keyCode1\":1,\"keyCode2\":255,\"alignment\":2},"
              "\"extended30\":false,\"extended40\":false,\"extended41\":true,\"extended42\":false,"
              "\"extended43\":false}}");
    EXPECT_EQ(JsonLine(kTop.ReportJson(KnownLogo(kTop))),
              "{\"schema\":1,\"port\":\"tcp://p:9100\",\"result\":\"RESULT_OK\",\"code\":1,"
              "\"top\":{\"keyCode1\":65,\"keyCode2\":66,\"alignment\":1,\"lineCount\":3},"
              "\"configuration\":{\"schema\":1,\"top\":{\"keyCode1\":65,\"keyCode2\":66,\"alignment\":1,"
              "\"lineCount\":3}}}")
        << "the one logo as a partial document";
}

TEST(ReadOutput, JsonOfBytesThatAreNotUtf8) {
    PrinterReport o = Failed(Failure::PortUnavailable, ERR_UNKNOWN, "cannot open printer-\xff: No such file");
    o.port = "usb:printer-\xff";
    o.name = "\xc3";
    const std::string line = JsonLine(kShow.ReportJson(o));
    const nlohmann::json parsed = nlohmann::json::parse(line);
    EXPECT_EQ(parsed["port"], "usb:printer-\xEF\xBF\xBD") << "replaced, never thrown over: " << line;
    EXPECT_EQ(parsed["name"], "\xEF\xBF\xBD");
    EXPECT_EQ(parsed["message"], "cannot open printer-\xEF\xBF\xBD: No such file");
}

}  // namespace

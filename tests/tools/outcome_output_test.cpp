// autocutctl's output: what each kind of outcome says, in JSON and as text,
// and where the writer puts it.
#include "outcome_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "scoped_temp_dir.h"

namespace {

using autocut::tools::Failure;
using autocut::tools::Operation;
using autocut::tools::Outcome;
using autocut::tools::JsonLine;
using autocut::tools::OutcomeJson;
using autocut::tools::OutcomeText;
using autocut::tools::OutcomeWriter;
using autocut::tools::Verdict;
using Kind = Operation::Kind;

Outcome Failed(Failure failure, ResultCode result, const std::string& message, const std::string& detail = "") {
    Outcome o;
    o.port = "sim:p.json";
    o.failure = failure;
    o.result = result;
    o.message = message;
    o.detail = detail;
    return o;
}

TEST(OutcomeOutput, NamesEveryKindOfFailure) {
    const struct {
        Outcome outcome;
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
    };
    for (const auto& c : cases) {
        const nlohmann::ordered_json j = OutcomeJson(c.outcome, Kind::Show);
        EXPECT_EQ(j["schema"], 1);
        EXPECT_EQ(j["port"], "sim:p.json");
        EXPECT_EQ(j["result"], c.result);
        EXPECT_EQ(j["message"], c.message);
        EXPECT_EQ(j.contains("code"), c.outcome.failure == Failure::None) << c.result;
        EXPECT_EQ(j.contains("detail"), !c.outcome.detail.empty()) << c.result;
        EXPECT_EQ(OutcomeText(c.outcome, Kind::Show, true), c.text);
    }
}

// A printer in a known state: setting 100 at 258, a centred top logo "AB"
// over 3 lines, a bottom logo outside printable ASCII, item 41 on.
Outcome KnownRead(const std::string& name = "") {
    Outcome o;
    o.port = "tcp://p:9100";
    o.name = name;
    o.result = RESULT_OK;
    o.value = 258;
    o.setting.top = LogoSettingValue{'A', 'B', {}, 1, 3, {}};
    o.setting.bottom = LogoSettingValue{0x01, 0xFF, {}, 2, 0, {}};
    o.setting.extended41 = 1;
    o.logo = o.setting.top;
    return o;
}

TEST(OutcomeOutput, ShowsAReadInWords) {
    const struct {
        Kind kind;
        bool oneLine;
        std::string name;
        const char* text;
    } cases[] = {
        {Kind::Show, false, "",
         "tcp://p:9100: OK\n"
         "  cut setting     258 (customized setting 100)\n"
         "  top logo        \"AB\" (41,42), centre (1), 3 lines\n"
         "  bottom logo     01,FF, right (2)\n"
         "  extended items  30 off, 40 off, 41 on, 42 off, 43 off"},
        {Kind::Show, true, "kitchen",
         "kitchen (tcp://p:9100): OK; cut setting 258 (customized setting 100); top logo \"AB\" (41,42), centre (1), "
         "3 lines; bottom logo 01,FF, right (2); extended items 30 off, 40 off, 41 on, 42 off, 43 off"},
        {Kind::Top, false, "", "tcp://p:9100: OK\n  top logo        \"AB\" (41,42), centre (1), 3 lines"},
    };
    for (const auto& c : cases) EXPECT_EQ(OutcomeText(KnownRead(c.name), c.kind, c.oneLine), c.text);

    Outcome none = KnownRead();
    none.logo = LogoSettingValue{};
    EXPECT_EQ(OutcomeText(none, Kind::Bottom, true), "tcp://p:9100: OK; bottom logo none");
}

TEST(OutcomeOutput, JsonKeepsItsKeysInOrder) {
    EXPECT_EQ(JsonLine(OutcomeJson(KnownRead("kitchen"), Kind::Show)),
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
    EXPECT_EQ(JsonLine(OutcomeJson(KnownRead(), Kind::Top)),
              "{\"schema\":1,\"port\":\"tcp://p:9100\",\"result\":\"RESULT_OK\",\"code\":1,"
              "\"top\":{\"keyCode1\":65,\"keyCode2\":66,\"alignment\":1,\"lineCount\":3},"
              "\"configuration\":{\"schema\":1,\"top\":{\"keyCode1\":65,\"keyCode2\":66,\"alignment\":1,"
              "\"lineCount\":3}}}")
        << "the one logo as a partial document";
}

TEST(OutcomeOutput, JsonOfBytesThatAreNotUtf8) {
    Outcome o = Failed(Failure::PortUnavailable, ERR_UNKNOWN, "cannot open printer-\xff: No such file");
    o.port = "usb:printer-\xff";
    o.name = "\xc3";
    const std::string line = JsonLine(OutcomeJson(o, Kind::Show));
    const nlohmann::json parsed = nlohmann::json::parse(line);
    EXPECT_EQ(parsed["port"], "usb:printer-\xEF\xBF\xBD") << "replaced, never thrown over: " << line;
    EXPECT_EQ(parsed["name"], "\xEF\xBF\xBD");
    EXPECT_EQ(parsed["message"], "cannot open printer-\xEF\xBF\xBD: No such file");
}

// What the writer put on each stream.
struct Written {
    std::string out, err;
};

std::string Contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

Written Write(Kind kind, OutcomeWriter::Style style, const Outcome& outcome) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Operation operation;
    operation.kind = kind;
    EXPECT_TRUE(OutcomeWriter(operation, style, out, err).Write(outcome));
    return {Contents(out), Contents(err)};
}

TEST(OutcomeWriter, PutsEachOutcomeWhereItBelongs) {
    Outcome ok;
    ok.port = "tcp://p:9100";
    ok.result = RESULT_OK;
    ok.verdict = Verdict::Unchanged;
    Outcome changed = ok;
    changed.verdict = Verdict::Changed;
    changed.ran = true;
    changed.report.changed = {{"cutSetting", 0, 7}};
    const Outcome failed = Failed(Failure::None, ERR_PRINTER, "");
    Outcome namedChange = changed;
    namedChange.name = "kitchen";
    Outcome strange = ok;
    strange.port = "tcp://\xff\xfe";  // a ports file need not be UTF-8
    const struct {
        const char* name;
        Kind kind;
        OutcomeWriter::Style style;
        Outcome outcome;
        const char* out;  // what stdout starts with; "" for nothing
        const char* err;
    } cases[] = {
        {"a write", Kind::Apply, {false, false, false}, changed,
         "tcp://p:9100: changed\n  cutSetting: 0 \u2192 7\n", ""},
        {"a named write", Kind::Apply, {false, false, false}, namedChange, "kitchen (tcp://p:9100): changed\n", ""},
        {"a quiet write", Kind::Apply, {false, true, false}, changed, "", ""},
        {"a quiet read", Kind::Top, {false, true, false}, ok, "tcp://p:9100: OK\n  top logo", ""},
        {"a quiet diff", Kind::Diff, {false, true, false}, ok, "tcp://p:9100: no differences\n", ""},
        {"a lone failure", Kind::Show, {false, true, false}, failed, "",
         "autocutctl: sim:p.json: failed: the printer refused, did not acknowledge setting mode, or kept stalling "
         "(ERR_PRINTER, -50)\n"},
        {"a lone failed write", Kind::Apply, {false, true, false}, failed, "",
         "autocutctl: sim:p.json: failed: the printer refused"},
        {"a failure among several", Kind::Show, {false, true, true}, failed, "sim:p.json: failed: ", ""},
        {"a failed write among several", Kind::Apply, {false, true, true}, failed, "sim:p.json: failed: ", ""},
        {"JSON", Kind::Show, {true, true, false}, failed,
         "{\"schema\":1,\"port\":\"sim:p.json\",\"result\":\"ERR_PRINTER\",\"code\":-50,", ""},
        {"JSON of a write", Kind::Apply, {true, true, false}, failed,
         "{\"schema\":1,\"port\":\"sim:p.json\",\"outcome\":\"failed\",\"result\":\"ERR_PRINTER\",\"code\":-50,", ""},
        {"JSON of a named diff", Kind::Diff, {true, false, false}, namedChange,
         "{\"schema\":1,\"port\":\"tcp://p:9100\",\"name\":\"kitchen\",\"result\":\"OK\"", ""},
        {"JSON of bytes that are not UTF-8", Kind::Show, {true, false, false}, strange,
         "{\"schema\":1,\"port\":\"tcp://\xEF\xBF\xBD\xEF\xBF\xBD\",", ""},
        {"JSON of a get of bytes that are not UTF-8", Kind::Get, {true, false, false}, strange,
         "{\"schema\":1,\"port\":\"tcp://\xef\xbf\xbd\xef\xbf\xbd\",\"result\":\"OK\"", ""},
    };
    for (const auto& c : cases) {
        const Written w = Write(c.kind, c.style, c.outcome);
        EXPECT_EQ(w.out.rfind(c.out, 0), 0u) << c.name << ": " << w.out;
        EXPECT_EQ(w.out.empty(), std::string(c.out).empty()) << c.name << ": " << w.out;
        EXPECT_EQ(w.err.rfind(c.err, 0), 0u) << c.name << ": " << w.err;
        EXPECT_EQ(w.err.empty(), std::string(c.err).empty()) << c.name << ": " << w.err;
    }
}

TEST(OutcomeWriter, TellsWhenTheOutputIsGone) {
    // A stream that takes no writes, as a closed pipe or a full disk.
    const autocut_test::ScopedTempDir dir("writer-gone");
    const std::string path = dir.File("output.txt");
    std::fclose(std::fopen(path.c_str(), "w"));
    std::FILE* gone = std::fopen(path.c_str(), "r");
    ASSERT_NE(gone, nullptr);
    Outcome ok;
    ok.port = "tcp://p:9100";
    ok.result = RESULT_OK;
    ok.verdict = Verdict::Unchanged;
    for (const Kind kind : {Kind::Show, Kind::Get, Kind::Diff, Kind::Apply}) {
        Operation operation;
        operation.kind = kind;
        for (const bool json : {false, true}) {
            const OutcomeWriter writer(operation, {json, false, false, ""}, gone, gone);
            EXPECT_FALSE(writer.Write(ok)) << static_cast<int>(kind) << " " << json;
            if (kind == Kind::Apply) EXPECT_FALSE(writer.WriteSummary({})) << json;
        }
    }
    std::fclose(gone);
}

}  // namespace

// autocutctl's output: what each kind of outcome says, in JSON and as text,
// and where the writer puts it.
#include "outcome_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using autocut::tools::Failure;
using autocut::tools::Operation;
using autocut::tools::Outcome;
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
         "sim:p.json: cannot read p.json"},
        {Failed(Failure::NotSaved, RESULT_OK, "not kept: cannot write p.json"), "NOT_SAVED",
         "not kept: cannot write p.json", "sim:p.json: not kept: cannot write p.json"},
        {Failed(Failure::Internal, ERR_UNKNOWN, "stopped by an internal error: x"), "INTERNAL_ERROR",
         "stopped by an internal error: x", "sim:p.json: stopped by an internal error: x"},
        {Failed(Failure::None, ERR_NO_RESPONSE, "", "timed out"), "ERR_NO_RESPONSE", "the printer sent nothing back",
         "sim:p.json: ERR_NO_RESPONSE (-64): the printer sent nothing back (timed out)"},
    };
    for (const auto& c : cases) {
        const nlohmann::json j = OutcomeJson(c.outcome, Kind::Show);
        EXPECT_EQ(j["port"], "sim:p.json");
        EXPECT_EQ(j["result"], c.result);
        EXPECT_EQ(j["message"], c.message);
        EXPECT_EQ(j.contains("code"), c.outcome.failure == Failure::None) << c.result;
        EXPECT_EQ(OutcomeText(c.outcome, Kind::Show, true), c.text);
    }
}

TEST(OutcomeOutput, ShowsEveryFieldOfARead) {
    Outcome o;
    o.port = "tcp://p:9100";
    o.result = RESULT_OK;
    o.value = 258;
    o.setting.top = LogoSettingValue{'A', 'B', {}, 1, 3, {}};
    o.setting.extended41 = 1;
    const nlohmann::json j = OutcomeJson(o, Kind::Show);
    EXPECT_EQ(j["value"], 258);
    EXPECT_EQ(j["top"]["keyCode1"], 'A');
    EXPECT_EQ(j["top"]["lineCount"], 3);
    EXPECT_EQ(j["bottom"]["keyCode1"], 0);
    for (const char* name : {"extended30", "extended40", "extended42", "extended43"}) EXPECT_EQ(j[name], 0) << name;
    EXPECT_EQ(j["extended41"], 1);
    EXPECT_EQ(j["configuration"]["cutSetting"], 258) << "the document get prints";
    EXPECT_EQ(j["configuration"]["top"]["lineCount"], 3);
    EXPECT_EQ(j["configuration"]["bottom"], nullptr);
    EXPECT_EQ(j["configuration"]["extended41"], true);
    EXPECT_EQ(OutcomeText(o, Kind::Show, true),
              "tcp://p:9100: RESULT_OK value=258 top=(keyCode1=0x41 keyCode2=0x42 alignment=1 lineCount=3) bottom=none "
              "extended30=off extended40=off extended41=on extended42=off extended43=off");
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
        {"a quiet write", Kind::Apply, {false, true, false}, changed, "", ""},
        {"a quiet read", Kind::Top, {false, true, false}, ok, "tcp://p:9100: RESULT_OK\n  top", ""},
        {"a quiet diff", Kind::Diff, {false, true, false}, ok, "tcp://p:9100: no differences\n", ""},
        {"a lone failure", Kind::Show, {false, true, false}, failed, "", "autocutctl: sim:p.json: ERR_PRINTER (-50)"},
        {"a lone failed write", Kind::Apply, {false, true, false}, failed, "",
         "autocutctl: sim:p.json: failed: the printer refused"},
        {"a failure among several", Kind::Show, {false, true, true}, failed, "sim:p.json: ERR_PRINTER (-50)", ""},
        {"a failed write among several", Kind::Apply, {false, true, true}, failed, "sim:p.json: failed: ", ""},
        {"JSON", Kind::Show, {true, true, false}, failed, "{\"code\":-50,", ""},
        {"JSON of a write", Kind::Apply, {true, true, false}, failed,
         "{\"schema\":1,\"port\":\"sim:p.json\",\"outcome\":\"failed\",\"result\":\"ERR_PRINTER\",\"code\":-50,", ""},
        {"JSON of bytes that are not UTF-8", Kind::Show, {true, false, false}, strange, "{\"bottom\":{", ""},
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
    const std::string path = ::testing::TempDir() + "autocut-writer-gone.txt";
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
    std::remove(path.c_str());
}

}  // namespace

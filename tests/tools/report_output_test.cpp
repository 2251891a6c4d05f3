// Where the writer puts each report, in each subcommand's words, and when it
// tells that the output is gone.
#include "report_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "apply_command.h"
#include "diff_command.h"
#include "get_command.h"
#include "read_command.h"
#include "scoped_temp_dir.h"

namespace {

using autocut::tools::ApplyCommand;
using autocut::tools::ApplyFindings;
using autocut::tools::DiffCommand;
using autocut::tools::FleetSummary;
using autocut::tools::GetCommand;
using autocut::tools::PrinterReport;
using autocut::tools::PrinterStatus;
using autocut::tools::ReadCommand;
using autocut::tools::ReportWriter;
using autocut::tools::RunReport;
using autocut::tools::Subcommand;

const ReadCommand kShow(ReadCommand::Part::All);
const ReadCommand kTop(ReadCommand::Part::Top);
const GetCommand kGet;
const DiffCommand kDiff;
const ApplyCommand kApply;
const ApplyCommand kDryRun({}, true);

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

Written Write(const Subcommand& subcommand, ReportWriter::Style style, const PrinterReport& report) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_TRUE(ReportWriter(subcommand, style, out, err).Write(report));
    return {Contents(out), Contents(err)};
}

TEST(ReportWriter, PutsEachReportWhereItBelongs) {
    PrinterReport ok;
    ok.port = "tcp://p:9100";
    ok.result = RESULT_OK;
    ok.status = PrinterStatus::Unchanged;
    PrinterReport changed = ok;
    changed.status = PrinterStatus::Changed;
    ApplyFindings ran;
    ran.run = RunReport{};
    ran.run->changed = {{"cutSetting", 0, 7}};
    changed.found = ran;
    PrinterReport failed;
    failed.port = "sim:p.json";
    failed.result = ERR_PRINTER;
    PrinterReport namedChange = changed;
    namedChange.name = "kitchen";
    PrinterReport named = ok;
    named.name = "kitchen";
    PrinterReport strange = ok;
    strange.port = "tcp://\xff\xfe";  // a ports file need not be UTF-8
    const struct {
        const char* name;
        const Subcommand& subcommand;
        ReportWriter::Style style;
        PrinterReport report;
        const char* out;  // what stdout starts with; "" for nothing
        const char* err;
    } cases[] = {
        {"a write", kApply, {false, false, false}, changed, "tcp://p:9100: changed\n  cutSetting: 0 \u2192 7\n", ""},
        {"a named write", kApply, {false, false, false}, namedChange, "kitchen (tcp://p:9100): changed\n", ""},
        {"a quiet write", kApply, {false, true, false}, changed, "", ""},
        {"a quiet read", kTop, {false, true, false}, ok, "tcp://p:9100: OK\n  top logo", ""},
        {"a quiet diff", kDiff, {false, true, false}, ok, "tcp://p:9100: no differences\n", ""},
        {"a lone failure", kShow, {false, true, false}, failed, "",
         "autocutctl: sim:p.json: failed: the printer refused, did not acknowledge setting mode, or kept stalling "
         "(ERR_PRINTER, -50)\n"},
        {"a lone failed write", kApply, {false, true, false}, failed, "",
         "autocutctl: sim:p.json: failed: the printer refused"},
        {"a failure among several", kShow, {false, true, true}, failed, "sim:p.json: failed: ", ""},
        {"a failed write among several", kApply, {false, true, true}, failed, "sim:p.json: failed: ", ""},
        {"JSON", kShow, {true, true, false}, failed,
         "{\"schema\":1,\"port\":\"sim:p.json\",\"result\":\"ERR_PRINTER\",\"code\":-50,", ""},
        {"JSON of a write", kApply, {true, true, false}, failed,
         "{\"schema\":1,\"port\":\"sim:p.json\",\"outcome\":\"failed\",\"result\":\"ERR_PRINTER\",\"code\":-50,", ""},
        {"JSON of a named diff", kDiff, {true, false, false}, named,
         "{\"schema\":1,\"port\":\"tcp://p:9100\",\"name\":\"kitchen\",\"result\":\"OK\"", ""},
        {"JSON of bytes that are not UTF-8", kShow, {true, false, false}, strange,
         "{\"schema\":1,\"port\":\"tcp://\xEF\xBF\xBD\xEF\xBF\xBD\",", ""},
        {"JSON of a get of bytes that are not UTF-8", kGet, {true, false, false}, strange,
         "{\"schema\":1,\"port\":\"tcp://\xef\xbf\xbd\xef\xbf\xbd\",\"result\":\"OK\"", ""},
    };
    for (const auto& c : cases) {
        const Written w = Write(c.subcommand, c.style, c.report);
        EXPECT_EQ(w.out.rfind(c.out, 0), 0u) << c.name << ": " << w.out;
        EXPECT_EQ(w.out.empty(), std::string(c.out).empty()) << c.name << ": " << w.out;
        EXPECT_EQ(w.err.rfind(c.err, 0), 0u) << c.name << ": " << w.err;
        EXPECT_EQ(w.err.empty(), std::string(c.err).empty()) << c.name << ": " << w.err;
    }
}

TEST(ReportWriter, EndsWithASummaryWhereTheSubcommandHasOne) {
    FleetSummary fleet;
    fleet.printers = 2;
    fleet.unchanged = 1;
    fleet.differs = 1;
    const struct {
        const char* name;
        const Subcommand& subcommand;
        bool several;
        const char* out;  // "" for no summary
    } cases[] = {
        {"show", kShow, false, ""},
        {"show on several", kShow, true, ""},
        {"get", kGet, false, ""},
        {"get on several", kGet, true, "2 printers: 1 read, 0 failed\n"},
        {"diff", kDiff, false, ""},
        {"diff on several", kDiff, true, "2 printers: 1 same, 1 differ, 0 failed\n"},
        {"apply", kApply, false, "2 printers: 1 unchanged, 0 changed, 0 failed\n"},
        {"apply --dry-run on several", kDryRun, true, "2 printers: 1 unchanged, 1 planned, 0 failed\n"},
    };
    for (const auto& c : cases) {
        std::FILE* out = std::tmpfile();
        EXPECT_TRUE(ReportWriter(c.subcommand, {false, false, c.several}, out, out).WriteSummary(fleet)) << c.name;
        EXPECT_EQ(Contents(out), c.out) << c.name;
    }
}

TEST(ReportWriter, TellsWhenTheOutputIsGone) {
    // A stream that takes no writes, as a closed pipe or a full disk.
    const autocut_test::ScopedTempDir dir("writer-gone");
    const std::string path = dir.File("output.txt");
    std::fclose(std::fopen(path.c_str(), "w"));
    std::FILE* gone = std::fopen(path.c_str(), "r");
    ASSERT_NE(gone, nullptr);
    PrinterReport ok;
    ok.port = "tcp://p:9100";
    ok.result = RESULT_OK;
    ok.status = PrinterStatus::Unchanged;
    const struct {
        const char* name;
        const Subcommand& subcommand;
    } subcommands[] = {{"show", kShow}, {"get", kGet}, {"diff", kDiff}, {"apply", kApply}};
    for (const auto& s : subcommands) {
        for (const bool json : {false, true}) {
            const ReportWriter writer(s.subcommand, {json, false, false}, gone, gone);
            EXPECT_FALSE(writer.Write(ok)) << s.name << " " << json;
            if (&s.subcommand == &kApply) EXPECT_FALSE(writer.WriteSummary({})) << json;
        }
    }
    std::fclose(gone);
}

}  // namespace

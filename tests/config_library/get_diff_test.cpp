// GetConfigurationDocument and DiffConfigurationDocument: the document read
// is one to apply as it stands, and a diff is the object autocutctl diff
// --json prints for the same printer, less autocutctl's head.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "diff_command.h"
#include "library_api.h"
#include "library_fixture.h"

namespace {

using autocut_test::CallOutput;
using autocut_test::ChangingCommands;
using autocut_test::ConfigLibraryTest;
using autocut_test::ConfigurationDocument;
using autocut_test::Document;
using autocut_test::kLogos;
using autocut_test::ParsedDocument;
using autocut_test::State;
using nlohmann::ordered_json;

class GetDiffTest : public ConfigLibraryTest {
protected:
    // What autocutctl's diff makes of the printer, run in process on the
    // same port through the library as autocutctl loads it.
    ordered_json ToolDiff(const std::string& fields) {
        const autocut_test::LibraryApi& api = autocut_test::LibraryApi::Get();
        EngineHandle engine = api.Initialize(&port);
        const std::atomic<bool> no{false};
        const autocut::tools::PrinterSession::Progress progress;
        const autocut::tools::PrinterSession session{api, engine, port, progress, no, no};
        const autocut::tools::DiffCommand diff(ParsedDocument(fields));
        autocut::tools::PrinterReport report;
        report.port = port.Describe();
        diff.Run(session, report);
        api.Finalize(&engine);
        const ordered_json tool = diff.ReportJson(report);
        // The tool's own word for a document this printer cannot take is the
        // library's result, with its code.
        ordered_json j;
        for (const auto& [key, value] : tool.items()) {
            if (key == "port") continue;
            if (key == "result" && value == "NOT_APPLICABLE") {
                j["result"] = "ERR_NOT_APPLICABLE";
                j["code"] = ERR_NOT_APPLICABLE;
                continue;
            }
            j[key] = value;
        }
        return j;
    }
};

const std::string kStates[] = {
    "",
    "\"cutSetting\": 3, \"extended41\": true, " + kLogos,
    R"("cutSetting": 65535, "top": {"keyCode1": 255, "keyCode2": 1, "alignment": 2, "lineCount": 255})",
};

TEST_F(GetDiffTest, TheDocumentReadIsTheWholePrinterAndAppliesAsItStands) {
    for (const std::string& state : kStates) {
        Start(state);
        const CallOutput got = Get();
        ASSERT_EQ(got.result, RESULT_OK) << state;
        EXPECT_EQ(got.Json(), autocut::config::ConfigurationDocument::Of(State(state)).ToJson()) << state;
        ConfigurationDocument document;
        std::string error;
        EXPECT_TRUE(ConfigurationDocument::Parse(got.text, "got", &document, &error)) << error;
        EXPECT_EQ(ChangingCommands(log), std::vector<std::string>{}) << state;

        const CallOutput applied = Apply(got.text);
        EXPECT_EQ(applied.result, RESULT_OK) << state;
        EXPECT_EQ(applied.Json().at("outcome"), "unchanged") << state;
        EXPECT_EQ(ChangingCommands(log), std::vector<std::string>{}) << state;
    }
}

TEST_F(GetDiffTest, ADiffIsAutocutctlsObject) {
    const std::string documents[] = {
        R"("cutSetting": 258)",
        R"("top": null, "extended42": true)",
        R"("bottom": {"keyCode1": 1, "keyCode2": 2})",
        R"("top": {"alignment": 1})",  // not applicable where there is no top logo
        "",
    };
    for (const std::string& state : kStates) {
        for (const std::string& fields : documents) {
            Start(state);
            const CallOutput out = Diff(Document(fields));
            EXPECT_EQ(out.Json(), ToolDiff(fields)) << state << " / " << fields;
            EXPECT_EQ(out.result, out.Json().at("result") == "RESULT_OK" ? ResultCode{RESULT_OK} : ERR_NOT_APPLICABLE) << out.text;
            EXPECT_EQ(ChangingCommands(log), std::vector<std::string>{}) << "a diff writes nothing";
        }
    }
}

}  // namespace

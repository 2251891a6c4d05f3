// The configuration document: what it takes and refuses (the same table the
// JSON Schema is checked against), what applying it to a printer means, and
// how a whole configuration is printed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config_cases.h"
#include "configuration_diff.h"
#include "document_table.h"
#include "json_number.h"

namespace {

using autocut::config::DiffConfigurations;
using autocut::config::FieldChange;
using autocut::config::JsonNumber;
using namespace autocut_test;
using nlohmann::ordered_json;

// In the file's order, so that printed documents are compared key by key.
const ordered_json& Table() {
    static const ordered_json table = ordered_json::parse(kDocumentTable);
    return table;
}

std::string TextOf(const ordered_json& row) {
    return row.contains("text") ? row.at("text").get<std::string>() : row.at("document").dump();
}

TEST(ConfigurationDocument, TakesAndRefusesAsTheTableSays) {
    for (const ordered_json& row : Table().at("documents")) {
        const std::string name = row.at("name");
        ConfigurationDocument document;
        document.cutSetting = 4321;  // a refusal leaves it
        std::string error;
        const bool taken = ConfigurationDocument::Parse(TextOf(row), "printer.json", &document, &error);
        EXPECT_EQ(taken, row.at("valid").get<bool>()) << name << ": " << error;
        if (taken && row.contains("document") && row.at("document").contains("configuration")) {
            EXPECT_EQ(nlohmann::json(document.ToJson()), nlohmann::json(row.at("document").at("configuration")))
                << name << ": a report line is its configuration";
        }
        if (taken && row.contains("reads")) EXPECT_EQ(document.ToJson(), row.at("reads")) << name;
        if (taken) continue;
        const std::string field = row.at("field");
        const std::string lead = "printer.json: " + (field.empty() ? "" : field + ": ");
        EXPECT_EQ(error.rfind(lead, 0), 0u) << name << ": " << error;
        EXPECT_NE(error.find(row.at("reason").get<std::string>()), std::string::npos) << name << ": " << error;
        EXPECT_EQ(document.cutSetting, 4321) << name;
    }
}

// A value nested deeper than any recursion should go is refused all the same.
TEST(ConfigurationDocument, RefusesADeepValueWithoutRecursingIntoIt) {
    const size_t depth = 200000;
    const std::string text = "{\"schema\": 1, \"cutSetting\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
    ConfigurationDocument document;
    std::string error;
    EXPECT_FALSE(ConfigurationDocument::Parse(text, "deep.json", &document, &error));
    EXPECT_EQ(error, "deep.json: cutSetting: must be an integer from 0 to 65535, not [...]");
}

// The integer a number's text names, decided on the text: what the table's
// documents need, and the edges of int64_t the document table cannot reach.
TEST(JsonNumber, IsAnIntegerExactlyWhenItsTextNamesOne) {
    const struct {
        const char* text;
        bool integer;
        int64_t value;
    } cases[] = {
        {"2.00e2", true, 200},
        {"10e-1", true, 1},
        {"1E+2", true, 100},
        {"-0", true, 0},
        {"-0.0e-5", true, 0},
        {"0e999999999", true, 0},
        {"0.000e99999999999999999999", true, 0},
        {"1000e-3", true, 1},
        {"9.223372036854775807e18", true, INT64_MAX},
        {"-9223372036854775808.000", true, INT64_MIN},
        {"-92233720368547758.08e2", true, INT64_MIN},
        {"1.5", false, 0},
        {"12e-1", false, 0},
        {"1e-400", false, 0},
        {"65535.00000000000000000000000001", false, 0},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"1e19", false, 0},
        {"1e999999999", false, 0},
        {"1e9999999999999999999", false, 0},
        {"1e-9999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        int64_t value = -7;
        EXPECT_EQ(JsonNumber::Integer(c.text, &value), c.integer) << c.text;
        EXPECT_EQ(value, c.integer ? c.value : -7) << c.text;
    }
}

// Every printed document of the table (valid against the schema) is what
// the printer's output is for the state it describes, in its key order.
TEST(ConfigurationDocument, PrintsAWholeConfigurationInTheDocumentsOrder) {
    for (const ordered_json& row : Table().at("printed")) {
        const ordered_json& expected = row.at("document");
        ConfigurationDocument document;
        std::string error;
        ASSERT_TRUE(ConfigurationDocument::Parse(expected.dump(), "printed", &document, &error)) << error;
        Configuration state;
        ASSERT_TRUE(document.ApplyTo(Configuration{}, &state, &error)) << error;
        const std::string text = ConfigurationDocument::Text(state);
        EXPECT_EQ(ordered_json::parse(text), expected) << row.at("name");
        EXPECT_EQ(text.back(), '\n');
    }
    EXPECT_EQ(ConfigurationDocument::Text(
                  State(R"("cutSetting": 258, "top": {"keyCode1": 65, "keyCode2": 66}, "extended41": true)")),
              R"({
  "schema": 1,
  "cutSetting": 258,
  "top": {
    "keyCode1": 65,
    "keyCode2": 66,
    "alignment": 0,
    "lineCount": 0
  },
  "bottom": null,
  "extended30": false,
  "extended40": false,
  "extended41": true,
  "extended42": false,
  "extended43": false
}
)");
}

// What a printer holds once a document is applied to it.
TEST(ConfigurationDocument, AppliesOnlyTheFieldsItGives) {
    const std::string start =
        R"("cutSetting": 3, "top": {"keyCode1": 65, "keyCode2": 66, "alignment": 2, "lineCount": 5},
                                  "bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 1}, "extended43": true)";
    const struct {
        const char* name;
        std::string start;
        std::string document;
        std::string expected;  // the fields of the whole result; empty when refused
        std::string error;
    } cases[] = {
        {"nothing given", start, "", start, ""},
        {"new key codes keep alignment and lines", start, R"("top": {"keyCode1": 67, "keyCode2": 68})",
         R"("cutSetting": 3, "top": {"keyCode1": 67, "keyCode2": 68, "alignment": 2, "lineCount": 5},
            "bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 1}, "extended43": true)",
         ""},
        {"alignment alone", start, R"("bottom": {"alignment": 0})",
         R"("cutSetting": 3, "top": {"keyCode1": 65, "keyCode2": 66, "alignment": 2, "lineCount": 5},
            "bottom": {"keyCode1": 32, "keyCode2": 33}, "extended43": true)",
         ""},
        {"null clears", start, R"("top": null, "extended43": false, "cutSetting": 0)",
         R"("bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 1})", ""},
        {"a new logo starts left with no lines", "", R"("top": {"keyCode1": 1, "keyCode2": 2})",
         R"("top": {"keyCode1": 1, "keyCode2": 2, "alignment": 0, "lineCount": 0})", ""},
        {"bottom line count 0 changes nothing", start, R"("bottom": {"lineCount": 0})", start, ""},
        {"alignment of a logo the printer lacks", "", R"("top": {"alignment": 1})", "",
         "top: the printer has no top logo: give keyCode1 and keyCode2"},
        {"lines of a logo the printer lacks", R"("top": {"keyCode1": 1, "keyCode2": 2})", R"("bottom": {})", "",
         "bottom: the printer has no bottom logo"},
    };
    for (const auto& c : cases) {
        Configuration result = State(R"("cutSetting": 9999)");
        std::string error;
        const bool applied = ParsedDocument(c.document).ApplyTo(State(c.start), &result, &error);
        EXPECT_EQ(applied, c.error.empty()) << c.name << ": " << error;
        if (applied) {
            EXPECT_EQ(ConfigurationDocument::Text(result), ConfigurationDocument::Text(State(c.expected))) << c.name;
        } else {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
            EXPECT_EQ(result.cutSetting, 9999) << c.name << ": a refusal leaves the result";
        }
    }
}

TEST(ConfigurationDocument, PrintsOnlyTheFieldsGiven) {
    EXPECT_EQ(ParsedDocument("").ToJson().dump(), R"({"schema":1})");
    EXPECT_TRUE(ParsedDocument("").Empty());
    EXPECT_FALSE(ParsedDocument(R"("extended30": false)").Empty());
    EXPECT_EQ(ParsedDocument(R"("extended42": true, "bottom": {"alignment": 2, "lineCount": 0}, "top": null)")
                  .ToJson()
                  .dump(),
              R"({"schema":1,"top":null,"bottom":{"alignment":2},"extended42":true})");
}

TEST(ConfigurationDiff, FieldByFieldUnderTheDocumentsNames) {
    const std::string logos = R"("top": {"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 2},
                                 "bottom": {"keyCode1": 32, "keyCode2": 33})";
    const struct {
        const char* name;
        std::string from, to;
        std::vector<FieldChange> changes;
    } cases[] = {
        {"equal", logos, logos, {}},
        {"setting 100 and an item",
         R"("cutSetting": 1)",
         R"("cutSetting": 258, "extended40": true)",
         {{"cutSetting", 1, 258}, {"extended40", false, true}}},
        {"inside a logo",
         logos,
         R"("top": {"keyCode1": 65, "keyCode2": 67, "alignment": 1, "lineCount": 9},
            "bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 2})",
         {{"top.keyCode2", 66, 67}, {"top.lineCount", 2, 9}, {"bottom.alignment", 0, 2}}},
        {"a logo set and one cleared",
         R"("bottom": {"keyCode1": 32, "keyCode2": 33})",
         R"("top": {"keyCode1": 1, "keyCode2": 2})",
         {{"top", nullptr, {{"keyCode1", 1}, {"keyCode2", 2}, {"alignment", 0}, {"lineCount", 0}}},
          {"bottom", {{"keyCode1", 32}, {"keyCode2", 33}, {"alignment", 0}}, nullptr}}},
    };
    for (const auto& c : cases) EXPECT_EQ(DiffConfigurations(State(c.from), State(c.to)), c.changes) << c.name;
}

}  // namespace

#ifndef AUTOCUT_TESTS_CONFIG_CASES_H
#define AUTOCUT_TESTS_CONFIG_CASES_H

// Configurations written as documents, so that test tables read like the
// files people write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configuration_document.h"

namespace autocut_test {

using autocut::config::Configuration;
using autocut::config::ConfigurationDocument;

// `fields` is the inside of a document without its schema, e.g.
// R"("cutSetting": 3, "top": null)"; empty for a document of nothing.
inline std::string Document(const std::string& fields) {
    return "{\"schema\": 1" + (fields.empty() ? "" : ", " + fields) + "}";
}

inline ConfigurationDocument ParsedDocument(const std::string& fields) {
    ConfigurationDocument document;
    std::string error;
    EXPECT_TRUE(ConfigurationDocument::Parse(Document(fields), "case", &document, &error)) << error;
    return document;
}

// A new printer (everything 0, no logos, items off) with `fields` applied.
inline Configuration State(const std::string& fields) {
    Configuration state;
    std::string error;
    EXPECT_TRUE(ParsedDocument(fields).ApplyTo(Configuration{}, &state, &error)) << error;
    return state;
}

// Both logos, as the cases below give them.
inline const std::string kLogos = R"("top": {"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 2},
                              "bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 2})";
inline const std::vector<std::string> kWrite100 = {"clear top logo", "clear bottom logo", "enter setting mode"};

inline std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// The commands of a virtual printer's log that change something: not the
// requests to transmit, nor the print-mode commands of a reset.
inline std::vector<std::string> ChangingCommands(const std::vector<std::string>& log) {
    std::vector<std::string> writes;
    for (const std::string& line : log) {
        if (line.rfind("transmit ", 0) != 0 && line.rfind("print mode ", 0) != 0) writes.push_back(line);
    }
    return writes;
}

// A document applied to a printer in a start state: the changing commands
// the printer logs, in order, and the fields of the whole state it ends in.
// The plan runner and the configuration library's apply both run them.
struct ApplyCase {
    const char* name;
    std::string start, document;
    std::vector<std::string> writes;
    std::string final;
};

inline std::vector<ApplyCase> ApplyCases() {
    return {
        {"setting 100 alone, logos kept", "\"cutSetting\": 3, \"extended41\": true, " + kLogos, R"("cutSetting": 258)",
         Then(kWrite100, {"set customized setting 100 = 258", "leave setting mode",
                          "set top logo 41 42 alignment 1 lines 2", "set bottom logo 20 21 alignment 2"}),
         "\"cutSetting\": 258, \"extended41\": true, " + kLogos},
        {"both logos to none, setting 100 kept",
         "\"cutSetting\": 258, " + kLogos,
         R"("top": null, "bottom": null)",
         {"clear top logo", "clear bottom logo"},
         R"("cutSetting": 258)"},
        {"one extended item",
         "\"cutSetting\": 258, " + kLogos,
         R"("extended42": true, "extended30": false)",
         {"set extended items 42=1"},
         "\"cutSetting\": 258, \"extended42\": true, " + kLogos},
        {"some fields: alignment",
         kLogos,
         R"("top": {"alignment": 2})",
         {"set top logo 41 42 alignment 2 lines 2"},
         R"("top": {"keyCode1": 65, "keyCode2": 66, "alignment": 2, "lineCount": 2},
            "bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 2})"},
        {"some fields: key codes keep alignment and lines",
         R"("top": {"keyCode1": 65, "keyCode2": 66, "alignment": 2, "lineCount": 5})",
         R"("top": {"keyCode1": 67, "keyCode2": 68})",
         {"set top logo 43 44 alignment 2 lines 5"},
         R"("top": {"keyCode1": 67, "keyCode2": 68, "alignment": 2, "lineCount": 5})"},
        {"equal to the printer",
         "\"cutSetting\": 258, \"extended43\": true, " + kLogos,
         "\"cutSetting\": 258, \"extended43\": true, " + kLogos,
         {},
         "\"cutSetting\": 258, \"extended43\": true, " + kLogos},
        {"setting 100 to 0, logos gone, an item", "\"cutSetting\": 9, " + kLogos,
         R"("cutSetting": 0, "top": null, "bottom": null, "extended40": true)",
         Then({"clear top logo", "clear bottom logo", "set extended items 40=1"},
              {"enter setting mode", "set customized setting 100 = 0", "leave setting mode"}),
         R"("extended40": true)"},
        {"disable, one logo kept", "\"cutSetting\": 9, " + kLogos, R"("cutSetting": 0, "top": null)",
         Then(kWrite100, {"set customized setting 100 = 0", "leave setting mode", "set bottom logo 20 21 alignment 2"}),
         R"("bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 2})"},
    };
}

}  // namespace autocut_test

#endif

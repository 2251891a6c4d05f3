#ifndef AUTOCUT_TESTS_CONFIG_CASES_H
#define AUTOCUT_TESTS_CONFIG_CASES_H

// Configurations written as documents, so that test tables read like the
// files people write.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace autocut_test

#endif

// What every call refuses before it sends anything: a buffer too small for
// what it may write, a desired document that is not one, a missing argument.
// The port must see no byte, and *length and the buffer say what was wrong.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "library_fixture.h"

namespace {

using autocut_test::CallOutput;
using autocut_test::ConfigLibraryTest;
using autocut_test::ConfigurationDocument;
using autocut_test::Document;
using nlohmann::ordered_json;

using RefusalTest = ConfigLibraryTest;

const std::string kDesired = Document(R"("cutSetting": 258)");

// Each call at a capacity of 0, to learn the size, then one byte short of
// it, then at it: only the last reaches the printer.
TEST_F(RefusalTest, ABufferTooSmallSendsNothingAndTellsTheSizeThatWillDo) {
    const struct {
        const char* name;
        std::function<CallOutput(uint32_t)> call;
    } calls[] = {
        {"get", [this](uint32_t capacity) { return Get(capacity); }},
        {"diff", [this](uint32_t capacity) { return Diff(kDesired, capacity); }},
        {"apply", [this](uint32_t capacity) { return Apply(kDesired, 0, capacity); }},
        {"dry run", [this](uint32_t capacity) { return Apply(kDesired, AUTOCUT_APPLY_DRY_RUN, capacity); }},
    };
    for (const auto& c : calls) {
        Start(R"("cutSetting": 3)");
        const CallOutput asked = c.call(0);
        EXPECT_EQ(asked.result, ERR_OUTPUT_TOO_SMALL) << c.name;
        EXPECT_EQ(asked.text, "") << c.name;
        EXPECT_GT(asked.length, 1u) << c.name;
        EXPECT_LE(asked.length, AUTOCUT_CONFIG_OUTPUT_CAPACITY) << c.name;

        const CallOutput short1 = c.call(asked.length - 1);
        EXPECT_EQ(short1.result, ERR_OUTPUT_TOO_SMALL) << c.name;
        EXPECT_EQ(short1.length, asked.length) << c.name;
        EXPECT_EQ(short1.text, "") << c.name << ": nothing written";
        EXPECT_EQ(port.sent, 0u) << c.name << ": nothing sent";

        const CallOutput enough = c.call(asked.length);
        EXPECT_EQ(enough.result, RESULT_OK) << c.name << ": " << enough.text;
        EXPECT_LE(enough.length, asked.length) << c.name;
        EXPECT_GT(port.sent, 0u) << c.name;
    }
}

TEST_F(RefusalTest, ADesiredDocumentThatIsNotOneSendsNothing) {
    const struct {
        const char* name;
        std::string desired;
    } cases[] = {
        {"not JSON", "{\"schema\": 1, \"cutSetting\": }"},
        {"empty", ""},
        {"unknown field", Document(R"("cutSettings": 3)")},
        {"out of range", Document(R"("cutSetting": 65536)")},
        {"alignment out of range", Document(R"("top": {"alignment": 3})")},
        {"no schema", R"({"cutSetting": 3})"},
        {"not UTF-8 in a string", Document("\"top\": \"\xFF\"")},
        {"not UTF-8 outside", "{\"schema\": 1\xC3}"},
        {"a cut UTF-8 sequence in a key", "{\"schema\": 1, \"\xE2\x82\": 1}"},
        {"a key too long for any message", Document("\"" + std::string(100000, 'k') + "\": 1")},
    };
    for (const auto& c : cases) {
        Start(R"("cutSetting": 3)");
        std::string expected;
        ConfigurationDocument ignored;
        ASSERT_FALSE(ConfigurationDocument::Parse(c.desired, "desired", &ignored, &expected)) << c.name;
        for (const bool apply : {false, true}) {
            const CallOutput out = apply ? Apply(c.desired) : Diff(c.desired);
            EXPECT_EQ(out.result, ERR_DOCUMENT) << c.name;
            const ordered_json j = out.Json();
            EXPECT_EQ(j.at("schema"), 1) << c.name;
            EXPECT_EQ(j.at("result"), "ERR_DOCUMENT") << c.name;
            EXPECT_EQ(j.at("code"), ERR_DOCUMENT) << c.name;
            // The reader's words as JSON carries them (what is not UTF-8
            // replaced), cut to the most a message holds.
            const std::string said = ordered_json::parse(
                ordered_json(expected).dump(-1, ' ', false, ordered_json::error_handler_t::replace));
            const std::string message = j.at("message");
            if (said.size() <= 1024) {
                EXPECT_EQ(message, said) << c.name;
            } else {
                EXPECT_EQ(message, said.substr(0, 1024)) << c.name;
            }
            EXPECT_EQ(port.sent, 0u) << c.name;

            // Too small even for the reason: the size it needs, nothing written.
            const CallOutput tiny = apply ? Apply(c.desired, 0, 10) : Diff(c.desired, 10);
            EXPECT_EQ(tiny.result, ERR_DOCUMENT) << c.name;
            EXPECT_EQ(tiny.length, out.length) << c.name;
            EXPECT_EQ(tiny.text, "") << c.name;
        }
    }
}

TEST_F(RefusalTest, AMissingArgumentOrAnUnknownFlagIsRefused) {
    const char* desired = kDesired.c_str();
    PrinterPort* const none = nullptr;
    const struct {
        const char* name;
        std::function<ResultCode(char*, uint32_t, uint32_t*)> call;
        const char* message;
    } cases[] = {
        {"get without a port",
         [&](char* b, uint32_t n, uint32_t* l) { return GetConfigurationDocument(none, b, n, l); }, "no port"},
        {"diff without a port",
         [&](char* b, uint32_t n, uint32_t* l) { return DiffConfigurationDocument(none, desired, b, n, l); },
         "no port"},
        {"diff without a document",
         [&](char* b, uint32_t n, uint32_t* l) { return DiffConfigurationDocument(&port, nullptr, b, n, l); },
         "no desired document"},
        {"apply without a port",
         [&](char* b, uint32_t n, uint32_t* l) {
             return ApplyConfigurationDocument(none, desired, 0, nullptr, nullptr, nullptr, b, n, l);
         },
         "no port"},
        {"apply without a document",
         [&](char* b, uint32_t n, uint32_t* l) {
             return ApplyConfigurationDocument(&port, nullptr, 0, nullptr, nullptr, nullptr, b, n, l);
         },
         "no desired document"},
        {"apply with an unknown flag",
         [&](char* b, uint32_t n, uint32_t* l) {
             return ApplyConfigurationDocument(&port, desired, 0x3, nullptr, nullptr, nullptr, b, n, l);
         },
         "unknown flags: only AUTOCUT_APPLY_DRY_RUN is known"},
    };
    for (const auto& c : cases) {
        const CallOutput out = Call(256, [&](char* buffer, uint32_t* length) { return c.call(buffer, 256, length); });
        EXPECT_EQ(out.result, ERR_PARAM) << c.name;
        EXPECT_EQ(out.Json(),
                  (ordered_json{{"schema", 1}, {"result", "ERR_PARAM"}, {"code", ERR_PARAM}, {"message", c.message}}))
            << c.name;
        // No length: nothing can be told, and nothing is written.
        char untouched[8] = "#######";
        EXPECT_EQ(c.call(untouched, sizeof untouched, nullptr), ERR_PARAM) << c.name;
        EXPECT_STREQ(untouched, "#######") << c.name;
    }
    EXPECT_EQ(port.sent, 0u);
}

}  // namespace

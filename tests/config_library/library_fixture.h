#ifndef AUTOCUT_TESTS_CONFIG_LIBRARY_LIBRARY_FIXTURE_H
#define AUTOCUT_TESTS_CONFIG_LIBRARY_LIBRARY_FIXTURE_H

// The configuration library as a host calls it, on the virtual printer in
// process: the port counts what is sent to it, the printer logs what it
// carries out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "autocut/config.h"
#include "autocut/ports.h"
#include "config_cases.h"
#include "simulated_port.h"
#include "virtual_printer.h"

namespace autocut_test {

// The virtual printer as a host's own port, counting the bytes written to it.
class CountingPort : public autocut::ports::HostPort {
public:
    explicit CountingPort(autocut::sim::VirtualPrinter& printer) : port_(printer) {}

    PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) override {
        return port_.Read(buffer, capacity, count, arg);
    }
    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override {
        sent += length;
        return port_.Write(data, length, count, arg);
    }
    PortStatus AUTOCUT_PORT_CALL QueryState() override { return port_.QueryState(); }
    PortStatus AUTOCUT_PORT_CALL ClearInput() override { return port_.ClearInput(); }
    std::string Describe() const override { return "in-process printer"; }

    size_t sent = 0;

private:
    autocut::sim::SimulatedPort port_;
};

// What a call wrote: its result, *length, and the text up to the NUL.
struct CallOutput {
    ResultCode result = ERR_UNKNOWN;
    uint32_t length = 0;
    std::string text;

    nlohmann::ordered_json Json() const { return nlohmann::ordered_json::parse(text); }
};

class ConfigLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        printer.SetLogger([this](const std::string& line) { log.push_back(line); });
    }

    // Puts the printer in the state `fields` describe (a document's fields);
    // the log and the count of bytes sent then start empty.
    void Start(const std::string& fields) {
        std::string error;
        ASSERT_TRUE(
            printer.LoadStateText("{\"schema\": 1, \"configuration\": " + Document(fields) + "}", "start", &error))
            << error;
        log.clear();
        port.sent = 0;
    }

    // The document of the whole state `fields` describe, as the library prints it.
    static nlohmann::ordered_json Whole(const std::string& fields) {
        return ConfigurationDocument::Of(State(fields)).ToJson();
    }

    // What the printer holds, as its own state says.
    Configuration Held() const {
        const nlohmann::json state = nlohmann::json::parse(printer.StateText());
        Configuration held;
        std::string error;
        ConfigurationDocument document;
        EXPECT_TRUE(ConfigurationDocument::Parse(state.at("configuration").dump(), "held", &document, &error)) << error;
        EXPECT_TRUE(document.ApplyTo(Configuration{}, &held, &error)) << error;
        return held;
    }

    CallOutput Get(uint32_t capacity = AUTOCUT_CONFIG_OUTPUT_CAPACITY) {
        return Call(capacity, [&](char* buffer, uint32_t* length) {
            return GetConfigurationDocument(&port, buffer, capacity, length);
        });
    }
    CallOutput Diff(const std::string& desired, uint32_t capacity = AUTOCUT_CONFIG_OUTPUT_CAPACITY) {
        return Call(capacity, [&](char* buffer, uint32_t* length) {
            return DiffConfigurationDocument(&port, desired.c_str(), buffer, capacity, length);
        });
    }
    CallOutput Apply(const std::string& desired, uint32_t flags = 0, uint32_t capacity = AUTOCUT_CONFIG_OUTPUT_CAPACITY,
                     ProgressCallback progress = nullptr, void* context = nullptr,
                     const volatile int32_t* stop = nullptr) {
        return Call(capacity, [&](char* buffer, uint32_t* length) {
            return ApplyConfigurationDocument(&port, desired.c_str(), flags, progress, context, stop, buffer, capacity,
                                              length);
        });
    }

    // Runs a call into a buffer of `capacity` bytes (and a guard beyond it),
    // filled beforehand, so that a write past the capacity, or any write
    // where nothing may be written, shows.
    template <typename Run>
    CallOutput Call(uint32_t capacity, Run run) {
        std::vector<char> buffer(capacity + 16, '#');
        CallOutput out;
        out.length = 0xFFFFFFFFu;
        out.result = run(buffer.data(), &out.length);
        for (size_t i = capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << "written past the capacity";
        const auto nul = std::find(buffer.begin(), buffer.begin() + capacity, '\0');
        if (nul != buffer.begin() + capacity) {
            out.text.assign(buffer.begin(), nul);
            EXPECT_EQ(out.length, out.text.size() + 1) << "the length of what was written";
        } else {
            EXPECT_EQ(std::count(buffer.begin(), buffer.begin() + capacity, '#'), static_cast<std::ptrdiff_t>(capacity))
                << "a buffer without an object is left as it was";
        }
        return out;
    }

    autocut::sim::VirtualPrinter printer;
    CountingPort port{printer};
    std::vector<std::string> log;
};

}  // namespace autocut_test

#endif

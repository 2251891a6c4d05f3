#include <gtest/gtest.h>

#include <vector>

#include "library_engine_test.h"
#include "scripted_port.h"

namespace {

using autocut_test::LibraryEngineTest;
using autocut_test::ScriptedPort;

struct Report {
    int32_t percent;
    void* context;
};

std::vector<Report> g_first;
std::vector<Report> g_second;

int32_t AUTOCUT_CALL First(int32_t percent, void* context) {
    g_first.push_back({percent, context});
    return 0;
}

int32_t AUTOCUT_CALL Second(int32_t percent, void* context) {
    g_second.push_back({percent, context});
    return 0;
}

class Lifecycle : public LibraryEngineTest {
protected:
    void TearDown() override {
        LibraryEngineTest::TearDown();
        EXPECT_TRUE(port.calls.empty()) << "creating, registering and destroying call no port operation";
    }
    PrinterPort* EnginePort() override { return &port; }

    ScriptedPort port;
    int contextA = 0;
    int contextB = 0;
};

TEST_F(Lifecycle, FinalizeClearsTheVariableAndIgnoresNull) {
    api.Finalize(&handle);
    EXPECT_EQ(handle, nullptr);
    api.Finalize(&handle);  // a second time: nothing
    api.Finalize(nullptr);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(Lifecycle, NullPortIsAccepted) {
    EngineHandle portless = api.Initialize(nullptr);
    ASSERT_NE(portless, nullptr);
    EXPECT_EQ(api.RegisterCallback(portless, First, &contextA), RESULT_OK);
    EXPECT_EQ(api.UnregisterCallback(portless), RESULT_OK);
    api.Finalize(&portless);
    EXPECT_EQ(portless, nullptr);
}

TEST_F(Lifecycle, EnginesAreSeparate) {
    EngineHandle other = api.Initialize(&port);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, handle);
    api.Finalize(&other);
}

TEST_F(Lifecycle, RegistrationRefusesMissingArguments) {
    EXPECT_EQ(api.RegisterCallback(nullptr, First, &contextA), ERR_PARAM);
    EXPECT_EQ(api.RegisterCallback(handle, nullptr, &contextA), ERR_PARAM);
    EXPECT_EQ(api.RegisterCallback(handle, First, nullptr), ERR_PARAM);
    EXPECT_EQ(api.UnregisterCallback(nullptr), ERR_PARAM);
}

TEST_F(Lifecycle, UnregisterWithoutCallbackSucceeds) {
    EXPECT_EQ(api.UnregisterCallback(handle), RESULT_OK);
    EXPECT_EQ(api.UnregisterCallback(handle), RESULT_OK);
}

TEST_F(Lifecycle, ReRegistrationReplacesThePair) {
    EXPECT_EQ(api.RegisterCallback(handle, First, &contextA), RESULT_OK);
    EXPECT_EQ(api.RegisterCallback(handle, First, nullptr), ERR_PARAM);
    EXPECT_EQ(api.RegisterCallback(handle, Second, &contextB), RESULT_OK);
    EXPECT_EQ(api.UnregisterCallback(handle), RESULT_OK);
    EXPECT_EQ(api.RegisterCallback(handle, First, &contextA), RESULT_OK);
}

}  // namespace

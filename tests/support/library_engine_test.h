#ifndef AUTOCUT_TESTS_LIBRARY_ENGINE_TEST_H
#define AUTOCUT_TESTS_LIBRARY_ENGINE_TEST_H

#include <gtest/gtest.h>

#include "library_api.h"

namespace autocut_test {

// A test of the shipped library, loaded as a host loads it, with one engine
// around the port the test gives (EnginePort: a member of the test, so that
// it outlives the engine), made before each test and destroyed after it.
class LibraryEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(api.error.empty()) << api.error;
        handle = api.Initialize(EnginePort());
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override {
        if (handle != nullptr) api.Finalize(&handle);
    }

    virtual PrinterPort* EnginePort() = 0;

    const LibraryApi& api = LibraryApi::Get();
    EngineHandle handle = nullptr;
};

}  // namespace autocut_test

#endif

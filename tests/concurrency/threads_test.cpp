// Engines on many threads, and callback registration changing on another
// thread while operations run. Built into every preset; the tsan preset runs
// it under the thread sanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "library_api.h"
#include "simulated_port.h"
#include "virtual_printer.h"

namespace {

using autocut::sim::SimulatedPort;
using autocut::sim::VirtualPrinter;
using autocut_test::LibraryApi;

struct Counter {
    std::atomic<int> reports{0};
};

int32_t AUTOCUT_CALL Count(int32_t, void* context) {
    static_cast<Counter*>(context)->reports++;
    return 0;
}

TEST(Threads, ManyEnginesAgainstSeparatePrinters) {
    const LibraryApi& api = LibraryApi::Get();
    ASSERT_TRUE(api.error.empty()) << api.error;
    constexpr int kThreads = 8;
    constexpr int kRounds = 20;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            VirtualPrinter printer;
            SimulatedPort port(printer);
            Counter counter;
            EngineHandle engine = api.Initialize(&port);
            api.RegisterCallback(engine, Count, &counter);
            for (int round = 0; round < kRounds; ++round) {
                const uint16_t value = static_cast<uint16_t>(t * 1000 + round);
                AutoCutLogoSetting setting{};
                setting.selectMask = 0x31F;
                uint16_t read = 0;
                if (api.SetCloserToAutoCutSetting(engine, &value) != RESULT_OK) ++failures;
                if (api.GetAutomaticPaperCutSetting(engine, &setting, &read) != RESULT_OK || read != value) ++failures;
            }
            api.Finalize(&engine);
            if (counter.reports != kRounds * (8 + 5)) ++failures;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
}

TEST(Threads, RegistrationChangesWhileOperationsRun) {
    const LibraryApi& api = LibraryApi::Get();
    ASSERT_TRUE(api.error.empty()) << api.error;
    VirtualPrinter printer;
    SimulatedPort port(printer);
    EngineHandle engine = api.Initialize(&port);
    Counter first, second;
    std::atomic<bool> done{false};

    std::thread registrar([&] {
        for (int i = 0; !done; ++i) {
            if (i % 3 == 2) {
                api.UnregisterCallback(engine);
            } else {
                api.RegisterCallback(engine, Count, i % 3 == 0 ? &first : &second);
            }
        }
    });
    int failures = 0;
    for (int round = 0; round < 200; ++round) {
        LogoSettingValue logo{};
        if (api.GetAutoCutTopLogoSettingValue(engine, &logo) != RESULT_OK) ++failures;
        if (api.SetClearPaperCutPrintLogoSetting(engine, 0) != RESULT_OK) ++failures;
    }
    done = true;
    registrar.join();
    api.Finalize(&engine);
    EXPECT_EQ(failures, 0);
    EXPECT_LE(first.reports + second.reports, 200 * 5);
}

}  // namespace

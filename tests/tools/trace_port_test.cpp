// The trace a technician sends with a bug report: each command and reply of
// an operation, in hex with its name, through the library as a host drives it.
#include "trace_port.h"

#include <gtest/gtest.h>

#include "library_api.h"
#include "sim_host_port.h"

namespace {

using autocut::tools::TracePort;
using autocut_test::LibraryApi;

// The trace of one operation on a virtual printer with the given faults, each
// line stamped "T".
std::string Trace(const std::string& faults, const std::function<ResultCode(const LibraryApi&, EngineHandle)>& run,
                  ResultCode* result) {
    autocut::sim::SimFaults parsed;
    std::string error;
    EXPECT_TRUE(autocut::sim::SimFaults::Parse(faults, &parsed, &error)) << error;
    std::string text;
    {
        TracePort port(std::make_unique<autocut::sim::SimHostPort>("", parsed), "kitchen",
                       [&text](const std::string& line) { text += line + "\n"; }, [] { return std::string("T"); });
        const LibraryApi& api = LibraryApi::Get();
        EngineHandle engine = api.Initialize(&port);
        EXPECT_NE(engine, nullptr);
        *result = run(api, engine);
        api.Finalize(&engine);
    }
    return text;
}

TEST(TracePort, NamesEachCommandAndReply) {
    ASSERT_TRUE(LibraryApi::Get().error.empty()) << LibraryApi::Get().error;
    const uint16_t cut = 258;
    const auto setCut = [&cut](const LibraryApi& api, EngineHandle engine) {
        return api.SetCloserToAutoCutSetting(engine, &cut);
    };
    const auto readTop = [](const LibraryApi& api, EngineHandle engine) {
        LogoSettingValue logo{};
        return api.GetAutoCutTopLogoSettingValue(engine, &logo);
    };
    const struct {
        const char* name;
        const char* faults;
        std::function<ResultCode(const LibraryApi&, EngineHandle)> run;
        ResultCode result;
        const char* trace;
    } cases[] = {
        {"set-cut 258", "", setCut, RESULT_OK,
         "T kitchen send 1B 53 1D 54 00 1B 61 00 1B 21 00  reset print mode\n"
         "T kitchen send 1C 28 45 06 00 3C 02 30 43 4C 52  clear top logo\n"
         "T kitchen send 1C 28 45 06 00 3C 02 31 43 4C 52  clear bottom logo\n"
         "T kitchen send 1B 53 1D 54 00 1B 61 00 1B 21 00  reset print mode\n"
         "T kitchen send 1D 28 45 03 00 01 49 4E  enter setting mode\n"
         "T kitchen recv 37 20 00  setting mode acknowledged\n"
         "T kitchen send 1D 28 45 04 00 05 64 02 01  write customized setting 100 = 258\n"
         "T kitchen send 1D 28 45 04 00 02 4F 55 54  leave setting mode\n"},
        {"a write the printer takes in parts", "chunk=6", setCut, RESULT_OK,
         "T kitchen send 1B 53 1D 54 00 1B  reset print mode (6 of 11 bytes taken)\n"
         "T kitchen send 61 00 1B 21 00  (rest of the command)\n"
         "T kitchen send 1C 28 45 06 00 3C  clear top logo (6 of 11 bytes taken)\n"
         "T kitchen send 02 30 43 4C 52  (rest of the command)\n"
         "T kitchen send 1C 28 45 06 00 3C  clear bottom logo (6 of 11 bytes taken)\n"
         "T kitchen send 02 31 43 4C 52  (rest of the command)\n"
         "T kitchen send 1B 53 1D 54 00 1B  reset print mode (6 of 11 bytes taken)\n"
         "T kitchen send 61 00 1B 21 00  (rest of the command)\n"
         "T kitchen send 1D 28 45 03 00 01  enter setting mode (6 of 8 bytes taken)\n"
         "T kitchen send 49 4E  (rest of the command)\n"
         "T kitchen recv 37 20 00  setting mode acknowledged\n"
         "T kitchen send 1D 28 45 04 00 05  write customized setting 100 = 258 (6 of 9 bytes taken)\n"
         "T kitchen send 64 02 01  (rest of the command)\n"
         "T kitchen send 1D 28 45 04 00 02  leave setting mode (6 of 9 bytes taken)\n"
         "T kitchen send 4F 55 54  (rest of the command)\n"},
        {"a printer that does not acknowledge", "no-ack", setCut, ERR_PRINTER, nullptr},
        {"a silent printer", "silent", readTop, ERR_NO_RESPONSE,
         "T kitchen send 1C 28 45 03 00 3D 02 30  ask top logo setting\n"
         "T kitchen read PORT_NO_DATA: nothing has arrived\n"
         "T kitchen read PORT_NO_DATA 15 more times in a row\n"},
        {"a top logo read", "", readTop, RESULT_OK,
         "T kitchen send 1C 28 45 03 00 3D 02 30  ask top logo setting\n"
         "T kitchen recv 37 48 32 30 00  top logo setting\n"},
    };
    for (const auto& c : cases) {
        ResultCode result = ERR_UNKNOWN;
        const std::string trace = Trace(c.faults, c.run, &result);
        EXPECT_EQ(result, c.result) << c.name;
        if (c.trace != nullptr) {
            EXPECT_EQ(trace, c.trace) << c.name;
        } else {
            EXPECT_NE(trace.find("enter setting mode\n"), std::string::npos) << c.name << ":\n" << trace;
            EXPECT_EQ(trace.find("write customized setting"), std::string::npos) << c.name << ":\n" << trace;
        }
    }
}

TEST(TracePort, TimeStampsToTheMillisecond) {
    const std::string stamp = TracePort::LocalTime();
    ASSERT_EQ(stamp.size(), 12u) << stamp;
    for (size_t i = 0; i < stamp.size(); ++i) {
        if (i == 2 || i == 5) {
            EXPECT_EQ(stamp[i], ':') << stamp;
        } else if (i == 8) {
            EXPECT_EQ(stamp[i], '.') << stamp;
        } else {
            EXPECT_TRUE(stamp[i] >= '0' && stamp[i] <= '9') << stamp;
        }
    }
}

}  // namespace

// Every scheme of OpenPrinterPort end to end on Linux: tcp:// to autocut-sim,
// serial: and usb: to the pty it serves, and sim: once a host has registered
// it with the shared libautocut-ports, which this library uses too.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "autocut/config.h"
#include "autocut/sim.h"
#include "child_process.h"
#include "scoped_temp_dir.h"

namespace {

using nlohmann::ordered_json;

// One call's output as JSON, with its result.
struct Output {
    ResultCode result;
    ordered_json json;
};

Output Apply(PrinterPort* port, const std::string& desired) {
    static char buffer[AUTOCUT_CONFIG_OUTPUT_CAPACITY];
    uint32_t length = 0;
    const ResultCode result =
        ApplyConfigurationDocument(port, desired.c_str(), 0, nullptr, nullptr, nullptr, buffer, sizeof buffer, &length);
    return {result, ordered_json::parse(buffer)};
}

Output Get(PrinterPort* port) {
    static char buffer[AUTOCUT_CONFIG_OUTPUT_CAPACITY];
    uint32_t length = 0;
    const ResultCode result = GetConfigurationDocument(port, buffer, sizeof buffer, &length);
    return {result, ordered_json::parse(buffer)};
}

// Sets setting 100 through `address` and reads it back through a port of its own.
void SetAndReadBack(const std::string& address, int value) {
    SCOPED_TRACE(address);
    char error[512] = "";
    PrinterPort* port = OpenPrinterPort(address.c_str(), 0, error, sizeof error);
    ASSERT_NE(port, nullptr) << error;
    const Output applied = Apply(port, "{\"schema\": 1, \"cutSetting\": " + std::to_string(value) + "}");
    EXPECT_EQ(applied.result, RESULT_OK) << applied.json.dump();
    // The port's own description: the address, with the serial line's settings.
    EXPECT_EQ(applied.json.at("port").get<std::string>().rfind(address, 0), 0u) << applied.json.at("port");
    EXPECT_EQ(applied.json.at("outcome"), "changed");
    ClosePrinterPort(port);

    port = OpenPrinterPort(address.c_str(), 0, error, sizeof error);
    ASSERT_NE(port, nullptr) << error;
    const Output got = Get(port);
    EXPECT_EQ(got.result, RESULT_OK);
    EXPECT_EQ(got.json.at("cutSetting"), value);
    ClosePrinterPort(port);
}

TEST(PortSchemes, TcpSerialAndUsbReachAutocutSim) {
    autocut_test::ChildProcess sim({AUTOCUT_SIM_PATH, "--listen", "127.0.0.1:0", "--pty"});
    const std::string listening = sim.ReadLine(5000);
    ASSERT_EQ(listening.rfind("listening on 127.0.0.1:", 0), 0u) << listening;
    const std::string pty = sim.ReadLine(5000);
    ASSERT_EQ(pty.rfind("pty /dev/", 0), 0u) << pty;
    const std::string device = pty.substr(4);

    SetAndReadBack("tcp://" + listening.substr(listening.rfind(' ') + 1), 11);
    SetAndReadBack("serial:" + device, 12);
    SetAndReadBack("usb:" + device, 13);
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.Wait(5000), 0);
}

TEST(PortSchemes, SimAddressesOnceTheHostRegisteredThem) {
    char error[512] = "";
    EXPECT_EQ(OpenPrinterPort("sim", 0, error, sizeof error), nullptr) << "not before";
    EXPECT_NE(std::string(error).find("sim"), std::string::npos) << error;

    ASSERT_TRUE(autocut::sim::RegisterSimScheme());
    const autocut_test::ScopedTempDir dir("config-library-sim");
    const std::string state = dir.File("printer.json");
    SetAndReadBack("sim:" + state, 14);
    // The port kept what it took in its file.
    std::ifstream in(state);
    const nlohmann::json file = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(file.at("configuration").at("cutSetting"), 14);
}

}  // namespace

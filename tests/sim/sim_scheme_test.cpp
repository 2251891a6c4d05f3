// The virtual printer as a host opens it: its sim: addresses, registered with
// the ports by sim/ itself, and a state file saved after every change.
#include "sim_scheme.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "autocut/ports.h"
#include "printer_replies.h"
#include "scoped_temp_dir.h"
#include "sim_host_port.h"

namespace {

using autocut::ports::HostPort;
using autocut::sim::SimAddress;
using namespace autocut_test;
using namespace autocut_test::wire;

TEST(SimAddress, ParsesStateFileAndFaults) {
    const struct {
        const char* text;
        std::string statePath;
        std::string faults;
    } cases[] = {
        {"sim", "", ""},
        {"sim:state.json", "state.json", ""},
        {"sim:state.json?no-ack", "state.json", "no-ack"},
        {"sim?stall=3,chunk=4", "", "stall=3,chunk=4"},
        {"sim:a:b.json?", "a:b.json", ""},
    };
    for (const auto& c : cases) {
        SimAddress address;
        std::string error;
        ASSERT_TRUE(SimAddress::Parse(c.text, &address, &error)) << c.text << ": " << error;
        EXPECT_EQ(address.statePath, c.statePath) << c.text;
        EXPECT_EQ(address.faults.ToString(), c.faults) << c.text;
    }
}

TEST(SimAddress, IsRefusedWithAReasonOnceRegistered) {
    ASSERT_TRUE(autocut::sim::RegisterSimScheme());
    ASSERT_TRUE(autocut::sim::RegisterSimScheme()) << "a second call changes nothing";
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"sim:", "no state file after sim:"}, {"sim:?no-ack", "no state file after sim:"},
        {"sim?bogus", "bad fault \"bogus\""}, {"sim?stall=x", "bad fault \"stall=x\""},
        {"simulator", "expected "},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(autocut::ports::CheckPortAddress(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
    std::string error;
    EXPECT_TRUE(autocut::ports::CheckPortAddress("sim:printer.json?silent", &error)) << error;
    EXPECT_NE(autocut::ports::PortAddressForms().find("sim[:STATEFILE][?FAULTS]"), std::string::npos);
}

// Two names of one state file are one printer, so that autocutctl refuses
// them as one printer given twice; two files are two.
TEST(SimAddress, OneStateFileIsOnePrinterHoweverItIsNamed) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(autocut::sim::RegisterSimScheme());
    const autocut_test::ScopedTempDir dir("sim-identity");
    const fs::path folder = dir.Path();
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "a.json") << "{}";
    std::ofstream(folder / "b.json") << "{}";
    fs::create_hard_link(folder / "a.json", folder / "hard.json");
    std::error_code failed;
    fs::create_symlink("a.json", folder / "link.json", failed);
    const bool links = !failed;
    if (links) {
        fs::create_symlink("new.json", folder / "to-new.json");
        fs::create_symlink("../to-new.json", folder / "sub" / "chain.json");
    }
    const std::string at = folder.string() + "/";
    const struct {
        std::string a, b;
        bool same;
        bool needsLinks;
    } cases[] = {
        {at + "a.json", at + "a.json", true, false},
        {at + "a.json", at + "sub/../a.json", true, false},
        {at + "a.json", at + "hard.json", true, false},
        {at + "a.json", at + "b.json", false, false},
        {at + "new.json", at + "sub/../new.json", true, false},
        {at + "new.json", at + "other-new.json", false, false},
        {at + "a.json", at + "link.json", true, true},
        {at + "hard.json", at + "link.json", true, true},
        {at + "new.json", at + "to-new.json", true, true},
        {at + "new.json", at + "sub/chain.json", true, true},
        {at + "b.json", at + "to-new.json", false, true},
    };
    for (const auto& c : cases) {
        if (c.needsLinks && !links) continue;
        const std::string a = autocut::ports::PrinterIdentity("sim:" + c.a);
        const std::string b = autocut::ports::PrinterIdentity("sim:" + c.b + "?no-ack");
        EXPECT_FALSE(a.empty()) << c.a;
        EXPECT_EQ(a == b, c.same) << c.a << " and " << c.b << ": " << a << " and " << b;
    }
    EXPECT_EQ(autocut::ports::PrinterIdentity("sim"), "") << "without a file, a printer of its own";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path) { return static_cast<bool>(std::ifstream(path)); }

void Send(HostPort& port, const Bytes& bytes) {
    uint32_t count = 0;
    ASSERT_EQ(port.Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &count, -1), PORT_OK);
    ASSERT_EQ(count, bytes.size());
}

Bytes Answer(HostPort& port) {
    uint8_t reply[128];
    uint32_t count = 0;
    EXPECT_EQ(port.Read(reply, sizeof reply, &count, -1), PORT_OK);
    return Bytes(reply, reply + count);
}

TEST(SimHostPort, SavesEveryChangeBeforeItsWriteReturnsAndNothingElse) {
    ASSERT_TRUE(autocut::sim::RegisterSimScheme());
    const autocut_test::ScopedTempDir dir("sim-scheme");
    const std::string path = dir.File("saved.json");
    std::string error;
    {
        const std::unique_ptr<HostPort> port = autocut::ports::OpenPort("sim:" + path, {}, &error);
        ASSERT_NE(port, nullptr) << error;
        EXPECT_EQ(port->Describe(), "sim:" + path);
        Send(*port, Cat({kReset, kAsk100, kEnter}));
        EXPECT_FALSE(Exists(path)) << "neither opening the port nor reading writes the file";
        Send(*port, Cat({Set100(258), kExit}));
        ASSERT_TRUE(Exists(path)) << "the change is saved before its write returns";
        port->ClearInput();
        Send(*port, kAsk100);
        EXPECT_EQ(Answer(*port), ValueReply("100", "258"));
        ASSERT_TRUE(port->Save(&error)) << error;
    }
    const std::string saved = ReadFile(path);
    const auto savedAt = std::filesystem::last_write_time(path);
    {
        const std::unique_ptr<HostPort> port = autocut::ports::OpenPort("sim:" + path, {}, &error);
        ASSERT_NE(port, nullptr) << error;
        port->ClearInput();
        Send(*port, kAsk100);
        EXPECT_EQ(Answer(*port), ValueReply("100", "258")) << "the saved state is loaded";
        Send(*port, Cat({kEnter, Set100(258), kExit}));
        ASSERT_TRUE(port->Save(&error)) << error;
    }
    EXPECT_EQ(ReadFile(path), saved);
    EXPECT_EQ(std::filesystem::last_write_time(path), savedAt) << "a port that changes nothing leaves the file alone";
    std::remove(path.c_str());
    std::remove((path + ".lock").c_str());
}

TEST(SimHostPort, KeepsAChangeItCannotSaveAndReportsItFromSave) {
    ASSERT_TRUE(autocut::sim::RegisterSimScheme());
    const autocut_test::ScopedTempDir dir("sim-scheme-unsaved");
    const std::string path = dir.File("unsaved.json");
    std::string error;
    const std::unique_ptr<HostPort> port = autocut::ports::OpenPort("sim:" + path, {}, &error);
    ASSERT_NE(port, nullptr) << error;
    // A folder where the file goes, with something in it: no rename replaces that.
    std::filesystem::create_directories(path + "/in-the-way");
    Send(*port, Cat({kReset, kEnter, Set100(7), kExit}));
    port->ClearInput();
    Send(*port, kAsk100);
    EXPECT_EQ(Answer(*port), ValueReply("100", "7")) << "the host's write went through";
    EXPECT_FALSE(port->Save(&error));
    EXPECT_EQ(error.rfind("cannot write " + path + " (", 0), 0u) << error;

    std::filesystem::remove_all(path);
    error.clear();
    EXPECT_TRUE(port->Save(&error)) << "Save tries again: " << error;
    EXPECT_NE(ReadFile(path).find("\"cutSetting\": 7"), std::string::npos) << ReadFile(path);
    std::remove(path.c_str());
    std::remove((path + ".lock").c_str());
}

TEST(SimHostPort, ReportsAStateFileItCannotReadOrWrite) {
    ASSERT_TRUE(autocut::sim::RegisterSimScheme());
    std::string error;
    EXPECT_EQ(autocut::ports::OpenPort("sim:/nonexistent-dir/p.json", {}, &error), nullptr)
        << "a file that could never be saved is refused before anything is sent";
    EXPECT_NE(error.find("/nonexistent-dir/p.json: cannot be written"), std::string::npos) << error;

    const autocut_test::ScopedTempDir dir("sim-scheme");
    const std::string garbage = dir.File("garbage.json");
    std::ofstream(garbage) << "not a state";
    error.clear();
    EXPECT_EQ(autocut::ports::OpenPort("sim:" + garbage, {}, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(garbage), "not a state") << "a file that fails to load is left as it is";

    EXPECT_TRUE(autocut::ports::OpenPort("sim", {}, &error)->Save(&error)) << "no file, nothing to write";
}

}  // namespace

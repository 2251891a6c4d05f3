// autocutctl through a printer that answers one request late, or never: a
// relay in front of autocut-sim holds one reply until autocutctl has moved
// on. No late reply is taken for a later request's, and the failure says the
// reply came late or did not come.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "autocutctl_run.h"
#include "child_process.h"
#include "late_reply_relay.h"

namespace {

using autocut_test::ChildProcess;
using autocut_test::LateReplyRelay;
using autocut_test::RunProgram;
using autocut_test::Ctl;
using autocut_test::RunResult;
using nlohmann::json;

// What a printer holds, as get --json reports it.
json Held(const std::string& port) {
    const RunResult r = Ctl({"--port", port, "--json", "get"});
    EXPECT_EQ(r.code, 0) << r.err;
    return json::parse(r.out, nullptr, false)["configuration"];
}

json Configuration(int cut, bool logos) {
    json top = nullptr;
    json bottom = nullptr;
    if (logos) {
        top = {{"keyCode1", 'A'}, {"keyCode2", 'B'}, {"alignment", 1}, {"lineCount", 2}};
        bottom = {{"keyCode1", 'C'}, {"keyCode2", 'D'}, {"alignment", 0}};
    }
    return {{"schema", 1},        {"cutSetting", cut},   {"top", top},
            {"bottom", bottom},   {"extended30", false}, {"extended40", false},
            {"extended41", true}, {"extended42", false}, {"extended43", false}};
}

// One autocut-sim on loopback holding top logo "AB" (centre, 2 lines), bottom
// logo "CD" and extended item 41.
struct Printer {
    Printer() {
        sim = std::make_unique<ChildProcess>(std::vector<std::string>{AUTOCUT_SIM_PATH, "--listen", "127.0.0.1:0"});
        const std::string line = sim->ReadLine(5000);
        if (line.rfind("listening on ", 0) == 0) address = line.substr(13);
        port = std::stoi(address.substr(address.rfind(':') + 1));
        EXPECT_EQ(Ctl({"--port", "tcp://" + address, "set-logo", "--top", "AB", "--top-align", "centre", "--top-lines",
                       "2", "--bottom", "CD", "--ext41", "on"})
                      .code,
                  0);
    }
    ~Printer() {
        sim->Signal(SIGTERM);
        sim->Wait(5000);
    }
    std::unique_ptr<ChildProcess> sim;
    std::string address;
    int port = 0;
};

// set-cut 301 on that printer draws nine replies: the read of setting 100,
// the top logo, the bottom logo and the extended items (1 to 4), the
// acknowledgement of setting mode (5), and the same four read back (6 to 9).
// Before the acknowledgement the logos are cleared, after it setting 100 is
// written and the logos set again.
TEST(LateReplies, NeverTakenForAnotherRequestsAndTheFailureSaysWhy) {
    const json untouched = Configuration(0, true);
    const json cleared = Configuration(0, false);
    const json written = Configuration(301, true);
    const struct {
        int nth;
        LateReplyRelay::Fate fate;
        const json& held;  // what the printer holds after
        bool noted;        // a later request saw the late reply come, and the reason says so
    } cases[] = {
        {1, LateReplyRelay::Fate::Late, untouched, true}, {2, LateReplyRelay::Fate::Late, untouched, true},
        {3, LateReplyRelay::Fate::Late, untouched, true}, {4, LateReplyRelay::Fate::Late, untouched, false},
        {5, LateReplyRelay::Fate::Late, cleared, true},   {6, LateReplyRelay::Fate::Late, written, true},
        {7, LateReplyRelay::Fate::Late, written, true},   {8, LateReplyRelay::Fate::Late, written, true},
        {9, LateReplyRelay::Fate::Late, written, false},  {5, LateReplyRelay::Fate::Lost, cleared, false},
        {6, LateReplyRelay::Fate::Lost, written, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("reply " + std::to_string(c.nth) + (c.fate == LateReplyRelay::Fate::Late ? " late" : " lost"));
        Printer printer;
        LateReplyRelay relay(printer.port, c.nth, c.fate);
        const RunResult r = Ctl({"--port", "tcp://127.0.0.1:" + std::to_string(relay.Port()), "--timeout", "500",
                                 "--json", "set-cut", "301"});
        EXPECT_EQ(r.code, 1) << r.out << r.err;
        const json outcome = json::parse(r.out.substr(0, r.out.find('\n')), nullptr, false);
        EXPECT_EQ(outcome["outcome"], "failed") << r.out;
        // Never ERR_BAD_REPLY: no reply was taken for another request's.
        EXPECT_EQ(outcome["result"], "ERR_NO_RESPONSE") << r.out;
        const std::string message = outcome["detail"].is_string() ? outcome["detail"].get<std::string>() : "";
        EXPECT_NE(message.find("the printer did not answer"), std::string::npos) << message;
        EXPECT_EQ(message.find("a late reply came afterwards and was dropped") != std::string::npos, c.noted)
            << message;
        if (outcome.contains("configuration")) {
            EXPECT_EQ(outcome["configuration"], c.held) << "read back, and read right";
        }
        EXPECT_EQ(Held("tcp://" + printer.address), c.held);
    }
}

}  // namespace

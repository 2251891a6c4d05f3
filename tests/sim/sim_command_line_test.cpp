// autocut-sim's arguments: its own exit codes for every outcome, one line
// naming the word at fault for each bad argument, and the wait for a state
// file that another process holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "child_process.h"

namespace {

using autocut_test::ChildProcess;
using autocut_test::RunProgram;
using autocut_test::RunResult;

TEST(SimCommandLine, ExitsWithItsOwnCodes) {
    const struct {
        std::vector<std::string> args;
        int code;
        const char* out;  // what standard output starts with
        const char* err;  // the one line on standard error; "" for none
    } cases[] = {
        {{"--help"}, 0, "Serves one virtual receipt printer", ""},
        {{"--version"}, 0, "autocut-sim ", ""},
        {{"--bogus"}, 2, "", "autocut-sim: unknown option '--bogus' (see autocut-sim --help)"},
        {{"--lisen", ":0"}, 2, "", "autocut-sim: unknown option '--lisen'; did you mean '--listen'? (see autocut-sim --help)"},
        {{"extra"}, 2, "", "autocut-sim: unexpected argument 'extra' (see autocut-sim --help)"},
        {{"--listen"}, 2, "", "autocut-sim: --listen needs a value (see autocut-sim --help)"},
        {{"--listen", "localhost"}, 2, "", "autocut-sim: --listen: 'localhost' is not HOST:PORT, [V6]:PORT or :PORT"},
        {{"--faults", "loud"}, 2, "", "autocut-sim: --faults: bad fault \"loud\""},
        {{"--faults", "stall=1"}, 2, "", "autocut-sim: --faults: stall and busy are faults of a host's port"},
        {{"--faults", "slient"}, 2, "",
         "autocut-sim: --faults: bad fault \"slient\"; did you mean 'silent'? (see autocut-sim --help)\n"},
        {{"--faults", "junk=5000"}, 2, "",
         "autocut-sim: --faults: bad fault \"junk=5000\": give junk=N, N a number from 0 to 4096 (see autocut-sim --help)\n"},
        {{"--pty", "--baud", "0"}, 2, "",
         "autocut-sim: --baud: '0' is not a line rate from 1 to 4000000 (see autocut-sim --help)\n"},
        {{"--idle-timeout", "0"}, 2, "",
         "autocut-sim: --idle-timeout: '0' is not a number of seconds from 0.001 to 86400 (see autocut-sim --help)\n"},
        {{"--idle-timeout", "soon"}, 2, "",
         "autocut-sim: --idle-timeout: 'soon' is not a number of seconds from 0.001 to 86400 (see autocut-sim --help)\n"},
        {{"--setting-mode-timeout", "90000"}, 2, "",
         "autocut-sim: --setting-mode-timeout: '90000' is not a number of seconds from 0.001 to 86400 "
         "(see autocut-sim --help)\n"},
        {{"--lock-timeout", "1h"}, 2, "",
         "autocut-sim: --lock-timeout: '1h' is not a duration: give 500ms, 3s or a number of milliseconds "
         "(see autocut-sim --help)\n"},
        {{"--lock-timeout", "3601s"}, 2, "",
         "autocut-sim: --lock-timeout: '3601s' is out of range: 0ms to 3600s (see autocut-sim --help)\n"},
        {{"help"}, 2, "", "autocut-sim: unexpected argument 'help'; did you mean '--help'? (see autocut-sim --help)\n"},
        {{"--listen", "192.0.2.1:9"}, 1, "", "autocut-sim: "},  // not an address of this machine
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {AUTOCUT_SIM_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const RunResult r = RunProgram(argv, 10000);
        const std::string what = c.args.front();
        EXPECT_EQ(r.code, c.code) << what << ": " << r.err;
        EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << what << ": " << r.out;
        if (std::string(c.err).empty()) {
            EXPECT_EQ(r.err, "") << what;
        } else {
            EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << what << ": " << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": one line: " << r.err;
        }
    }
}

// A state file that another autocut-sim holds: said at once, with the
// holder's process id, and waited for as long as --lock-timeout says.
TEST(SimCommandLine, AStateFileHeldByAnotherProcessIsSaidAndWaitedFor) {
    const std::string state = ::testing::TempDir() + "autocut-sim-held-" + std::to_string(::getpid()) + ".json";
    ChildProcess holder({AUTOCUT_SIM_PATH, "--listen", "127.0.0.1:0", "--state", state});
    ASSERT_EQ(holder.ReadLine(10000).rfind("listening on ", 0), 0u) << "the holder has the lock";
    const std::string held = "waiting for " + state + ", held by process " + std::to_string(holder.Pid());

    const RunResult refused =
        RunProgram({AUTOCUT_SIM_PATH, "--listen", "127.0.0.1:0", "--state", state, "--lock-timeout", "100ms"}, 10000);
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "autocut-sim: " + held + "\nautocut-sim: " + state + ": in use by process " +
                               std::to_string(holder.Pid()) + " (its lock " + state +
                               ".lock was still held after 100 ms)\n");

    // A wait long enough to outlast the holder.
    ChildProcess waiter({AUTOCUT_SIM_PATH, "--listen", "127.0.0.1:0", "--state", state, "--lock-timeout", "60s"});
    EXPECT_EQ(waiter.ReadErrorLine(10000), "autocut-sim: " + held);
    holder.Signal(SIGTERM);
    EXPECT_EQ(holder.Wait(10000), 0);
    EXPECT_EQ(waiter.ReadLine(10000).rfind("listening on ", 0), 0u) << "served once the holder had gone";
    waiter.Signal(SIGTERM);
    EXPECT_EQ(waiter.Wait(10000), 0);
    EXPECT_EQ(waiter.Errors(), "");
    std::remove(state.c_str());
    std::remove((state + ".lock").c_str());
}

}  // namespace

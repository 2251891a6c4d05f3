// autocut-sim's arguments: its own exit codes for every outcome, and one
// line naming the word at fault for each bad argument.
#include <gtest/gtest.h>

#include <algorithm>

#include "child_process.h"

namespace {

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

}  // namespace

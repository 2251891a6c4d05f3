#ifndef AUTOCUT_TESTS_TOOLS_AUTOCUTCTL_RUN_H
#define AUTOCUT_TESTS_TOOLS_AUTOCUTCTL_RUN_H

#include <string>
#include <vector>

#include "child_process.h"

namespace autocut_test {

// autocutctl run to its end with `args`, given a minute. AUTOCUTCTL_PATH,
// the program built, is defined by each target that includes this.
inline RunResult Ctl(std::vector<std::string> args) {
    args.insert(args.begin(), AUTOCUTCTL_PATH);
    return RunProgram(args, 60000);
}

}  // namespace autocut_test

#endif

// autocut-sim: one virtual printer on a TCP address and, if asked, on a
// pseudo-terminal, for trying hosts without hardware.
#include <cstdio>
#include <memory>
#include <string>

#include "descriptor_limit.h"
#include "interruption.h"
#include "sim_command_line.h"
#include "sim_server.h"
#include "state_file.h"
#include "version_text.h"

namespace {

using namespace autocut::command_line;

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "autocut-sim: %s\n", message.c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const autocut::sim::SimCommandLine commandLine = autocut::sim::ParseSimCommandLine(argc, argv);
    if (commandLine.version) {
        // The simulator does not need the library: its version is told if it is there.
        std::string text;
        autocut::support::VersionText("autocut-sim", &text);
        std::fputs(text.c_str(), stdout);
        return kExitSucceeded;
    }
    if (!commandLine.request) {
        std::fputs(commandLine.output.c_str(), stdout);
        std::fputs(commandLine.errors.c_str(), stderr);
        return commandLine.exitCode;
    }
    const autocut::sim::SimRequest& request = *commandLine.request;
    autocut::sim::SimServer::Options options = request.server;

    // Held, and locked, for as long as the printer runs. A file that does not
    // load is left as it is: nothing is served over it.
    autocut::sim::VirtualPrinter printer;
    std::unique_ptr<autocut::sim::StateFile> stateFile;
    std::string error;
    if (!request.statePath.empty()) {
        stateFile = autocut::sim::StateFile::Open(
            request.statePath, &error, request.lockWait,
            [](const std::string& notice) { std::fprintf(stderr, "autocut-sim: %s\n", notice.c_str()); });
        if (!stateFile || (!stateFile->Missing() && !printer.Load(*stateFile, &error))) {
            return Fail(kExitBadArguments, error);
        }
        options.stateFile = stateFile.get();
    }
    DescriptorLimit::RaiseToHardLimit();
    const int stopFd = Interruption::WakeDescriptor(&error);
    if (stopFd < 0) return Fail(kExitFailed, error);
    // SIGINT and SIGTERM stop the server at once, even while a client does not read.
    Interruption::Install();

    autocut::sim::SimServer server(printer, options);
    if (request.tcp) {
        std::string bound;
        if (!server.ListenTcp(request.host, request.port, &bound, &error)) return Fail(kExitFailed, error);
        std::printf("listening on %s\n", bound.c_str());
    }
    if (request.pty) {
        std::string device;
        if (!server.OpenPty(&device, &error)) return Fail(kExitFailed, error);
        std::printf("pty %s\n", device.c_str());
    }
    std::fflush(stdout);

    if (!server.Run(stopFd, &error)) return Fail(kExitFailed, error);
    return kExitSucceeded;
}

// A C++ host built against the installed ports, and against the installed
// virtual printer where the tree has it (WITH_SIM): it opens printers by
// address as autocutctl does and hands the ports to the library.
#include <arpa/inet.h>
#include <autocut/autocut.h>
#include <autocut/ports.h>
#include <autocut/result_names.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#ifdef WITH_SIM
#include <autocut/sim.h>
#endif

namespace {

int failures = 0;

void Expect(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "ports host: %s\n", what.c_str());
        ++failures;
    }
}

// A loopback socket on a free port, listening when `listen` is set; refusing
// every connection otherwise, while it holds the number.
int LoopbackSocket(bool listen, int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || (listen && ::listen(fd, 4) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

// Reads the top logo through the port an address names.
ResultCode ReadTopLogo(const std::string& address, std::string* lastError) {
    autocut::ports::PortOptions options;
    options.timeoutMs = 200;
    std::string error;
    const std::unique_ptr<autocut::ports::HostPort> port = autocut::ports::OpenPort(address, options, &error);
    Expect(port != nullptr, "cannot open " + address + ": " + error);
    if (!port) return ERR_UNKNOWN;
    EngineHandle engine = Initialize(port.get());
    LogoSettingValue logo{};
    const ResultCode result = GetAutoCutTopLogoSettingValue(engine, &logo);
    Finalize(&engine);
    *lastError = port->LastError();
    return result;
}

}  // namespace

int main() {
    // A listener that takes the request and never answers: the bytes arrive
    // (the connection waits in the listen queue) and the read runs out.
    int port = 0;
    const int listener = LoopbackSocket(true, &port);
    Expect(listener >= 0, "no loopback listener");
    std::string lastError;
    ResultCode result = ReadTopLogo("tcp://127.0.0.1:" + std::to_string(port), &lastError);
    Expect(result == ERR_NO_RESPONSE, std::string("silent listener: ") + AutocutResultName(result));
    const int client = ::accept(listener, nullptr, nullptr);
    char request[64];
    Expect(client >= 0 && ::recv(client, request, sizeof request, MSG_DONTWAIT) > 0, "the request never arrived");

    // A port that refuses: the failure, and the port's own words for it.
    const int closed = LoopbackSocket(false, &port);
    result = ReadTopLogo("tcp://127.0.0.1:" + std::to_string(port), &lastError);
    Expect(result != RESULT_OK, "a refused connection succeeded");
    Expect(lastError.find("refused") != std::string::npos, "refused connection, last error \"" + lastError + "\"");

    std::string error;
    Expect(!autocut::ports::OpenPort("lpt1", {}, &error) && error.find("bad port address \"lpt1\"") == 0,
           "lpt1 opened, or said \"" + error + "\"");
    Expect(autocut::ports::PortAddressForms().find("tcp://HOST[:PORT]") != std::string::npos, "no tcp form");

#ifdef WITH_SIM
    // The virtual printer by its address: a write, and a read that shows it.
    Expect(autocut::sim::RegisterSimScheme(), "sim not registered");
    const std::unique_ptr<autocut::ports::HostPort> sim = autocut::ports::OpenPort("sim", {}, &error);
    Expect(sim != nullptr, "cannot open sim: " + error);
    if (sim) {
        EngineHandle engine = Initialize(sim.get());
        const uint16_t written = 0x1234;
        Expect(SetCloserToAutoCutSetting(engine, &written) == RESULT_OK, "set-cut on sim failed");
        AutoCutLogoSetting setting{};
        setting.selectMask = SELECT_TOP;
        uint16_t read = 0;
        Expect(GetAutomaticPaperCutSetting(engine, &setting, &read) == RESULT_OK && read == written,
               "sim read back " + std::to_string(read));
        Finalize(&engine);
    }
#endif
    ::close(client);
    ::close(listener);
    ::close(closed);
    if (failures == 0) std::puts("ports host ok");
    return failures == 0 ? 0 : 1;
}

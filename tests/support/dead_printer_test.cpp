// The loopback fakes the port and tool tests rely on.
#include "dead_printer.h"
#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// connect()'s errno, 0 when it connected.
int ConnectError(int fd, int port) {
    const sockaddr_in address = autocut_test::LoopbackAddress(port);
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
}

TEST(DeadPrinter, DropsEveryClientThatCloses) {
    autocut_test::DeadPrinter printer;
    const std::string sent[] = {"", "a request", std::string(5000, 'x')};
    size_t total = 0;
    for (const std::string& bytes : sent) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_EQ(ConnectError(fd, printer.Port()), 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        total += bytes.size();
    }
    ASSERT_TRUE(printer.WaitForDropped(3)) << "a closed client is kept and polled again";
    EXPECT_EQ(printer.Connections(), 3);
    EXPECT_EQ(printer.BytesReceived(), total);
}

TEST(ClosedPort, RefusesAndStaysReserved) {
    const int port = autocut_test::ClosedPort();
    ASSERT_GT(port, 0);
    EXPECT_EQ(autocut_test::ClosedPort(), port) << "one reserved number for the process";
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(ConnectError(fd, port), ECONNREFUSED) << "attempt " << attempt;
        ::close(fd);
    }
    // Nobody else can take the number while the tests run.
    const int other = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = autocut_test::LoopbackAddress(port);
    EXPECT_NE(::bind(other, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(errno, EADDRINUSE);
    ::close(other);
}

}  // namespace

// The relay the tool tests put between autocutctl and a printer: what it
// lets through of a run of bytes with the trigger in it, however split.
#include "relay.h"
#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <string>

#include "dead_printer.h"

namespace {

using autocut_test::DeadPrinter;
using autocut_test::Relay;

int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = autocut_test::LoopbackAddress(port);
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? fd : -1;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Relay, ActsOnTheTriggerOnce) {
    const struct {
        const char* name;
        Relay::Action action;
        std::vector<std::string> sends;  // one send each
        const char* reached;             // what the printer got
        bool closed;                     // the host's connection was cut
    } cases[] = {
        {"swallowed", Relay::Action::Swallow, {"abcTRIGdef"}, "abcdef", false},
        {"swallowed across two sends", Relay::Action::Swallow, {"abcTR", "IGdef"}, "abcdef", false},
        {"swallowed once only", Relay::Action::Swallow, {"TRIG", "xTRIG"}, "xTRIG", false},
        {"a near miss goes through", Relay::Action::Swallow, {"abcTR", "Xdef"}, "abcTRXdef", false},
        {"cut before the trigger", Relay::Action::Cut, {"abcTRIGdef"}, "abc", true},
        {"held: the bytes still go on", Relay::Action::Hold, {"abcTRIGdef"}, "abcTRIGdef", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeadPrinter printer;
        Relay relay(printer.Port(), Bytes("TRIG"), c.action);
        const int host = Connect(relay.Port());
        ASSERT_GE(host, 0);
        std::string sent;
        for (const std::string& bytes : c.sends) {
            ASSERT_EQ(::send(host, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
            sent += bytes;
            if (sent.find("TRIG") != std::string::npos) ASSERT_TRUE(relay.WaitForTrigger());
        }
        if (c.closed) {
            char byte = 0;
            EXPECT_EQ(::recv(host, &byte, 1, 0), 0) << "the relay closed the connection";
        }
        ::close(host);
        ASSERT_TRUE(printer.WaitForDropped(1));
        const std::vector<uint8_t> forwarded = relay.Forwarded();
        EXPECT_EQ(std::string(forwarded.begin(), forwarded.end()), c.reached);
        EXPECT_EQ(printer.BytesReceived(), std::string(c.reached).size());
    }
}

}  // namespace

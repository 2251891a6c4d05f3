// discover's parts alone: the ranges --network takes and what it tries of
// them, the names suggested for what it found, and the ports file it writes.
#include <gtest/gtest.h>

#include <sstream>

#include "autocut/sim.h"
#include "candidate.h"
#include "candidate_output.h"
#include "command_line.h"
#include "exit_code.h"
#include "network_range.h"
#include "ports_file.h"
#include "scoped_temp_dir.h"

namespace {

using autocut::tools::Candidate;
using autocut::tools::NetworkRange;

struct RangeCase {
    const char* text;
    bool large;  // --large-range
    // The hosts tried: first, last and how many, and the port; or the message.
    const char* first;
    const char* last;
    size_t count;
    int port;
    const char* error;
};

const RangeCase kRanges[] = {
    {"192.0.2.7/32", false, "192.0.2.7", "192.0.2.7", 1, 9100, ""},
    {"192.0.2.7", false, "192.0.2.7", "192.0.2.7", 1, 9100, ""},
    {"192.0.2.6/31", false, "192.0.2.6", "192.0.2.7", 2, 9100, ""},
    {"192.0.2.4/30", false, "192.0.2.5", "192.0.2.6", 2, 9100, ""},
    {"192.0.2.0/24:19100", false, "192.0.2.1", "192.0.2.254", 254, 19100, ""},
    {"10.1.0.0/22", false, "10.1.0.1", "10.1.3.254", 1022, 9100, ""},
    {"10.1.0.0/21", true, "10.1.0.1", "10.1.7.254", 2046, 9100, ""},
    {"10.1.0.0/21", false, "", "", 0, 0,
     "--network 10.1.0.0/21: a /21 is 2046 hosts, more than a /22: add --large-range to scan it all the same"},
    {"10.0.0.0/15", true, "", "", 0, 0, "--network 10.0.0.0/15: a /15 is too wide to scan: at most a /16 at a time"},
    {"192.0.2.5/24", false, "", "", 0, 0,
     "--network 192.0.2.5/24: the address has host bits set: the network is 192.0.2.0/24"},
    {"192.0.2.0/33", false, "", "", 0, 0, "--network 192.0.2.0/33: the prefix must be a number from 16 to 32"},
    {"192.0.2.0/", false, "", "", 0, 0, "--network 192.0.2.0/: the prefix must be a number from 16 to 32"},
    {"192.0.2.256/32", false, "", "", 0, 0,
     "--network 192.0.2.256/32: expected an IPv4 network as ADDRESS/PREFIX[:PORT], as 192.0.2.0/24 or "
     "192.0.2.0/24:9100"},
    {"printers.local/24", false, "", "", 0, 0,
     "--network printers.local/24: expected an IPv4 network as ADDRESS/PREFIX[:PORT], as 192.0.2.0/24 or "
     "192.0.2.0/24:9100"},
    {"192.0.2.0/24:0", false, "", "", 0, 0,
     "--network 192.0.2.0/24:0: the port: '0' is not a number from 1 to 65535 (decimal, or hex after 0x)"},
};

TEST(NetworkRange, ParsedAndItsHosts) {
    for (const RangeCase& c : kRanges) {
        SCOPED_TRACE(c.text);
        NetworkRange range;
        std::string error;
        const bool parsed = NetworkRange::Parse(c.text, c.large, &range, &error);
        EXPECT_EQ(error, c.error);
        ASSERT_EQ(parsed, *c.error == '\0');
        if (!parsed) continue;
        const std::vector<std::string> hosts = range.Hosts();
        ASSERT_EQ(hosts.size(), c.count);
        EXPECT_EQ(hosts.front(), c.first);
        EXPECT_EQ(hosts.back(), c.last);
        EXPECT_EQ(range.Port(), c.port);
    }
}

Candidate Usb(unsigned vid, unsigned pid, const std::string& serial, const std::string& deviceId) {
    autocut::ports::UsbPrinter printer;
    printer.address = "usb:" + std::to_string(vid) + ":" + std::to_string(pid);
    printer.path = "/dev/usb/lp0";
    printer.vendorId = vid;
    printer.productId = pid;
    printer.serial = serial;
    printer.deviceId = deviceId;
    return Candidate::OfUsb(printer);
}

TEST(Candidates, NamedByModelElseByKindAndAddressEachOnce) {
    std::vector<Candidate> candidates = {
        Usb(0x04B8, 0x0202, "A1", "MFG:Maker;CMD:ESC;MDL:TM T88V#2;"),
        Usb(0x04B8, 0x0202, "A2", "manufacturer:Maker; model : TM T88V#2 ;"),
        Usb(0x04B8, 0x0202, "A 3", ""),
        Usb(0x04B8, 0x0E15, "", "MFG:Maker;"),
        Candidate::OfSerial({"serial:/dev/serial/by-id/usb-FTDI-if00", "/dev/ttyUSB0", "FTDI"}),
        Candidate::OfSerial({"serial:COM3", "COM3", "\\Device\\Serial0"}),
        Candidate::OfTcp("192.0.2.7", 9100),
        Candidate::OfTcp("192.0.2.7", 19100),
    };
    autocut::tools::NameCandidates(&candidates);
    std::vector<std::string> names;
    for (const Candidate& c : candidates) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"tm-t88v-2", "tm-t88v-2-2", "usb-04b8-0202-A-3", "usb-04b8-0e15",
                                               "ttyUSB0", "COM3", "tcp-192-0-2-7", "tcp-192-0-2-7-19100"}));
    EXPECT_EQ(candidates[0].manufacturer, "Maker");
    EXPECT_EQ(candidates[1].model, "TM T88V#2");
}

TEST(Candidates, PortsFileReadsBackAsFound) {
    std::vector<Candidate> candidates = {Candidate::OfTcp("192.0.2.7", 9100),
                                         Candidate::OfSerial({"serial:COM3", "COM3", "a # in it"})};
    candidates[0].cutSetting = 66;
    autocut::tools::NameCandidates(&candidates);
    const std::string text = autocut::tools::CandidatePortsFile(candidates);
    EXPECT_EQ(text,
              "# Printers found by autocutctl discover: NAME ADDRESS, a line each.\n"
              "tcp-192-0-2-7 tcp://192.0.2.7:9100  # accepts connections; setting 100: 66\n"
              "COM3 serial:COM3  # COM3, a # in it\n");
    std::istringstream in(text);
    std::vector<autocut::tools::PrinterEntry> entries;
    std::string error;
    ASSERT_TRUE(autocut::tools::PortsFile::Parse(in, "found.txt", &entries, &error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name + " " + entries[0].address, "tcp-192-0-2-7 tcp://192.0.2.7:9100");
    EXPECT_EQ(entries[1].name + " " + entries[1].address, "COM3 serial:COM3");
}

TEST(Candidates, TableColumnsAsWideAsTheirWidest) {
    std::vector<Candidate> candidates = {Candidate::OfTcp("192.0.2.7", 9100),
                                         Usb(0x04B8, 0x0202, "A1", "MFG:Maker;MDL:T1;")};
    autocut::tools::NameCandidates(&candidates);
    EXPECT_EQ(autocut::tools::CandidateTable(candidates),
              "ADDRESS               KIND  NAME           FOUND\n"
              "tcp://192.0.2.7:9100  tcp   tcp-192-0-2-7  accepts connections\n"
              "usb:1208:514          usb   t1             04B8:0202, serial A1, Maker T1\n");
}

autocut::tools::CommandLine Parse(std::vector<const char*> args) {
    autocut::sim::RegisterSimScheme();
    args.insert(args.begin(), "autocutctl");
    // AUTOCUT_PORT is no printer given to discover.
    return autocut::tools::ParseCommandLine(static_cast<int>(args.size()), args.data(), "sim");
}

TEST(DiscoverArguments, RefusedWithOneLineThatSaysWhy) {
    autocut_test::ScopedTempDir dir("discover-arguments");
    const std::string folder = dir.Path();
    const struct {
        std::vector<const char*> args;
        std::string reason;
    } cases[] = {
        {{"discover", "--network", "10.0.0.0/21"}, "a /21 is 2046 hosts, more than a /22: add --large-range"},
        {{"discover", "--large-range"}, "--large-range is for --network: give a range to scan"},
        {{"discover", "--kind", "lpt"}, "--kind 'lpt': expected usb, serial or tcp"},
        {{"discover", "--kind", "tcp"}, "--kind tcp needs --network: the range to scan"},
        {{"discover", "--kind", "usb", "--network", "192.0.2.0/24"}, "--network is given, yet --kind leaves tcp out"},
        {{"discover", "--connect-timeout", "0"}, "--connect-timeout: '0' is out of range: 1ms to 60s"},
        {{"discover", "-o", folder.c_str()}, "-o " + folder + ": is a directory"},
        {{"--port", "sim", "discover"}, "discover finds printers: --port, --ports-file and --limit are for the"},
        {{"--ports-file", "-", "discover"}, "discover finds printers: --port, --ports-file and --limit are for the"},
        {{"--limit", "front", "discover"}, "discover finds printers: --port, --ports-file and --limit are for the"},
    };
    for (const auto& c : cases) {
        const autocut::tools::CommandLine parsed = Parse(c.args);
        EXPECT_FALSE(parsed.request) << c.reason;
        EXPECT_EQ(parsed.exitCode, autocut::command_line::kExitBadArguments) << c.reason;
        EXPECT_NE(parsed.errors.find(c.reason), std::string::npos) << parsed.errors;
        EXPECT_NE(parsed.errors.find("(see autocutctl discover --help)\n"), std::string::npos) << parsed.errors;
    }
}

TEST(DiscoverArguments, TakesNoPrinterAndKeepsJobsAsAsked) {
    for (const auto& [args, jobs] :
         {std::pair{std::vector<const char*>{"discover"}, 64u},
          std::pair{std::vector<const char*>{"-j", "300", "discover", "--network", "192.0.2.0/24"}, 300u}}) {
        const autocut::tools::CommandLine parsed = Parse(args);
        ASSERT_TRUE(parsed.request) << parsed.errors;
        EXPECT_TRUE(parsed.request->ports.empty());
        EXPECT_EQ(parsed.request->workers, jobs);
        EXPECT_FALSE(parsed.request->subcommand->TakesPrinters());
    }
}

}  // namespace

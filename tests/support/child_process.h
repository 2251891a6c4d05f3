#ifndef AUTOCUT_TESTS_CHILD_PROCESS_H
#define AUTOCUT_TESTS_CHILD_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace autocut_test {

// A program run as a user runs it: its standard output and error are
// collected; it can be signalled and waited for.
class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // The next line of standard output, waiting at most timeoutMs; empty at
    // the end or on time-out.
    std::string ReadLine(int timeoutMs);
    // The same of standard error.
    std::string ReadErrorLine(int timeoutMs);
    void Signal(int signal);
    // The exit code (128 + signal when killed), waiting at most timeoutMs
    // before killing it; -1 if it had to be killed.
    int Wait(int timeoutMs);
    // Everything left on standard output and error; call once the program
    // has ended (after Wait), as it reads to the end of each pipe.
    std::string Output();
    std::string Errors();

private:
    std::string ReadLineOf(int fd, std::string& buffer, int timeoutMs);
    void Drain(int fd, std::string& into, int timeoutMs);
    // Reads to the end of the pipe, which comes once the program has ended
    // (no waiting for the pipe to go quiet).
    void DrainAll(int fd, std::string& into);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string outBuffer_;
    std::string errBuffer_;
    int status_ = -2;
};

// Runs a program to its end: exit code, standard output, standard error.
struct RunResult {
    int code;
    std::string out;
    std::string err;
};
RunResult RunProgram(std::vector<std::string> argv, int timeoutMs = 30000);

}  // namespace autocut_test

#endif

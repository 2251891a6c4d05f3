#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace autocut_test {

namespace {

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    // Spawned, not forked: a fork copies the tables of every page the test
    // has mapped, which for a sanitizer build beside hundreds of threads on
    // a loaded machine took minutes; a spawn shares them until the exec.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    ::posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        pid_ = pid;
    } else {
        status_ = 127;  // as a shell says of a program it cannot run
    }
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && status_ == -2) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
}

void ChildProcess::Drain(int fd, std::string& into, int timeoutMs) {
    // Everything that is there, not one buffer's worth: a child that fills
    // its pipe waits until it is emptied.
    for (int wait = timeoutMs;; wait = 0) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, wait) <= 0 || !(p.revents & POLLIN)) return;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        into.append(buffer, static_cast<size_t>(n));
    }
}

std::string ChildProcess::ReadLine(int timeoutMs) { return ReadLineOf(out_, outBuffer_, timeoutMs); }

std::string ChildProcess::ReadErrorLine(int timeoutMs) { return ReadLineOf(err_, errBuffer_, timeoutMs); }

std::string ChildProcess::ReadLineOf(int fd, std::string& buffer, int timeoutMs) {
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        const size_t newline = buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer.substr(0, newline);
            buffer.erase(0, newline + 1);
            return line;
        }
        const long long left = deadline - NowMs();
        if (left <= 0) return "";
        const size_t before = buffer.size();
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return "";
        Drain(fd, buffer, 0);
        if (buffer.size() == before) return "";  // end of output
    }
}

void ChildProcess::Signal(int signal) {
    if (pid_ > 0 && status_ == -2) ::kill(pid_, signal);
}

int ChildProcess::Wait(int timeoutMs) {
    if (status_ != -2) return status_;
    if (pid_ <= 0) return -1;
    const long long deadline = NowMs() + timeoutMs;
    int status = 0;
    for (;;) {
        // Keep the pipes flowing so a chatty child cannot block on them.
        Drain(out_, outBuffer_, 0);
        Drain(err_, errBuffer_, 0);
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (NowMs() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            status_ = -1;
            return status_;
        }
        ::usleep(1000);
    }
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
}

void ChildProcess::DrainAll(int fd, std::string& into) {
    if (fd < 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

std::string ChildProcess::Output() {
    DrainAll(out_, outBuffer_);
    return outBuffer_;
}

std::string ChildProcess::Errors() {
    DrainAll(err_, errBuffer_);
    return errBuffer_;
}

RunResult RunProgram(std::vector<std::string> argv, int timeoutMs) {
    ChildProcess child(std::move(argv));
    const int code = child.Wait(timeoutMs);
    RunResult result{code, child.Output(), child.Errors()};
    return result;
}

}  // namespace autocut_test

#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

extern char** environ;

namespace vorra::testing {

// What a run of the vorra binary gave back.
struct Outcome {
    int exitCode = -1;  // -1: it did not exit normally
    std::string out;
    std::string err;
};

// Runs the vorra binary with these arguments, feeds `input` to its standard input and collects
// both of its output streams.
inline Outcome RunVorra(const std::vector<std::string>& arguments, const std::string& input = "") {
    // A run that ends before it has read its input must not take the test down with it.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> argv{VORRA_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> raw;
    for (std::string& arg : argv) {
        raw.push_back(arg.data());
    }
    raw.push_back(nullptr);

    std::array<int, 2> in{};
    std::array<int, 2> out{};
    std::array<int, 2> err{};
    if (pipe(in.data()) != 0 || pipe(out.data()) != 0 || pipe(err.data()) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    for (const int fd : {in[0], out[1], err[1]}) {
        close(fd);
    }
    Outcome outcome;
    if (spawned != 0) {
        for (const int fd : {in[1], out[0], err[0]}) {
            close(fd);
        }
        return outcome;
    }

    // Input and output go at the same time, so that neither side can block the other.
    size_t written = 0;
    int inFd = in[1];
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    } else {
        fcntl(inFd, F_SETFL, O_NONBLOCK);
    }
    int outFd = out[0];
    int errFd = err[0];
    std::array<char, 4096> buffer{};
    while (outFd >= 0 || errFd >= 0) {
        std::vector<pollfd> fds;
        if (inFd >= 0) {
            fds.push_back({inFd, POLLOUT, 0});
        }
        if (outFd >= 0) {
            fds.push_back({outFd, POLLIN, 0});
        }
        if (errFd >= 0) {
            fds.push_back({errFd, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (const pollfd& p : fds) {
            if (p.revents == 0) {
                continue;
            }
            if (p.fd == inFd) {
                const ssize_t n = write(inFd, input.data() + written, input.size() - written);
                if (n > 0) {
                    written += static_cast<size_t>(n);
                }
                if (n < 0 || written == input.size()) {
                    close(inFd);
                    inFd = -1;
                }
                continue;
            }
            const ssize_t n = read(p.fd, buffer.data(), buffer.size());
            if (n > 0) {
                (p.fd == outFd ? outcome.out : outcome.err)
                    .append(buffer.data(), static_cast<size_t>(n));
            } else {
                close(p.fd);
                (p.fd == outFd ? outFd : errFd) = -1;
            }
        }
    }
    if (inFd >= 0) {
        close(inFd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// A run of the vorra binary in the background: its standard error stays readable, so that a
// test can wait for a line of its log; the rest of its input and output is thrown away.
struct Started {
    pid_t pid = -1;
    int err = -1;

    // Reads standard error until `text` has appeared in it (true) or the stream ends (false).
    bool WaitForError(const std::string& text) {
        std::string seen;
        std::array<char, 4096> buffer{};
        while (seen.find(text) == std::string::npos) {
            const ssize_t n = read(err, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            seen.append(buffer.data(), static_cast<size_t>(n));
        }
        return true;
    }
};

inline Started StartVorra(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{VORRA_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> raw;
    for (std::string& arg : argv) {
        raw.push_back(arg.data());
    }
    raw.push_back(nullptr);
    std::array<int, 2> err{};
    if (pipe(err.data()) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    posix_spawn_file_actions_addclose(&actions, err[1]);
    Started started;
    const int spawned = posix_spawn(&started.pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    if (spawned != 0) {
        close(err[0]);
        return {};
    }
    started.err = err[0];
    return started;
}

// The exit code of a started run once it has ended; -1 when it did not exit normally.
inline int WaitForVorra(Started& started) {
    // Whatever it still writes must not fill the pipe and hold it up.
    std::array<char, 4096> buffer{};
    while (read(started.err, buffer.data(), buffer.size()) > 0) {
    }
    close(started.err);
    started.err = -1;
    int status = 0;
    while (waitpid(started.pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vorra::testing

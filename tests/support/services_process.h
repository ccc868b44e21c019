#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorra::test {

// The built vorra-services binary, as a host starts it: standard output is read line by line,
// standard error goes to a file.
class ServicesProcess {
  public:
    ServicesProcess(const std::string& executable, const std::vector<std::string>& arguments,
                    const std::string& errFile) {
        std::vector<std::string> argv{executable};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> raw;
        for (std::string& argument : argv) {
            raw.push_back(argument.data());
        }
        raw.push_back(nullptr);
        std::array<int, 2> out{};
        if (pipe(out.data()) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        if (posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        out_ = out[0];
    }
    ~ServicesProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) {
            close(out_);
        }
    }
    ServicesProcess(const ServicesProcess&) = delete;
    ServicesProcess& operator=(const ServicesProcess&) = delete;

    // The next line of standard output; nullopt when the stream ends first. The poll's bound
    // only keeps a broken binary from holding the test up for ever.
    std::optional<std::string> ReadLine() {
        std::string line;
        char c = 0;
        while (true) {
            pollfd ready{out_, POLLIN, 0};
            if (poll(&ready, 1, 60'000) <= 0) {
                return std::nullopt;
            }
            const ssize_t n = read(out_, &c, 1);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return std::nullopt;
            }
            if (c == '\n') {
                return line;
            }
            line += c;
        }
    }
    // The address of its "listening on" line (the lines before it are skipped).
    std::optional<std::string> WaitUntilListening() {
        constexpr std::string_view MARK = "vorra-services listening on ";
        while (std::optional<std::string> line = ReadLine()) {
            if (line->starts_with(MARK)) {
                return line->substr(MARK.size());
            }
        }
        return std::nullopt;
    }
    void Signal(int signal) const { kill(pid_, signal); }
    // The exit code; -1 when it did not exit by itself.
    int Wait() {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0) {
            if (errno != EINTR) {
                return -1;
            }
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
};

}  // namespace vorra::test

#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <csignal>

namespace vorra::test {

// Kills the process when the test ends, however it ends.
class ChildProcess {
  public:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    ~ChildProcess() { Kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Kills the process and answers its wait status (0 when it was already reaped).
    int Kill() {
        int status = 0;
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = 0;
        }
        return status;
    }

  private:
    pid_t pid_;
};

}  // namespace vorra::test

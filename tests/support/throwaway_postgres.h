#pragma once

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vorra::test {

// A PostgreSQL server of its own for a test or a benchmark: a new cluster in a temporary
// folder, reached only through a Unix socket in that folder, stopped and removed with this
// object. initdb and postgres refuse to run as root, so under root they run as the user
// "postgres" that Debian's package creates. Running() says whether it started; Problem() why
// not (the binaries or the user are missing, or the server's log).
class ThrowawayPostgres {
  public:
    // `settings` are further "NAME=VALUE" server settings. Durability is off by default: the
    // data dies with the folder anyway.
    explicit ThrowawayPostgres(const std::vector<std::string>& settings = {
                                   "fsync=off", "synchronous_commit=off", "full_page_writes=off"}) {
        Start(settings);
    }
    ~ThrowawayPostgres() {
        Stop();
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    ThrowawayPostgres(const ThrowawayPostgres&) = delete;
    ThrowawayPostgres& operator=(const ThrowawayPostgres&) = delete;

    bool Running() const { return server_ > 0; }
    const std::string& Problem() const { return problem_; }

    // The libpq connection string of one of its databases.
    std::string Connection(const std::string& database = "postgres") const {
        return "host=" + folder_.string() + " port=" + std::to_string(kPort) +
               " user=vorra dbname=" + database;
    }
    // A new empty database; its connection string, or nullopt (with Problem() set).
    std::optional<std::string> NewDatabase() {
        std::string name = "vorra_";
        name += std::to_string(++databases_);
        PGconn* pg = PQconnectdb(Connection().c_str());
        PGresult* result = PQexec(pg, ("CREATE DATABASE " + name).c_str());
        const bool created = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!created) {
            problem_ = "cannot create a database: " + std::string(PQerrorMessage(pg));
        }
        PQclear(result);
        PQfinish(pg);
        return created ? std::optional<std::string>(Connection(name)) : std::nullopt;
    }

  private:
    static constexpr int kPort = 5432;  // the socket is in our own folder: no other server's

    struct Account {
        uid_t uid;
        gid_t gid;
    };

    void Start(const std::vector<std::string>& settings) {
        const std::optional<std::filesystem::path> bin = BinFolder();
        if (!bin) {
            problem_ =
                "PostgreSQL's server (initdb, postgres under /usr/lib/postgresql) is "
                "not installed";
            return;
        }
        std::optional<Account> account;
        if (geteuid() == 0) {
            const passwd* user = getpwnam("postgres");
            if (user == nullptr) {
                problem_ =
                    "running as root, and there is no user \"postgres\" to run "
                    "PostgreSQL's server as";
                return;
            }
            account = Account{user->pw_uid, user->pw_gid};
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "vorra-pg-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            problem_ = "cannot make a temporary folder";
            return;
        }
        folder_ = pattern;
        if (account && chown(folder_.c_str(), account->uid, account->gid) != 0) {
            problem_ = "cannot hand the temporary folder to the user \"postgres\"";
            return;
        }
        const std::string data = (folder_ / "data").string();
        const std::string initLog = (folder_ / "initdb.log").string();
        const pid_t init = Spawn({(*bin / "initdb").string(), "-D", data, "-U", "vorra", "-A",
                                  "trust", "-E", "UTF8", "--no-sync"},
                                 initLog, account, false);
        if (init <= 0 || ExitCode(init) != 0) {
            problem_ = "initdb failed: " + Tail(initLog);
            return;
        }
        std::vector<std::string> server = {(*bin / "postgres").string(),
                                           "-D",
                                           data,
                                           "-p",
                                           std::to_string(kPort),
                                           "-k",
                                           folder_.string(),
                                           "-c",
                                           "listen_addresses="};
        for (const std::string& setting : settings) {
            server.push_back("-c");
            server.push_back(setting);
        }
        const std::string log = (folder_ / "postgres.log").string();
        server_ = Spawn(server, log, account, true);
        if (server_ <= 0) {
            server_ = -1;
            problem_ = "cannot start postgres";
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (PQping(Connection().c_str()) != PQPING_OK) {
            int status = 0;
            if (waitpid(server_, &status, WNOHANG) == server_ ||
                std::chrono::steady_clock::now() > deadline) {
                if (waitpid(server_, &status, WNOHANG) == 0) {
                    Stop();
                }
                server_ = -1;
                problem_ = "postgres did not start: " + Tail(log);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // A fast shutdown (the clients are let go), and a kill past ten seconds.
    void Stop() {
        if (server_ <= 0) {
            return;
        }
        kill(server_, SIGINT);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        while (waitpid(server_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(server_, SIGKILL);
                waitpid(server_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        server_ = -1;
    }

    static std::optional<std::filesystem::path> BinFolder() {
        std::optional<std::filesystem::path> best;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
            const std::filesystem::path bin = entry.path() / "bin";
            if (std::filesystem::exists(bin / "initdb") &&
                std::filesystem::exists(bin / "postgres") && (!best || bin > *best)) {
                best = bin;
            }
        }
        return best;
    }

    // Runs the command as `account` (when given) with its output in `log`; the child only
    // makes calls that are safe after fork in a threaded process. A server is told to stop
    // when this process dies, so a crashed test leaves none behind.
    static pid_t Spawn(std::vector<std::string> command, const std::string& log,
                       const std::optional<Account>& account, bool server) {
        std::vector<char*> argv;
        for (std::string& part : command) {
            argv.push_back(part.data());
        }
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid != 0) {
            return pid;
        }
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) {
            _exit(127);
        }
        if (account &&
            (fchown(out, account->uid, account->gid) != 0 || setgroups(0, nullptr) != 0 ||
             setgid(account->gid) != 0 || setuid(account->uid) != 0)) {
            _exit(127);
        }
        if (server && (prctl(PR_SET_PDEATHSIG, SIGINT) != 0 || getppid() != parent)) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }

    static int ExitCode(pid_t pid) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                return -1;
            }
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string Tail(const std::string& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        constexpr std::size_t kTail = 2000;
        return all.size() > kTail ? all.substr(all.size() - kTail) : all;
    }

    std::filesystem::path folder_;
    pid_t server_ = -1;
    int databases_ = 0;
    std::string problem_;
};

}  // namespace vorra::test

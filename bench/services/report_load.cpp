// Load on the rank: vorra-services processes of this build on one database (an SQLite file or
// a PostgreSQL server of its own), and for each count of clients as many threads, each with a
// kept-alive connection to 127.0.0.1 (reopened when the server closes it), sending a fixed
// number of reports between them. Prints reports per second, the latency's p50, p99 and
// worst, the answers that were not 200, the connections reopened, and the listen-queue
// overflows the kernel counted meanwhile (TcpExt ListenOverflows). Loopback only, bounded in
// count and in time (each count of clients stops after 120 s).
//
//   vorra_report_load [--store sqlite|postgresql] [--servers N] [--reports R]
//                     [--clients 1,8,64,256] [--durable] [--services BINARY]
//
// --durable runs PostgreSQL with its own defaults (every commit flushed); without it the
// server runs as the tests' does, without flushing. --services runs another build of
// vorra-services (an older one, to compare).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/prefs/temp_folder.h"
#include "tests/support/services_process.h"
#include "tests/support/throwaway_postgres.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTimeLimit = std::chrono::seconds(120);
// Far more ids than a default run of 20,000 reports, so the load mixes clients reporting for the
// first time with known ones.
constexpr int kClientIds = 100'000;
// Bounds each single send or receive, so a server that stops answering costs a client a failed
// report and not an endless wait.
constexpr int kSocketTimeoutSeconds = 10;

// TcpExt ListenOverflows of /proc/net/netstat: a header line of names, then one of values.
long ListenOverflows() {
    std::ifstream netstat("/proc/net/netstat");
    std::string names;
    std::string values;
    // Lines are taken two at a time, and a name and its value stand at the same position in their
    // lines. Both lines begin with the "TcpExt:" label, so reading them word by word in step keeps
    // them aligned.
    while (std::getline(netstat, names) && std::getline(netstat, values)) {
        if (!names.starts_with("TcpExt:")) {
            continue;
        }
        std::istringstream n(names);
        std::istringstream v(values);
        std::string name;
        std::string value;
        while (n >> name && v >> value) {
            if (name == "ListenOverflows") {
                return std::stol(value);
            }
        }
    }
    // Where the counter cannot be read, both readings in Measure are -1 and their difference is 0.
    return -1;
}

// Returns a connected socket that the caller must close, or -1 with nothing left open.
int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{kSocketTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Set before connect, because on Linux the send timeout limits the connection attempt too.
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const int on = 1;
    // Without this, small writes can be held back while earlier data is unacknowledged, and that
    // delay would show up as server latency.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

struct Answer {
    int status = 0;       // 0: no answer
    bool closes = false;  // the server closes the connection after it
};

// Sends one report and reads its answer (head and Content-Length body).
Answer Exchange(int fd, const std::string& request) {
    // MSG_NOSIGNAL turns writing to a connection the server has closed into an error; the default
    // signal would end the whole process. A partial send is treated like a failed one and reported
    // as no answer.
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        return {};
    }
    std::string reply;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    // Checks what has arrived before receiving more. The reply is complete at the head, its
    // four-byte separator and the body: with a head of 100 bytes and a length of 12, that is 116
    // bytes. Without a Content-Length the body counts as empty.
    while (true) {
        if (headEnd == std::string::npos) {
            headEnd = reply.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::string head = reply.substr(0, headEnd);
                // Header names may come in any case, so the head is lowered before the search.
                std::transform(head.begin(), head.end(), head.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                const std::size_t at = head.find("content-length:");
                // 15 is the length of "content-length:"; std::stoul skips the space after it and
                // stops at the end of the digits.
                length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 15));
            }
        }
        if (headEnd != std::string::npos && reply.size() >= headEnd + 4 + length) {
            break;
        }
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // Zero means the server closed the connection, a negative value an error or a timeout.
        // Either way the answer is incomplete, and the default status of 0 says so.
        if (n <= 0) {
            return {};
        }
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    Answer answer;
    // "HTTP/1.1 " is nine characters long, so the three digits of the status start at index 9. A
    // reply that begins otherwise keeps status 0 and is counted as no answer.
    if (reply.size() > 12 && reply.starts_with("HTTP/1.1 ")) {
        answer.status = std::stoi(reply.substr(9, 3));
    }
    std::string head = reply.substr(0, headEnd);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    answer.closes = head.find("connection: close") != std::string::npos;
    return answer;
}

// Client 7 with score 40 gives the body "cid=load7&score=40", 18 bytes, and the header must state
// exactly that. No Connection header is sent, since HTTP/1.1 keeps the connection open by default.
std::string ReportRequest(int client, int score) {
    std::string body = "cid=load";
    body += std::to_string(client);
    body += "&score=";
    body += std::to_string(score);
    return "POST /rank HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct Outcome {
    // Holds one entry per report attempted, whether or not it was answered.
    std::vector<double> latencies;  // milliseconds
    long refused = 0;               // answered, but not 200
    long failed = 0;                // no answer
    long reconnects = 0;
};

// Sends the next report only once the last has been answered or has failed, so each thread has at
// most one request under way and the number of clients is the limit on concurrent requests.
Outcome RunClient(int port, int reports, unsigned seed, Clock::time_point deadline) {
    Outcome outcome;
    outcome.latencies.reserve(static_cast<std::size_t>(reports));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> client(0, kClientIds - 1);
    std::exponential_distribution<double> won(1.0 / 40.0);
    int fd = -1;
    // The deadline is checked only between reports, so one that has begun is finished even if that
    // takes it past the limit.
    for (int report = 0; report < reports && Clock::now() < deadline; ++report) {
        const std::string request = ReportRequest(client(random), static_cast<int>(won(random)));
        // The clock starts after the request text is built but before any connecting, so a
        // reopened connection's set-up is part of that report's latency.
        const Clock::time_point start = Clock::now();
        if (fd < 0) {
            fd = Connect(port);
            ++outcome.reconnects;
        }
        // A failed connection yields the default answer and is counted as failed. The socket stays
        // at -1, so the next report tries to connect again.
        const Answer answer = fd >= 0 ? Exchange(fd, request) : Answer{};
        outcome.latencies.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (answer.status == 0) {
            ++outcome.failed;
        } else if (answer.status != 200) {
            ++outcome.refused;
        }
        // After a missing answer the socket may still deliver the rest of a late reply, which the
        // next report would take for its own. Closing it makes the next report start on a new
        // connection.
        if (fd >= 0 && (answer.status == 0 || answer.closes)) {
            close(fd);
            fd = -1;
        }
    }
    if (fd >= 0) {
        close(fd);
    }
    --outcome.reconnects;  // the first connection is no reconnection
    return outcome;
}

// Expects the values in ascending order and rounds the position down without interpolating: for
// 20,000 values and 0.99, 19799.01 gives index 19799.
double Percentile(std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[at];
}

void Measure(const std::vector<int>& ports, int clients, int reports) {
    const long overflowsBefore = ListenOverflows();
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + kTimeLimit;
    std::vector<Outcome> outcomes(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        // The remainder goes one each to the first clients: 20,000 reports over 64 clients are 313
        // for the first 32 and 312 for the others.
        const int share = reports / clients + (c < reports % clients ? 1 : 0);
        // The loop variable and the share are captured by value because they change or end while
        // the thread runs. What is captured by reference lives until the joins below. Each thread
        // writes only its own element of a vector that is already at full size, so no lock is
        // needed.
        threads.emplace_back([&, c, share] {
            outcomes[static_cast<std::size_t>(c)] =
                RunClient(ports[static_cast<std::size_t>(c) % ports.size()], share,
                          static_cast<unsigned>(c) * 7919U + 1, deadline);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Taken after the last join, so the rate covers the slowest client as well. It counts
    // attempted reports, including those refused or unanswered.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long overflows = ListenOverflows() - overflowsBefore;
    std::vector<double> latencies;
    Outcome total;
    for (Outcome& outcome : outcomes) {
        latencies.insert(latencies.end(), outcome.latencies.begin(), outcome.latencies.end());
        total.refused += outcome.refused;
        total.failed += outcome.failed;
        total.reconnects += outcome.reconnects;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf(
        "clients=%d reports=%zu seconds=%.2f reports_per_s=%.0f p50_ms=%.2f p99_ms=%.2f "
        "max_ms=%.2f not_200=%ld no_answer=%ld reconnects=%ld listen_overflows=%ld\n",
        clients, latencies.size(), seconds, static_cast<double>(latencies.size()) / seconds,
        Percentile(latencies, 0.50), Percentile(latencies, 0.99),
        latencies.empty() ? 0.0 : latencies.back(), total.refused, total.failed, total.reconnects,
        overflows);
    // Shows each line as soon as its count of clients is done, even when the output goes to a pipe
    // or a file.
    std::fflush(stdout);
}

std::vector<int> ParseCounts(const std::string& text) {
    std::vector<int> counts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        // Measure divides by the number of clients, so anything below 1 is raised to 1.
        counts.push_back(std::max(1, std::stoi(part)));
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    std::string store = "sqlite";
    int servers = 1;
    int reports = 20'000;
    std::vector<int> clientCounts = {1, 8, 64, 256};
    bool durable = false;
    std::string services = VORRA_SERVICES_EXECUTABLE;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        // An option that needs a value but stands last fails this test and its like below, and
        // ends in the usage message with exit code 2.
        if (argument == "--store" && hasValue) {
            store = argv[++i];
        } else if (argument == "--servers" && hasValue) {
            servers = std::clamp(std::stoi(argv[++i]), 1, 8);
        } else if (argument == "--reports" && hasValue) {
            reports = std::clamp(std::stoi(argv[++i]), 1, 1'000'000);
        } else if (argument == "--clients" && hasValue) {
            clientCounts = ParseCounts(argv[++i]);
        } else if (argument == "--services" && hasValue) {
            services = argv[++i];
        } else if (argument == "--durable") {
            durable = true;
        } else {
            std::fprintf(stderr,
                         "usage: vorra_report_load [--store sqlite|postgresql] [--servers N] "
                         "[--reports R] [--clients 1,8,64,256] [--durable] [--services BINARY]\n");
            return 2;
        }
    }
    for (int& clients : clientCounts) {
        clients = std::min(clients, 1000);  // below the server's 1024 connections
    }

    // Declared ahead of the PostgreSQL server and the processes, so it is removed last. It holds
    // the SQLite file, the notices and each server's error output.
    const vorra::test::TempFolder folder;
    std::unique_ptr<vorra::test::ThrowawayPostgres> postgres;
    std::string database = (folder.Path() / "ranks.db").string();
    if (store == "postgresql") {
        postgres = durable ? std::make_unique<vorra::test::ThrowawayPostgres>(
                                 std::vector<std::string>{"max_connections=200"})
                           : std::make_unique<vorra::test::ThrowawayPostgres>();
        // A server that is not running is never asked for a database; both kinds of failure end as
        // an empty value and share the message below.
        const std::optional<std::string> connection =
            postgres->Running() ? postgres->NewDatabase() : std::nullopt;
        if (!connection) {
            std::fprintf(stderr, "vorra_report_load: %s\n", postgres->Problem().c_str());
            return 1;
        }
        database = "postgres:" + *connection;
    } else if (store != "sqlite") {
        std::fprintf(stderr, "vorra_report_load: --store sqlite or postgresql\n");
        return 2;
    }
    std::vector<std::unique_ptr<vorra::test::ServicesProcess>> processes;
    std::vector<int> ports;
    for (int s = 0; s < servers; ++s) {
        processes.push_back(std::make_unique<vorra::test::ServicesProcess>(
            services,
            std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", database, "--notices",
                                     folder.Path().string(), "--quiet"},
            (folder.Path() / (std::to_string(s) + ".err")).string()));
        // Waiting here starts the servers one after another, so each is listening before the next
        // one opens the shared database.
        const std::optional<std::string> address = processes.back()->WaitUntilListening();
        if (!address) {
            std::fprintf(stderr, "vorra_report_load: a server did not start\n");
            return 1;
        }
        ports.push_back(std::stoi(address->substr(address->rfind(':') + 1)));
    }
    // Prints "no" only for PostgreSQL without --durable; with SQLite the option changes nothing.
    std::printf("store=%s servers=%d durable=%s\n", store.c_str(), servers,
                store == "postgresql" && !durable ? "no" : "yes");
    // The counts run in turn on the same database, so later ones meet the rows that earlier ones
    // stored.
    for (const int clients : clientCounts) {
        Measure(ports, clients, reports);
    }
    for (const auto& process : processes) {
        // Each server is waited for before main returns, so none is still using the database when
        // PostgreSQL and the folder are torn down.
        process->Signal(SIGTERM);
        process->Wait();
    }
    return 0;
}

// A TCP proxy that holds every byte for a fixed time in each direction, as a school's network does
// between a workstation and the office's server (or the internet between the school and the parents'
// cloud): the benchmarks measure through it what a round trip costs there. scripts/bench starts it.
//   bench_delay_proxy TARGET_HOST TARGET_PORT DELAY_MICROSECONDS PORT_FILE [BYTES_FILE]
// It listens on 127.0.0.1 at a free port, writes that port to PORT_FILE once it accepts, and
// forwards each connection to the target, each chunk read from one side written to the other
// DELAY_MICROSECONDS after it arrived, in order. With BYTES_FILE, each connection that ends appends
// there a line of the bytes it carried each way, "<to the server> <from the server>": what went on the
// wire, compressed or not. It runs until it is ended (SIGTERM).
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::microseconds g_delay{1000};
std::string g_host;
std::string g_port;
std::string g_bytesFile;
std::mutex g_bytesMutex;

struct Chunk {
    Clock::time_point due;
    std::vector<char> bytes;
};

// Both sockets of one forwarded connection, closed when the second direction ends, and the bytes
// carried each way, written to the bytes file then.
struct Link {
    int client = -1;
    int server = -1;
    std::atomic<long long> toServer{0};
    std::atomic<long long> fromServer{0};
    ~Link() {
        if (client >= 0) close(client);
        if (server >= 0) close(server);
        if (g_bytesFile.empty() || server < 0) return;
        const std::lock_guard<std::mutex> lock(g_bytesMutex);
        if (FILE* f = std::fopen(g_bytesFile.c_str(), "a")) {
            std::fprintf(f, "%lld %lld\n", toServer.load(), fromServer.load());
            std::fclose(f);
        }
    }
};

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Reads `from` and writes each chunk to `to` once its delay has passed; on the end of `from` (or a
// failed write) passes the end on to `to`. `link` keeps both sockets open while either pump runs.
void pump(std::shared_ptr<Link> link, int from, int to) {
    std::atomic<long long>& carried = from == link->client ? link->toServer : link->fromServer;
    std::deque<Chunk> held;
    bool open = true;
    std::vector<char> buffer(64 * 1024);
    while (open || !held.empty()) {
        timespec wait{};
        timespec* timeout = nullptr;
        if (!held.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(held.front().due - Clock::now());
            const long long ns = left.count() > 0 ? left.count() : 0;
            wait.tv_sec = time_t(ns / 1000000000);
            wait.tv_nsec = long(ns % 1000000000);
            timeout = &wait;
        }
        // Once `from` has ended only the held chunks are waited for.
        pollfd p{open ? from : -1, POLLIN, 0};
        const int ready = ppoll(&p, 1, timeout, nullptr);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = recv(from, buffer.data(), buffer.size(), 0);
            if (n > 0)
                held.push_back({Clock::now() + g_delay, std::vector<char>(buffer.begin(), buffer.begin() + n)});
            else if (n == 0 || errno != EINTR)
                open = false;
        }
        const auto now = Clock::now();
        bool failed = false;
        while (!held.empty() && held.front().due <= now) {
            if (!writeAll(to, held.front().bytes.data(), held.front().bytes.size())) {
                failed = true;
                break;
            }
            carried += (long long)held.front().bytes.size();
            held.pop_front();
        }
        if (failed) break;
    }
    shutdown(to, SHUT_WR);
    shutdown(from, SHUT_RD);
}

int connectToTarget() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(g_host.c_str(), g_port.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0) continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
        close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    return fd;
}

void noDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s TARGET_HOST TARGET_PORT DELAY_MICROSECONDS PORT_FILE [BYTES_FILE]\n", argv[0]);
        return 2;
    }
    if (argc == 6) g_bytesFile = argv[5];
    g_host = argv[1];
    g_port = argv[2];
    g_delay = std::chrono::microseconds(std::atol(argv[3]));
    signal(SIGPIPE, SIG_IGN);

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("bench_delay_proxy: listen");
        return 1;
    }
    FILE* portFile = std::fopen(argv[4], "w");
    if (!portFile) {
        std::perror("bench_delay_proxy: port file");
        return 1;
    }
    std::fprintf(portFile, "%d\n", ntohs(address.sin_port));
    std::fclose(portFile);

    for (;;) {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            std::perror("bench_delay_proxy: accept");
            return 1;
        }
        auto link = std::make_shared<Link>();
        link->client = client;
        link->server = connectToTarget();
        if (link->server < 0) continue;  // the client sees its connection closed
        noDelay(link->client);
        noDelay(link->server);
        std::thread(pump, link, link->client, link->server).detach();
        std::thread(pump, link, link->server, link->client).detach();
    }
}

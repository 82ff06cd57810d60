/*
 * Runs a loopback TCP relay between database clients and the real server, with one accepting
 * thread and one thread per link. Each link rebuilds client packets from their 3-byte length head
 * and picks out COM_QUERY packets, recording their text. A query can then be answered with a
 * forged error packet, dropped together with its link, or forwarded with its reply later dropped
 * or passed before the cut. Rules, refusals and links live in State behind one mutex. The
 * destructor stops the accept loop first, then shuts every link and joins its thread.
 */
#include "support/CuttingProxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessaly::test {

namespace {

// The client's statement as the protocol carries it: a packet of sequence 0 whose first byte is
// COM_QUERY (3), the statement's text after it.
constexpr unsigned char kQuery = 0x03;

// Loops until every byte is out, retrying on EINTR. MSG_NOSIGNAL makes a closed peer give false
// instead of a SIGPIPE.
bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The length of the first whole packet at the start of `bytes` (its 4-byte head included), if it is all there.
std::optional<size_t> wholePacket(const std::vector<char>& bytes) {
    if (bytes.size() < 4) return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // The head is a 3-byte little-endian payload length followed by a sequence byte: 05 00 00 00
    // with five payload bytes gives 9.
    const size_t length = size_t(b[0]) | size_t(b[1]) << 8 | size_t(b[2]) << 16;
    if (bytes.size() < 4 + length) return std::nullopt;
    return 4 + length;
}

int connectTo(const QString& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Every resolved address is tried in turn and the first that connects is kept. The result is
    // -1 if resolution or every connect fails.
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
        ::close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    if (fd >= 0) {
        const int on = 1;
        // Nagle is switched off so small protocol packets are relayed at once instead of batched.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return fd;
}

}  // namespace

struct CuttingProxy::State {
    struct Rule {
        QString prefix;
        Cut when;
    };
    struct Refusal {
        QString text;
        int code;
        QByteArray state;
        QByteArray words;
    };
    struct Link {
        int client = -1;
        int server = -1;
        QString carried;  // the statements it has carried, lower case, one a line
        std::thread thread;
    };

    db::ConnectionSettings server;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    // This counts only links ended by a cutAt rule; refusals and cutLinksThatSent leave it
    // unchanged.
    std::atomic<int> cuts{0};
    std::mutex mutex;
    std::list<Rule> rules;
    std::list<Refusal> refusals;
    // A std::list, so each Link stays at one address while more are added; every serve thread
    // holds a reference to its own Link.
    std::list<Link> links;
    std::thread accepting;

    // Shuts both sockets without closing them, which wakes serve's poll and makes its recv return
    // 0. The descriptors are closed only by the destructor, after the thread has joined.
    static void end(Link& link) {
        ::shutdown(link.client, SHUT_RDWR);
        ::shutdown(link.server, SHUT_RDWR);
    }

    // What the link does with the statement `text`: its cut, if a rule names it (the rule is used up).
    std::optional<Cut> cutFor(const QString& text) {
        // Trimming keeps leading blanks from defeating the prefix. Rules are tried in the order
        // they were added, and the caller holds the mutex.
        const QString statement = text.trimmed();
        for (auto rule = rules.begin(); rule != rules.end(); ++rule) {
            if (!statement.startsWith(rule->prefix, Qt::CaseInsensitive)) continue;
            const Cut when = rule->when;
            // Erasing and then returning at once never touches the invalidated iterator.
            rules.erase(rule);
            return when;
        }
        return std::nullopt;
    }

    // The refusal packet of `r`, answering the client's packet of sequence 0.
    static QByteArray refusalPacket(const Refusal& r) {
        QByteArray payload;
        payload.append(char(0xFF));
        payload.append(char(r.code & 0xFF));
        payload.append(char((r.code >> 8) & 0xFF));
        payload.append('#');
        // The SQLSTATE is forced to exactly five characters: "42S0" becomes "42S00", and anything
        // longer is truncated.
        payload.append(r.state.left(5).leftJustified(5, '0'));
        payload.append(r.words);
        QByteArray packet;
        packet.append(char(payload.size() & 0xFF));
        packet.append(char((payload.size() >> 8) & 0xFF));
        packet.append(char((payload.size() >> 16) & 0xFF));
        // Sequence 1, because this answers the client's packet of sequence 0.
        packet.append(char(1));
        return packet + payload;
    }

    void serve(Link& link) {
        std::vector<char> fromClient, fromServer;
        std::vector<char> buffer(64 * 1024);
        // Pass forwards server bytes untouched. Drop and PassThenCut buffer server bytes until the
        // first whole packet of the answer has arrived.
        enum class Reply { Pass, Drop, PassThenCut } reply = Reply::Pass;
        bool open = true;
        while (open && !stopping) {
            pollfd p[2] = {{link.client, POLLIN, 0}, {link.server, POLLIN, 0}};
            // The 50 ms timeout lets the loop see `stopping` even on an idle link.
            const int ready = ::poll(p, 2, 50);
            if (ready < 0 && errno != EINTR) break;
            if (ready <= 0) continue;
            if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(link.client, buffer.data(), buffer.size(), 0);
                // An error or the client closing ends the link.
                if (n <= 0) break;
                fromClient.insert(fromClient.end(), buffer.begin(), buffer.begin() + n);
                // One recv may hold several packets or part of one. Each whole packet is handled
                // here, and any partial tail waits in fromClient.
                while (open) {
                    const std::optional<size_t> whole = wholePacket(fromClient);
                    if (!whole) break;
                    std::vector<char> packet(fromClient.begin(), fromClient.begin() + long(*whole));
                    fromClient.erase(fromClient.begin(), fromClient.begin() + long(*whole));
                    // Only a sequence-0 packet whose command byte is 3 counts as a statement;
                    // every other packet is forwarded unchanged.
                    const bool query = packet.size() > 4 && packet[3] == 0 && (unsigned char)packet[4] == kQuery;
                    std::optional<Cut> cut;
                    if (query) {
                        const QString text = QString::fromUtf8(packet.data() + 5, qsizetype(packet.size() - 5));
                        // The lock guards carried, refusals and rules, which cutAt, refuse and
                        // cutLinksThatSent change from the test's thread.
                        const std::lock_guard<std::mutex> hold(mutex);
                        link.carried += text.toLower() + QLatin1Char('\n');
                        const Refusal* refused = nullptr;
                        for (const Refusal& r : refusals)
                            if (text.contains(r.text, Qt::CaseInsensitive)) refused = &r;
                        if (refused) {
                            const QByteArray answer = refusalPacket(*refused);
                            if (!sendAll(link.client, answer.constData(), size_t(answer.size()))) open = false;
                            // Skipping the forward means the server never sees the statement,
                            // while the link stays open for the next one.
                            continue;
                        }
                        // Refusals are checked first, so a refused statement never uses up a rule.
                        cut = cutFor(text);
                    }
                    // The packet is dropped, and so are any client bytes still buffered behind it.
                    if (cut == Cut::BeforeSent) {
                        ++cuts;
                        open = false;
                        break;
                    }
                    if (!sendAll(link.server, packet.data(), packet.size())) {
                        open = false;
                        break;
                    }
                    // The reply mode is set only once the statement has reached the server.
                    if (cut == Cut::AfterReached) reply = Reply::Drop;
                    if (cut == Cut::AfterAnswer) reply = Reply::PassThenCut;
                }
            }
            // After a cut in the client branch, nothing more is read from the server.
            if (open && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(link.server, buffer.data(), buffer.size(), 0);
                if (n <= 0) break;
                if (reply == Reply::Pass) {
                    if (!sendAll(link.client, buffer.data(), size_t(n))) break;
                    continue;
                }
                // The answer to the statement the rule named: its first packet is the whole of it (an OK or a
                // refusal), passed on or not, and the link ends there.
                fromServer.insert(fromServer.end(), buffer.begin(), buffer.begin() + n);
                const std::optional<size_t> whole = wholePacket(fromServer);
                // Waits for the rest of the first packet.
                if (!whole) continue;
                // Only the first packet is passed on, and later bytes are discarded; under Drop
                // nothing is sent.
                if (reply == Reply::PassThenCut) sendAll(link.client, fromServer.data(), *whole);
                ++cuts;
                open = false;
            }
        }
        // Runs however the loop ended, so both peers see the link drop; the descriptors stay open
        // for the destructor.
        end(link);
    }

    void accept() {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0) continue;
            const int on = 1;
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            // Each accepted client gets its own server connection. If that fails, the client is
            // closed and sees a dropped connection.
            const int to = connectTo(server.host, server.port);
            if (to < 0) {
                ::close(client);
                continue;
            }
            // The lock keeps cutLinksThatSent from walking the list while a link is added.
            const std::lock_guard<std::mutex> hold(mutex);
            Link& link = links.emplace_back();
            link.client = client;
            link.server = to;
            link.thread = std::thread([this, &link] { serve(link); });
        }
    }
};

CuttingProxy::CuttingProxy(const db::ConnectionSettings& server) : state_(std::make_shared<State>()) {
    state_->server = server;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address has port 0, so the kernel picks a free port and getsockname reads it back. On
    // any failure the listener stays -1, ok() is false and no thread starts.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return;
    }
    state_->listener = fd;
    state_->port = ntohs(address.sin_port);
    // The raw pointer stays valid because the destructor joins this thread before state_ is
    // released.
    state_->accepting = std::thread([state = state_.get()] { state->accept(); });
}

CuttingProxy::~CuttingProxy() {
    if (state_->listener < 0) return;
    state_->stopping = true;
    // Joining the accept loop first means no new link can appear during shutdown.
    state_->accepting.join();
    {
        const std::lock_guard<std::mutex> hold(state_->mutex);
        // Links are shut under the lock but joined outside it, because a serve thread may be
        // waiting on the same mutex to record a statement.
        for (State::Link& link : state_->links) State::end(link);
    }
    for (State::Link& link : state_->links) {
        link.thread.join();
        ::close(link.client);
        ::close(link.server);
    }
    ::close(state_->listener);
}

bool CuttingProxy::ok() const { return state_->listener >= 0; }

db::ConnectionSettings CuttingProxy::settings() const {
    db::ConnectionSettings s = state_->server;
    s.host = QStringLiteral("127.0.0.1");
    s.port = state_->port;
    // With the socket cleared, only the proxy's loopback host and port remain to reach the server.
    s.socket.clear();
    return s;
}

void CuttingProxy::cutAt(const QString& prefix, Cut when) {
    const std::lock_guard<std::mutex> hold(state_->mutex);
    state_->rules.push_back({prefix, when});
}

void CuttingProxy::cutLinksThatSent(const QString& text) {
    const std::lock_guard<std::mutex> hold(state_->mutex);
    // The text is lowercased to match carried, which is stored in lower case.
    for (State::Link& link : state_->links)
        if (link.carried.contains(text.toLower())) State::end(link);
}

void CuttingProxy::refuse(const QString& text, int code, const QString& sqlState, const QString& words) {
    const std::lock_guard<std::mutex> hold(state_->mutex);
    // Only the first five bytes of the SQLSTATE are used when the packet is built.
    state_->refusals.push_back({text, code, sqlState.toLatin1(), words.toUtf8()});
}

int CuttingProxy::cuts() const { return state_->cuts; }

}  // namespace tessaly::test

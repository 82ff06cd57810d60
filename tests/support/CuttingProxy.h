#pragma once

#include "db/Database.h"

#include <QString>

#include <memory>

namespace tessaly::test {

// A link between the program and the test server that a test cuts where it chooses, as a network that
// drops does: every connection made with settings() goes through it (TCP on 127.0.0.1, each on a thread
// of its own), byte for byte, until a rule meets one of the statements it carries. The server behind it is
// the real one: it sees the link end as it sees a dropped connection.
//
//   CuttingProxy link(TestServer(name));
//   link.cutAt("COMMIT", CuttingProxy::Cut::AfterReached);  // the server records it, the answer is lost
//   db::Database d("through"); d.open(link.settings());
class CuttingProxy {
public:
    enum class Cut {
        BeforeSent,    // the statement never reaches the server: the link ends as it is sent
        AfterReached,  // the server runs it and answers, and the answer goes with the link
        AfterAnswer,   // the answer reaches the program, and the link ends right after it
    };

    explicit CuttingProxy(const db::ConnectionSettings& server);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    bool ok() const;
    // The server's settings, reached through the link.
    db::ConnectionSettings settings() const;

    // The next statement whose text begins with `prefix` (blanks and case aside) ends its link as `when` says.
    void cutAt(const QString& prefix, Cut when);
    // Ends at once every link that has carried a statement holding `text` (case aside).
    void cutLinksThatSent(const QString& text);
    // Every statement holding `text` (case aside) is answered by the refusal `code` with its SQLSTATE and
    // words, and never reaches the server: what a server that lacks a name the statement uses answers.
    void refuse(const QString& text, int code, const QString& sqlState, const QString& words);
    // How many links cutAt() has ended so far.
    int cuts() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace tessaly::test

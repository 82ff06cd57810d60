#include "shell/DumpRelay.h"

#include <QByteArray>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace tessaly::shell {

qint64 GreetingSession(const QByteArray& bytes, bool* complete) {
    *complete = false;
    if (bytes.size() < 5) return 0;
    const auto byte = [&bytes](qsizetype i) { return quint8(bytes.at(i)); };
    // A refusal (a server that takes no more connections, a host it blocks) comes in place of the greeting.
    if (byte(4) != 10) {
        *complete = true;
        return 0;
    }
    const qsizetype end = bytes.indexOf('\0', 5);
    if (end < 0) return 0;
    if (bytes.size() < end + 5) return 0;
    *complete = true;
    return qint64(byte(end + 1)) | qint64(byte(end + 2)) << 8 | qint64(byte(end + 3)) << 16 |
           qint64(byte(end + 4)) << 24;
}

namespace detail {

// The relay's sockets, all on the relay's thread.
class RelayWorker : public QObject {
public:
    explicit RelayWorker(std::atomic<qint64>* session) : session_(session) {}

    bool listen(const QString& path, const QString& serverSocket, const QString& host, int port) {
        serverSocket_ = serverSocket;
        host_ = host;
        port_ = port;
        if (!server_) {
            server_ = new QLocalServer(this);
            server_->setMaxPendingConnections(1);
            QObject::connect(server_, &QLocalServer::newConnection, this, [this] { take(); });
        }
        return server_->listen(path);
    }

    // Both ends closed at once, and no connection taken any more.
    void cut() {
        if (server_) server_->close();
        if (down_) down_->abort();
        if (upLocal_) upLocal_->abort();
        if (upTcp_) upTcp_->abort();
    }

private:
    // What either end may hold unread, and what may wait to be written to the other: the relay reads no
    // more while the other end has not taken it.
    static constexpr qint64 kBuffer = 256 * 1024;

    void take() {
        QLocalSocket* dump = server_->nextPendingConnection();
        if (!dump) return;
        if (down_) {
            dump->abort();
            dump->deleteLater();
            return;
        }
        // The one connection: no other reaches the server through the relay.
        server_->close();
        down_ = dump;
        down_->setReadBufferSize(kBuffer);
        QObject::connect(down_, &QIODevice::readyRead, this, [this] { pump(); });
        QObject::connect(down_, &QIODevice::bytesWritten, this, [this] { pump(); });
        QObject::connect(down_, &QLocalSocket::disconnected, this, [this] {
            downEnded_ = true;
            pump();
        });
        if (!serverSocket_.isEmpty()) {
            upLocal_ = new QLocalSocket(this);
            up_ = upLocal_;
            upLocal_->setReadBufferSize(kBuffer);
            QObject::connect(upLocal_, &QLocalSocket::disconnected, this, [this] { upGone(); });
            QObject::connect(upLocal_, &QLocalSocket::errorOccurred, this, [this] { upGone(); });
            upLocal_->connectToServer(serverSocket_);
        } else {
            upTcp_ = new QTcpSocket(this);
            up_ = upTcp_;
            upTcp_->setReadBufferSize(kBuffer);
            QObject::connect(upTcp_, &QTcpSocket::connected, this,
                             [this] { upTcp_->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
            QObject::connect(upTcp_, &QTcpSocket::disconnected, this, [this] { upGone(); });
            QObject::connect(upTcp_, &QTcpSocket::errorOccurred, this, [this] { upGone(); });
            upTcp_->connectToHost(host_, quint16(port_));
        }
        QObject::connect(up_, &QIODevice::readyRead, this, [this] { pump(); });
        QObject::connect(up_, &QIODevice::bytesWritten, this, [this] { pump(); });
    }

    void upGone() {
        upEnded_ = true;
        pump();
    }

    bool upOpen() const {
        return upLocal_ ? upLocal_->state() == QLocalSocket::ConnectedState
                        : upTcp_ && upTcp_->state() == QAbstractSocket::ConnectedState;
    }

    // Moves what each end has read to the other, as far as the other takes it; an end that has closed
    // closes the other once all it said has been passed on.
    void pump() {
        if (!down_ || !up_) return;
        if (upOpen() && down_->state() == QLocalSocket::ConnectedState) {
            move(up_, down_, true);
            move(down_, up_, false);
        }
        if (upEnded_ && up_->bytesAvailable() == 0 && !downClosed_) {
            downClosed_ = true;
            down_->disconnectFromServer();
        }
        if (downEnded_ && down_->bytesAvailable() == 0 && !upClosed_) {
            upClosed_ = true;
            if (upLocal_) upLocal_->disconnectFromServer();
            if (upTcp_) upTcp_->disconnectFromHost();
        }
    }

    void move(QIODevice* from, QIODevice* to, bool fromServer) {
        while (from->bytesAvailable() > 0 && to->bytesToWrite() < kBuffer) {
            const QByteArray chunk = from->read(qMin(from->bytesAvailable(), kBuffer - to->bytesToWrite()));
            if (chunk.isEmpty()) break;
            if (fromServer && !greeted_) {
                // Known before the dump reads the greeting, so before it can send a statement.
                greeting_ += chunk.left(512 - greeting_.size());
                bool complete = false;
                const qint64 id = GreetingSession(greeting_, &complete);
                if (complete || greeting_.size() >= 512) {
                    greeted_ = true;
                    session_->store(id);
                }
            }
            to->write(chunk);
        }
    }

    std::atomic<qint64>* session_;
    QString serverSocket_, host_;
    int port_ = 0;
    QLocalServer* server_ = nullptr;
    QLocalSocket* down_ = nullptr;
    QLocalSocket* upLocal_ = nullptr;
    QTcpSocket* upTcp_ = nullptr;
    QIODevice* up_ = nullptr;
    QByteArray greeting_;
    bool greeted_ = false;
    bool downEnded_ = false, upEnded_ = false, downClosed_ = false, upClosed_ = false;
};

}  // namespace detail

DumpRelay::DumpRelay() : thread_(std::make_unique<QThread>()) {
    thread_->setObjectName(QStringLiteral("tessaly_dump_relay"));
    worker_ = new detail::RelayWorker(&session_);
    worker_->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
}

DumpRelay::~DumpRelay() {
    cut();
    thread_->quit();
    thread_->wait();
}

bool DumpRelay::listen(const QString& folder, const QString& serverSocket, const QString& host, int port,
                       QString* error) {
    // A short name: a socket's path holds about a hundred bytes at most. A folder whose path is longer
    // than that leaves the socket to a private folder (mode 700) of the system's temporary folder.
    const QString name =
        QStringLiteral("d%1.sock").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    const auto tryIn = [&](const QString& in) {
        bool listening = false;
        const QString path = QDir(in).absoluteFilePath(name);
        QMetaObject::invokeMethod(
            worker_, [&] { listening = worker_->listen(path, serverSocket, host, port); },
            Qt::BlockingQueuedConnection);
        if (listening) path_ = path;
        return listening;
    };
    if (tryIn(folder)) return true;
    spare_ = std::make_unique<QTemporaryDir>();
    if (spare_->isValid() && tryIn(spare_->path())) return true;
    *error = QStringLiteral("Não foi possível preparar a conexão da cópia do banco de dados na pasta %1.")
                 .arg(QDir::toNativeSeparators(folder));
    return false;
}

void DumpRelay::cut() {
    QMetaObject::invokeMethod(
        worker_, [this] { worker_->cut(); }, Qt::BlockingQueuedConnection);
}

}  // namespace tessaly::shell

/*
 * Turns a failed socket connection into a Portuguese clause for the user: SocketErrorReason logs
 * the socket's own details, then hands its error kind, with the host and port, to SocketErrorText,
 * which picks the clause.
 */
#include "print/SocketErrors.h"

namespace tessaly::print {

QString SocketErrorText(QAbstractSocket::SocketError error, const QString& host, int port) {
    // The port is made text once so that each two-placeholder clause fills %1 and %2 with a single
    // arg(host, where) call.
    const QString where = QString::number(port);
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return QStringLiteral(
                       "o endereço %1 recusou a conexão na porta %2; confira o endereço, a porta e se o "
                       "aparelho está ligado")
                .arg(host, where);
        case QAbstractSocket::HostNotFoundError:
            return QStringLiteral("o endereço %1 não foi encontrado na rede").arg(host);
        case QAbstractSocket::SocketTimeoutError:
            return QStringLiteral(
                       "o endereço %1 não respondeu na porta %2 a tempo; confira se o aparelho está ligado "
                       "e conectado à rede")
                .arg(host, where);
        case QAbstractSocket::RemoteHostClosedError:
            return QStringLiteral("o endereço %1 encerrou a conexão").arg(host);
        case QAbstractSocket::NetworkError:
            return QStringLiteral("a rede deste computador falhou ao falar com %1").arg(host);
        case QAbstractSocket::SocketAccessError:
            return QStringLiteral("este usuário do computador não tem permissão para usar a rede");
        case QAbstractSocket::SocketResourceError:
            return QStringLiteral("este computador está sem recursos de rede livres");
        // Every other error kind falls through to the general clause, which carries the enum's
        // numeric value so the message can be matched to the log line.
        default:
            break;
    }
    return QStringLiteral("falha de rede ao falar com %1 na porta %2 (erro de rede %3)")
        .arg(host, where)
        .arg(int(error));
}

QString SocketErrorReason(const QAbstractSocket& socket, const QString& host, int port) {
    // Logged before the clause is chosen, with the numeric code and Qt's wording that the returned
    // clause leaves out.
    qWarning("tessaly::print: connection to %s port %d: error %d: %s", qUtf8Printable(host), port, int(socket.error()),
             qUtf8Printable(socket.errorString()));
    return SocketErrorText(socket.error(), host, port);
}

}  // namespace tessaly::print

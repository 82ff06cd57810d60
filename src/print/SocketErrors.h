#pragma once

#include <QAbstractSocket>
#include <QString>

namespace tessaly::print {

// Why a connection to a network device (a receipt printer on TCP) failed, in Portuguese: a clause
// chosen by the socket's error kind, naming the host and port, in lower case and without a full stop
// so that it completes the caller's sentence ("A impressora %1 não respondeu: %2."). Qt's own words
// (English) go to the log.
QString SocketErrorText(QAbstractSocket::SocketError error, const QString& host, int port);
QString SocketErrorReason(const QAbstractSocket& socket, const QString& host, int port);

}  // namespace tessaly::print

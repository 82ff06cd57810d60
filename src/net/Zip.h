#pragma once

#include <QString>
#include <QStringList>

namespace tessaly::net {

// Writes a new zip archive at `archive` (replacing any file there) holding `files` under their own
// names, with the fastest compression. The archive appears only when complete. False with the
// reason in `error` (in Portuguese) when a file cannot be read or the archive cannot be written.
bool WriteZip(const QString& archive, const QStringList& files, QString* error = nullptr);

}  // namespace tessaly::net

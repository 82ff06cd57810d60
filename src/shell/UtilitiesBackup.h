#pragma once

#include "db/Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly::shell {

// The backup of the school: a consistent dump of the database (mariadb-dump --single-transaction:
// one snapshot, no table locked for the other workstations) and a copy of the photo folder's
// pictures and documents, into a folder of the work folder named after the moment.

// "dd_mm_yyyy_hhmmss" of the moment (05_03_2012_140709).
QString BackupFolderName(const QDateTime& moment);
// Work folder + "/" + BackupFolderName(moment).
QString BackupFolderFor(const QDateTime& moment);
// The subfolder of the pictures and documents.
QString BackupPhotoSubfolder();  // "FotosDocumentos"

// The dump program: the setting "programas/mariadb_dump", else "mariadb-dump" (or "mysqldump")
// found on the path.
QString DumpProgram();

struct DumpResult {
    bool ok = false;
    QString error;  // what the dump program said (never holds the password)
};
// Dumps the database of `connection` into `targetFile` (tables, rows and triggers), with
// the credentials passed through a private option file that is removed afterwards. The file
// appears only when the dump completed; `idle` runs now and then while the dump works.
DumpResult DumpDatabase(const db::ConnectionSettings& connection, const QString& targetFile,
                        const std::function<void()>& idle = {});

// The text of an option file ([client] group) for the connection: values quoted and escaped.
QString ClientOptionFile(const db::ConnectionSettings& connection);

struct CopyResult {
    int copied = 0;
    QStringList failed;  // file names that could not be copied
};
// Copies the "*.bmp", "*.jpg" and "*.pdf" files (any letter case) of `photoFolder` into `target`,
// replacing files of the same name. A missing photo folder copies nothing.
CopyResult CopyPhotoDocuments(const QString& photoFolder, const QString& target);

}  // namespace tessaly::shell

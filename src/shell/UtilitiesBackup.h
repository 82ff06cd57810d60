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
    bool stopped = false;  // the user stopped the dump: nothing of it was kept
    QString error;    // why, in Portuguese
    QString details;  // what the dump program said, for support (never the password)
};
// What the dump is doing, as the program last saw its session on the server.
struct DumpState {
    bool waiting = false;  // for a table another workstation holds
    QString table;         // the table it waits for (empty when its statement names none)
    int waitedSeconds = 0;
    int waitLimitSeconds = 0;  // the most it waits: the program's own lock wait
};
// Runs a few times a second while the dump works, told what it is doing; true stops the dump.
using DumpIdle = std::function<bool(const DumpState&)>;
// Dumps the database of `connection` into `targetFile` (tables, rows and triggers), with the credentials passed
// through a private option file that is removed afterwards. The file appears only when the dump completed,
// readable by this account only, in a private folder.
// The dump waits for a table another workstation holds (a LOCK TABLES, a change of the table) no longer than
// the program's own statements (ConnectionSettings::lockWaitSeconds), then ends, naming the table: the dump
// program takes no session settings, so a connection of the program watches the dump's session, which it
// knows for certain (DumpRelay: the dump reaches the server through the program), and ends that session and
// no other. Stopped through `idle`, the dump's session is ended on the server at once.
DumpResult DumpDatabase(const db::ConnectionSettings& connection, const QString& targetFile, const DumpIdle& idle = {});

// The text of an option file ([client] group) for the connection: values quoted and escaped.
QString ClientOptionFile(const db::ConnectionSettings& connection);

// Creates `path` and the folders above it that are missing, each readable by this account only
// (700); `path` itself is closed to other accounts also when it existed. False when it cannot be made.
bool MakePrivateFolder(const QString& path);

// The tables of the connection's database whose engine keeps no transactions (MyISAM, Aria,
// MEMORY...): the dump's single snapshot does not hold for them, so rows written during the copy
// may be caught halfway. Throws db::DbError.
QStringList NonTransactionalTables(db::Database& db);

struct CopyResult {
    int copied = 0;
    QStringList failed;  // file names that could not be copied
};
// Copies the "*.bmp", "*.jpg" and "*.pdf" files (any letter case) of `photoFolder` into `target`
// (a private folder), replacing files of the same name; the copies are readable by this account
// only. A missing photo folder copies nothing.
CopyResult CopyPhotoDocuments(const QString& photoFolder, const QString& target);

}  // namespace tessaly::shell

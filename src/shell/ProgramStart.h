#pragma once

#include "db/Database.h"
#include "db/Schema.h"

#include <QString>
#include <QStringList>

namespace tessaly::shell {

// How the program's first connection ended.
enum class StartOutcome {
    Connected,
    MissingConfig,  // no sys.txt beside the program nor in the work folder
    ConnectFailed,  // the server could not be reached
    BadSettings,    // a connection file or tessaly.ini holds a value that cannot be used
    // The person starting the program stopped the start's wait for other workstations and chose to close it
    // (WaitStop::Close): connected, the connection closed again.
    ClosedByUser,
};

// The texts shown when the start cannot go on.
QString MissingConfigMessage();  // "Está faltando o arquivo de configuração ..."
QString ConnectFailedMessage();  // "Não foi possível conectar ao banco de dados."

// The first step of the program: everything it creates on disk is its owner's alone. Sets the
// process's file-creation mask to 077 (new folders 700, new files 600, also those of the outside
// programs it starts) and closes the work folder to other accounts when it exists with wider rights
// and belongs to this account.
void KeepFilesPrivate();

// Wires the steps every (re)connect of the program's connection runs: the program's clock
// follows the server's; the schema upkeep with the yearly roll-forward at the first connect of the run
// to a database (with a small window while it changes the database or waits for another
// workstation's upkeep: RunUpkeepWithWindow), only the roll-forward at the later ones (the login's, a
// reconnect); then the company logo file cache. An upkeep that the dropped connection cut short leaves
// the run without its tables brought up: the next connect runs the upkeep again. One that left program
// tables without transactions (held past the start's wait or left when its user stopped it, refused by the
// server) runs again at every later connect until none is left, waiting there only briefly for a table
// another workstation holds.
void InstallConnectSteps(db::Database& db);

// What the upkeep of the connect steps could not do, for the person starting the program:
// the tables it left for the next start, the money tables left without transactions (no value is
// written there meanwhile) and the changes the server refused (each in one Portuguese
// sentence naming its table and what was being done, with the server's number: UpkeepReport::sentences),
// or, when the connection dropped in its middle, that alone (UpkeepLostConnectionMessage). Empty when
// all went in.
QString LastUpkeepNotice();
QString UpkeepNotice(const db::UpkeepReport& report);
// The statements refused, each with the server's words under it, for the notice's details.
QString LastUpkeepDetails();
QString UpkeepNoticeDetails(const db::UpkeepReport& report);
// "A conexão com o servidor caiu durante a atualização do banco de dados; ..."
QString UpkeepLostConnectionMessage();

// The start of the program: looks up sys.txt, builds the connection settings from
// the one-line files and tessaly.ini, connects (running the connect steps).
// `reason` receives why the connect failed, in Portuguese (ConnectFailed: db::ConnectFailureText, or
// what the connect steps met), or the messages of the bad values (BadSettings); `warnings` the
// messages of values replaced by their defaults; `details` the driver's or the server's own words of a
// failed connect, for support (db::ServerWords).
StartOutcome ConnectAtStart(db::Database& db, QString* reason = nullptr, QStringList* warnings = nullptr,
                            QString* details = nullptr);

// The folder of the photo and logo files: the parameter `cadparametos.fotos` when it
// names a folder of this machine, otherwise the work folder's "fotos". Ends with "/".
QString PhotoFolder(db::Database& db);
QString PhotoFolderFrom(const QString& parameter);

// A file of the photo folder; empty when the name would lead outside the folder.
QString PhotoFilePath(const QString& folder, const QString& fileName);

// Writes the company logo (blob `FotoEmpresa`) to the photo folder as `logotipo`
// when that file does not exist yet. Never overwrites a file; failures are ignored
// (the next connect tries again).
void CacheCompanyLogo(db::Database& db);

}  // namespace tessaly::shell

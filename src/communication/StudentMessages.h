#pragma once

#include "db/Database.h"

namespace tessaly::communication {

// The states of a student message (`cadmensagens`): open ("A") while the student still has to see
// it at a check-in, ended ("E") once seen `repeticao` times or ended by the office. The check-in
// itself counts the views (grades/Attendance).

// Opens an ended message again with its views counted from zero; 0 when the message is not there.
int ReactivateMessage(db::Database& db, qint64 codmensagem);

// Ends a message: the office never deletes one, so the row stays; 0 when it is not there.
int EndMessage(db::Database& db, qint64 codmensagem);

}  // namespace tessaly::communication

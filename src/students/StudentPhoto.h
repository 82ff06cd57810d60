#pragma once

#include "db/Database.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tessaly::students {

// The one place of a student's photo. Every window that shows or stores a student's picture goes
// through here:
//
//   const QImage picture = StudentPhoto::load(db, codcli);
//   StudentPhoto::store(db, codcli, jpegBytes);          // inside the caller's transaction, if any
//
// The picture lives in `cadfotoarquivo` (a JPEG, one row per student). Students registered before
// keep theirs where it was: load() falls back to the enrolment's picture (`cadcliente.FotoCli`) and
// then to a file of the photo folder named by `cadcliente.foto`.
class StudentPhoto {
public:
    // The student's picture; a null image when there is none.
    static QImage load(db::Database& db, qint64 codcli);
    // The JPEG bytes of the picture (what load() decodes); empty when there is none.
    static QByteArray loadBytes(db::Database& db, qint64 codcli);

    // Stores the JPEG bytes as the student's picture (replacing the one there).
    static void store(db::Database& db, qint64 codcli, const QByteArray& jpeg);
    // Removes the student's picture, the older places included, so load() finds none.
    static void remove(db::Database& db, qint64 codcli);

    // The largest picture kept (the column holds up to 16 MB; the server's packet limit as well).
    static constexpr qint64 kMaxBytes = 15 * 1024 * 1024;

    // Reads a picture file for storing. A JPEG is kept byte for byte; any other picture Qt reads is
    // converted to JPEG. Empty, with the message to show in `error`, when the file cannot be read,
    // is no picture or is too large.
    static QByteArray readFile(const QString& path, QString* error);
    // A picture (a webcam frame) as JPEG bytes.
    static QByteArray toJpeg(const QImage& image);
};

}  // namespace tessaly::students

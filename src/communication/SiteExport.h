#pragma once

#include "db/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace tessaly::communication {

// The five text files the school's web site takes in. Nothing is uploaded: the files are written
// to the export folder (setting site/pasta_exportacao, the work folder by default) and carried to
// the site by other means.
enum class SiteFile { Notas, Acessos, Alunos, Financeiro, Disciplinas };

// "Notas.txt", "Acessos.txt", ...
QString SiteFileName(SiteFile file);
QString SiteExportFolder();

// Field forms of the files; every field is followed by "|".
// An integer as 11 digits, zero-padded (an empty value gives 0). Never cut.
QString SiteNumber(const QVariant& value, int digits = 11);
// The text followed by blanks up to `width`; a longer text is written whole. A "|" or a control
// character (CR, LF, TAB, NUL...) of the text is written as a blank.
QString SiteText(const QVariant& value, int width);
// A grade as "##00.00": at least two integer digits, two decimals, a point (7.5 -> "07.50").
QString SiteGrade(const QVariant& value);
// An amount as "0.00" with a point, right-aligned in 10 characters (never cut).
QString SiteAmount(const QVariant& value);

// A site file that could not be written; message() says why in Portuguese, naming the file.
class SiteExportError : public std::runtime_error {
public:
    explicit SiteExportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// Windows-1252 bytes of `text`; a character that code page lacks becomes "?".
QByteArray ToWindows1252(const QString& text);

// Writes the file into `folder` (created when missing) in one pass: one statement, each line written
// as its row arrives, in the file's order. `year` is the school year of Notas.txt (an empty or
// non-numeric year gives an empty file); Financeiro.txt counts the titles due before `today` and not
// settled. The previous file is replaced only once the new one is complete, so a failure leaves it
// whole. Returns the file's path; throws DbError on a failing query and SiteExportError
// when the folder or the file cannot be written. `progress(done, total)` follows the lines.
QString WriteSiteFile(db::Database& db, SiteFile file, const QString& folder, const QString& year, const QDate& today,
                      const std::function<void(int, int)>& progress = {});

}  // namespace tessaly::communication

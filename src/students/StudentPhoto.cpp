/*
 * Reads, stores and removes a student's picture, and turns image files or webcam frames into JPEG
 * bytes. Reading tries three sources in order: the cadfotoarquivo row, the FotoCli column of
 * cadcliente, then a file in the photo folder named by cadcliente.foto. The first non-empty source
 * wins. Storing writes only cadfotoarquivo. Removal deletes that row and clears both cadcliente
 * references, so later loads find nothing. readFile checks the size and decodes the image before
 * keeping the bytes or converting them.
 */
#include "students/StudentPhoto.h"

#include "shell/ProgramStart.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace tessaly::students {

QByteArray StudentPhoto::loadBytes(db::Database& db, qint64 codcli) {
    // The left join keeps the student's row when there is no cadfotoarquivo row; `arquivo` is then
    // null and its bytes empty.
    const auto row = db.first(QStringLiteral("select cadfotoarquivo.foto as arquivo, cadcliente.FotoCli as matricula, "
                                             "cadcliente.foto as nome from cadcliente "
                                             "left join cadfotoarquivo on cadfotoarquivo.codcli = cadcliente.codcli "
                                             "where cadcliente.codcli = :codcli"),
                              {{"codcli", codcli}});
    // No such student means no picture.
    if (!row) return {};
    const QByteArray chosen = row->value("arquivo").toByteArray();
    if (!chosen.isEmpty()) return chosen;
    const QByteArray enrolment = row->value("matricula").toByteArray();
    if (!enrolment.isEmpty()) return enrolment;
    // A blank file name leaves no file to try.
    const QString name = row->value("nome").toString().trimmed();
    if (name.isEmpty()) return {};
    const QString path = shell::PhotoFilePath(shell::PhotoFolder(db), name);
    if (path.isEmpty()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QImage StudentPhoto::load(db::Database& db, qint64 codcli) {
    const QByteArray bytes = loadBytes(db, codcli);
    QImage image;
    // Empty bytes, or bytes that fail to decode, leave a null image.
    if (!bytes.isEmpty()) image.loadFromData(bytes);
    return image;
}

void StudentPhoto::store(db::Database& db, qint64 codcli, const QByteArray& jpeg) {
    // One row per student: storing again for the same codcli replaces the bytes instead of adding
    // a row.
    db.exec(QStringLiteral("insert into cadfotoarquivo (codcli, foto) values (:codcli, :foto) "
                           "on duplicate key update foto = values(foto)"),
            {{"codcli", codcli}, {"foto", jpeg}});
}

void StudentPhoto::remove(db::Database& db, qint64 codcli) {
    db.exec(QStringLiteral("delete from cadfotoarquivo where codcli = :codcli"), {{"codcli", codcli}});
    db.exec(QStringLiteral("update cadcliente set FotoCli = null, foto = '' where codcli = :codcli"),
            {{"codcli", codcli}});
}

QByteArray StudentPhoto::toJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90 on Qt's 0 to 100 scale.
    image.save(&buffer, "JPG", 90);
    return bytes;
}

QByteArray StudentPhoto::readFile(const QString& path, QString* error) {
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return QByteArray();
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Não foi possível abrir o arquivo da foto: ") + QFileInfo(path).fileName());
    // The size is checked before reading, so a file over 15 MB is never loaded into memory.
    if (file.size() > kMaxBytes)
        return fail(QStringLiteral("A foto escolhida é grande demais (máximo de 15 MB). Escolha uma foto menor."));
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The buffer has no file name, so the format is detected from the content, not the extension;
    // it is lowered before the comparison below.
    const QByteArray format = reader.format().toLower();
    QImage image;
    // Decoding the whole image proves the file is a picture; a file that cannot be decoded is
    // refused.
    if (!reader.read(&image) || image.isNull())
        return fail(QStringLiteral("O arquivo escolhido não é uma foto válida: ") + QFileInfo(path).fileName());
    // A JPEG keeps its original bytes unchanged; PNG, BMP and any other readable format are
    // re-encoded through toJpeg.
    if (format == "jpeg" || format == "jpg") return bytes;
    return toJpeg(image);
}

}  // namespace tessaly::students

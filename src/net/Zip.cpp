/*
 * Builds a zip archive under a temporary ".parcial" name beside the target and renames it over the
 * target only after libzip has closed it successfully. Any failure removes the partial file and
 * reports one Portuguese message through the optional error pointer.
 */
#include "net/Zip.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace tessaly::net {

bool WriteZip(const QString& archive, const QStringList& files, QString* error) {
    const auto fail = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    const QString partial = archive + QStringLiteral(".parcial");
    QFile::remove(partial);
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) return fail(QStringLiteral("Não foi possível criar o arquivo %1.").arg(archive));
    for (const QString& file : files) {
        const QByteArray path = QFile::encodeName(file);
        zip_source_t* source = zip_source_file(zip, path.constData(), 0, 0);
        const QByteArray name = QFileInfo(file).fileName().toUtf8();
        const zip_int64_t index =
            source ? zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // A source that zip_file_add did not take still belongs to this code and must be freed
            // here.
            if (source) zip_source_free(source);
            zip_discard(zip);
            QFile::remove(partial);
            return fail(QStringLiteral("Não foi possível ler o arquivo %1.").arg(file));
        }
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(zip) != 0) {
        // A failed zip_close leaves the handle open, so it is discarded explicitly.
        zip_discard(zip);
        QFile::remove(partial);
        return fail(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(archive));
    }
    // The old archive is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(archive);
    if (!QFile::rename(partial, archive)) return fail(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(archive));
    return true;
}

}  // namespace tessaly::net

/*
 * Turns a failed file or process into a Portuguese clause that a user can act on, and sends the
 * system's own wording to the log. For files, DiagnoseFileFailure inspects the file system after
 * the error and picks a FileProblem together with the path it concerns, and FileProblemText words
 * that choice. FileErrorReason logs the failure and then chains these two steps. For processes,
 * ProcessErrorText words the error kind and, for a failed start, looks at the program file itself.
 */
#include "core/SystemErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace tessaly {

namespace {

// Paths are shown with the platform's separators.
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Only used in the English log line.
const char* useWord(FileUse use) { return use == FileUse::Read ? "reading" : "writing"; }

}  // namespace

// The checks run from the most specific to the most general, and the first one that matches is the
// answer.
FileFailure DiagnoseFileFailure(const QString& path, FileUse use, QFileDevice::FileError error) {
    const QFileInfo file(path);
    const QString absolute = file.absoluteFilePath();
    const QString folder = file.absolutePath();
    // Qt reports a write that found no room (ENOSPC) as a resource error.
    if (use == FileUse::Write && error == QFileDevice::ResourceError) return {FileProblem::DiskFull, absolute};
    // This check comes before the folder checks, because a path that is itself a folder has a
    // parent that exists.
    if (file.isDir()) return {FileProblem::IsAFolder, absolute};
    const QFileInfo parent(folder);
    if (!parent.isDir()) {
        // The nearest part of the path that exists tells a missing folder from a file in its place.
        QString up = folder;
        // The walk climbs the parents until one exists. For /a/b/c.txt where /a is a file, the
        // folder /a/b is missing, the walk reaches /a, and the result is NotAFolder naming /a.
        while (!QFileInfo::exists(up)) {
            const QString next = QFileInfo(up).absolutePath();
            // The absolute path of the root is the root itself, so the walk ends there even if
            // nothing exists.
            if (next == up) break;
            up = next;
        }
        if (QFileInfo::exists(up) && !QFileInfo(up).isDir()) return {FileProblem::NotAFolder, up};
        return {FileProblem::FolderMissing, folder};
    }
    // A read gets no disk or folder-write checks. An existing file that is readable falls to
    // Other, and the error number decides the wording.
    if (use == FileUse::Read) {
        if (!file.exists()) return {FileProblem::Missing, absolute};
        if (!file.isReadable()) return {FileProblem::NoPermission, absolute};
        return {FileProblem::Other, absolute};
    }
    // A read-only mount is tested before permissions, since on such a disk every write fails
    // whatever the rights say.
    if (QStorageInfo(folder).isReadOnly()) return {FileProblem::ReadOnlyDisk, folder};
    // An existing file that is not writable is named itself; the folder's right is only tested
    // after this.
    if (file.exists() && !file.isWritable()) return {FileProblem::NoPermission, absolute};
    // A new file, or one replaced through a temporary file beside it, needs the folder's write right.
    if (!parent.isWritable()) return {FileProblem::NoPermission, folder};
    return {FileProblem::Other, absolute};
}

QString FileProblemText(const FileFailure& failure, FileUse use, QFileDevice::FileError error) {
    const QString where = shown(failure.where);
    switch (failure.problem) {
        case FileProblem::FolderMissing:
            return QStringLiteral("a pasta %1 não existe").arg(where);
        case FileProblem::NotAFolder:
            return QStringLiteral("%1 é um arquivo, não uma pasta").arg(where);
        case FileProblem::IsAFolder:
            return QStringLiteral("%1 é uma pasta, não um arquivo").arg(where);
        case FileProblem::Missing:
            return QStringLiteral("o arquivo %1 não existe").arg(where);
        case FileProblem::NoPermission:
            // The same problem is worded as reading or as writing, depending on `use`.
            return use == FileUse::Read
                       ? QStringLiteral("este usuário do computador não tem permissão para ler %1").arg(where)
                       : QStringLiteral("este usuário do computador não tem permissão para gravar em %1").arg(where);
        case FileProblem::ReadOnlyDisk:
            return QStringLiteral("o disco da pasta %1 só permite leitura").arg(where);
        case FileProblem::DiskFull:
            return QStringLiteral("não há espaço livre no disco para gravar %1").arg(where);
        case FileProblem::Other:
            break;
    }
    // Other, and any value not handled above, ends here with the Qt error number. For example, a
    // read gives "o sistema recusou a leitura de /x (erro de arquivo 1)".
    return (use == FileUse::Read ? QStringLiteral("o sistema recusou a leitura de %1 (erro de arquivo %2)")
                                 : QStringLiteral("o sistema recusou a gravação de %1 (erro de arquivo %2)"))
        .arg(where)
        .arg(int(error));
}

QString FileErrorReason(const QString& path, FileUse use, QFileDevice::FileError error, const QString& systemText) {
    // The system's words (English) are for support.
    qWarning("tessaly::core: %s \"%s\" failed: error %d: %s", useWord(use), qUtf8Printable(path), int(error),
             qUtf8Printable(systemText));
    // The failure is logged first, then diagnosed, so support sees the system's words even when
    // the clause is Other.
    return FileProblemText(DiagnoseFileFailure(path, use, error), use, error);
}

QString FileErrorReason(const QFileDevice& file, FileUse use) {
    return FileErrorReason(file.fileName(), use, file.error(), file.errorString());
}

QString ProcessErrorText(QProcess::ProcessError error, const QString& program) {
    const QString name = shown(program);
    switch (error) {
        case QProcess::FailedToStart: {
            // A name without a slash is searched for on PATH, and findExecutable returns an empty
            // path when nothing is found.
            const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
            const QFileInfo file(path);
            if (path.isEmpty() || !file.exists()) return QStringLiteral("o programa %1 não foi encontrado").arg(name);
            if (file.isDir()) return QStringLiteral("%1 é uma pasta, não um programa").arg(name);
            // This case is reached when a file exists at the path and is not a folder.
            if (!file.isExecutable())
                return QStringLiteral("este usuário do computador não tem permissão para executar o programa %1")
                    .arg(name);
            // When the file looks runnable, the start failed for a reason the file system does not
            // show.
            return QStringLiteral("o programa %1 não pôde ser iniciado").arg(name);
        }
        case QProcess::Crashed:
            return QStringLiteral("o programa %1 foi interrompido antes de terminar").arg(name);
        case QProcess::Timedout:
            return QStringLiteral("o programa %1 não respondeu a tempo").arg(name);
        case QProcess::WriteError:
            return QStringLiteral("não foi possível enviar os dados ao programa %1").arg(name);
        case QProcess::ReadError:
            return QStringLiteral("não foi possível ler a resposta do programa %1").arg(name);
        case QProcess::UnknownError:
            break;
    }
    // UnknownError, and any value not handled above, is reported with its number.
    return QStringLiteral("o programa %1 falhou (erro de processo %2)").arg(name).arg(int(error));
}

QString ProcessErrorReason(const QProcess& process) {
    qWarning("tessaly::core: the program \"%s\" failed: error %d: %s", qUtf8Printable(process.program()),
             int(process.error()), qUtf8Printable(process.errorString()));
    return ProcessErrorText(process.error(), process.program());
}

}  // namespace tessaly

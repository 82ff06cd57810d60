#pragma once

#include <QFileDevice>
#include <QProcess>
#include <QString>

// Why a file or another program failed, in Portuguese. The system's and Qt's own words for it
// (errorString(), English as a rule) say nothing a school's office can act on: they go to the log
// for support, and the user reads a clause chosen by the error's kind and by what the file system
// shows, naming the file, folder or program the caller knows. Each clause starts in lower case and
// has no full stop, so that it completes the caller's own sentence:
//
//   "Não foi possível gravar o arquivo %1: %2." .arg(path, FileErrorReason(file, FileUse::Write))
namespace tessaly {

// What was being done with the file.
enum class FileUse { Read, Write };

// What stands in the way of a file, as the file system shows it after the failure.
enum class FileProblem {
    FolderMissing,  // the folder of the file does not exist
    NotAFolder,     // a file stands where a folder of the path should be
    IsAFolder,      // the path names a folder, not a file
    Missing,        // the file to read does not exist
    NoPermission,   // this account may not read or write there
    ReadOnlyDisk,   // the disk (or share) is mounted read-only
    DiskFull,       // no room left to write
    Other,          // nothing the file system shows: the error's number goes along
};

struct FileFailure {
    FileProblem problem = FileProblem::Other;
    QString where;  // the file or folder the clause names
};

// Looks at the file system around `path` after `error` to tell why the file could not be used.
FileFailure DiagnoseFileFailure(const QString& path, FileUse use, QFileDevice::FileError error);

// The clause of a problem: "a pasta /x não existe", "/x é uma pasta, não um arquivo"... For Other
// "o sistema recusou a gravação de /x (erro de arquivo N)", N being `error`.
QString FileProblemText(const FileFailure& failure, FileUse use, QFileDevice::FileError error);

// The clause for a failed file (its fileName(), error() and errorString(), the last one to the log).
QString FileErrorReason(const QFileDevice& file, FileUse use);
// The same for a file known by its path, with the system's own words for the log.
QString FileErrorReason(const QString& path, FileUse use, QFileDevice::FileError error, const QString& systemText);

// The clause for a program that failed to run ("o programa /x não foi encontrado", "o programa /x
// não respondeu a tempo"...), by the error's kind and, when it did not start, by what the file
// system shows of `program`.
QString ProcessErrorText(QProcess::ProcessError error, const QString& program);
// The same for a failed process (its program(), error() and errorString(), the last one to the log).
QString ProcessErrorReason(const QProcess& process);

}  // namespace tessaly

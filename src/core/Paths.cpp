/*
 * Finds the program's folders and configuration files, and reads and writes tessaly.ini. A
 * configuration file is looked for beside the program first, then in the work folder. Settings
 * opens a fresh QSettings on file() for every read or write, so a path set with useFile() takes
 * effect on the next call.
 */
#include "core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

namespace tessaly {

namespace {
// Empty means no override, so useFile("") returns settings to the normal lookup.
QString& settingsOverride() {
    static QString path;
    return path;
}
}  // namespace

QString WorkFolder() {
    const QString env = qEnvironmentVariable("TESSALY_WORKDIR");
    // A relative TESSALY_WORKDIR is resolved against the current directory.
    if (!env.isEmpty()) return QDir(env).absolutePath();
    return QDir::homePath() + "/.local/share/tessaly";
}

QString ProgramFolder() {
    // Before the application object exists, the current directory stands in for the program's
    // folder.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString FindConfigFile(const QString& fileName) {
    const QString beside = ProgramFolder() + "/" + fileName;
    if (QFileInfo::exists(beside)) return beside;
    const QString work = WorkFolder() + "/" + fileName;
    if (QFileInfo::exists(work)) return work;
    // When the file is in neither place, the path beside the program is returned, so a caller that
    // creates the file writes it there.
    return beside;
}

bool ConfigFileExists(const QString& fileName) { return QFileInfo::exists(FindConfigFile(fileName)); }

QString ReadFirstLine(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives an empty string, the same result as a file whose first
    // line is blank.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QTextStream in(&f);
    return in.readLine();
}

QString Settings::file() {
    // An override set by useFile() wins over the lookup.
    if (!settingsOverride().isEmpty()) return settingsOverride();
    return FindConfigFile("tessaly.ini");
}

void Settings::useFile(const QString& path) { settingsOverride() = path; }

QVariant Settings::value(const QString& key, const QVariant& fallback) {
    QSettings s(file(), QSettings::IniFormat);
    return s.value(key, fallback);
}

QString Settings::text(const QString& key, const QString& fallback) { return value(key, fallback).toString(); }

void Settings::setValue(const QString& key, const QVariant& value) {
    // QSettings writes the change back to the file no later than when `s` is destroyed at the end
    // of this call.
    QSettings s(file(), QSettings::IniFormat);
    s.setValue(key, value);
}

}  // namespace tessaly

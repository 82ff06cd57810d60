#pragma once

#include <QString>
#include <QVariant>

namespace tessaly {

// The work folder: TESSALY_WORKDIR, or ~/.local/share/tessaly when unset.
QString WorkFolder();

// The folder of the running program.
QString ProgramFolder();

// A configuration file looked up beside the program first, then in the work folder.
// Returns the path beside the program when the file exists in neither place.
QString FindConfigFile(const QString& fileName);
bool ConfigFileExists(const QString& fileName);

// First line of a text file (without its line end); empty when unreadable.
QString ReadFirstLine(const QString& path);

// tessaly.ini, looked up like the connection files. Credentials, outside addresses
// and the values that the program builds in live here; `fallback` is the built-in value.
class Settings {
public:
    static QVariant value(const QString& key, const QVariant& fallback = {});
    static QString text(const QString& key, const QString& fallback = {});
    static void setValue(const QString& key, const QVariant& value);
    // Tests point the settings at a file of their own.
    static void useFile(const QString& path);
    static QString file();
};

}  // namespace tessaly

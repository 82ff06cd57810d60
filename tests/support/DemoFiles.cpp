/*
 * Reads the .sql files of the demo folder next to the test support directory and runs them as the
 * demo loader does. Comment lines are dropped, lines are gathered until one ends with ';', and
 * every statement then runs inside a single transaction.
 */
#include "support/DemoFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tessaly::test {

namespace {
QDir DemoFolder() { return QDir(QStringLiteral(TESSALY_TEST_SUPPORT_DIR "/../../demo")); }
}  // namespace

QStringList DemoFiles() { return DemoFolder().entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name); }

void LoadDemoFile(db::Database& db, const QString& name) {
    QFile file(DemoFolder().filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QStringList statements;
    QString current;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString t = line.trimmed();
        // Blank lines are skipped only between statements; inside a statement they are kept.
        if (t.startsWith(QLatin1String("--")) || (t.isEmpty() && current.isEmpty())) continue;
        current += line + '\n';
        if (t.endsWith(';')) {
            // The ending ';' is removed, and a ';' elsewhere in a line does not split it.
            statements << current.trimmed().chopped(1);
            current.clear();
        }
    }
    // Text left after the last ';' fails the test before anything runs.
    ASSERT_TRUE(current.trimmed().isEmpty()) << name.toStdString();
    db::Transaction tx(db);
    for (const QString& s : statements) db.exec(s);
    tx.commit();
}

}  // namespace tessaly::test

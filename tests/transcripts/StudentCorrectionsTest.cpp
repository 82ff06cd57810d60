#include "support/SharedDatabaseTest.h"
#include "transcripts/StudentCorrections.h"

#include <QMap>

#include <functional>

#include <gtest/gtest.h>

using namespace tessaly;

namespace {

const char* const kColumns[] = {"cliente", "mae", "pai", "dtnascimento", "naturalidade", "EstadoOrigem"};

class StudentCorrections : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        startWithEmpty({"cadcliente"});
        db().exec("insert into cadcliente (codcli, cliente, mae, pai, dtnascimento, naturalidade, EstadoOrigem) values"
                  " (1, 'Ana  Lima', 'eva LIMA', null, '0000-00-00', 'olinda', ''),"
                  " (2, 'BIA ROCHA', 'EVA ROCHA', 'JOSÉ ROCHA', '2011-05-02', 'NATAL', 'RN')");
    }
    // The panel's columns of a student as stored: their bytes in hex, or NULL.
    QMap<QString, QString> stored(int codcli) {
        QMap<QString, QString> bytes;
        for (const char* c : kColumns) {
            const QString column = QString::fromLatin1(c);
            bytes[column] = db().scalar(QStringLiteral("select ifnull(hex(concat(%1)), 'NULL') from cadcliente "
                                                       "where codcli = :c")
                                            .arg(db::Identifier(column)),
                                        {{"c", codcli}})
                                .toString();
        }
        return bytes;
    }
};

QString S(const char* text) { return QString::fromUtf8(text); }
// The columns as lines "column: bytes", to compare and show.
std::string Text(const QMap<QString, QString>& columns) {
    QStringList lines;
    for (auto it = columns.constBegin(); it != columns.constEnd(); ++it) lines << it.key() + ": " + it.value();
    return lines.join('\n').toStdString();
}
// A value as stored(): hex of its UTF-8 bytes, or NULL.
QString Bytes(const char* text) { return text ? QString::fromLatin1(QByteArray(text).toHex().toUpper()) : "NULL"; }

// Each panel writes the columns it is given, as given, and no other: a column not given keeps its
// bytes (letter case, blanks, NULL, a zero date); nothing given writes nothing.
TEST_F(StudentCorrections, EachPanelWritesOnlyTheColumnsGiven) {
    const struct {
        const char* what;
        std::function<int(db::Database&, int)> save;
        const char* column;  // the one column given, nullptr for none
        const char* after;   // its value afterwards, nullptr for NULL
    } cases[] = {
        {"diploma, nothing", [](db::Database& d, int c) { return transcripts::SaveCertificateStudent(d, c, {}); }, nullptr, nullptr},
        {"diploma, name",
         [](db::Database& d, int c) { return transcripts::SaveCertificateStudent(d, c, {S("ANA LIMA SOUZA"), {}, {}, {}}); },
         "cliente", "ANA LIMA SOUZA"},
        {"diploma, birthplace",
         [](db::Database& d, int c) { return transcripts::SaveCertificateStudent(d, c, {{}, S("RECIFE"), {}, {}}); }, "naturalidade",
         "RECIFE"},
        {"diploma, state", [](db::Database& d, int c) { return transcripts::SaveCertificateStudent(d, c, {{}, {}, S("PE"), {}}); },
         "EstadoOrigem", "PE"},
        {"diploma, birth date",
         [](db::Database& d, int c) { return transcripts::SaveCertificateStudent(d, c, {{}, {}, {}, QDate(2010, 4, 8)}); },
         "dtnascimento", "2010-04-08"},
        {"diploma, birth date cleared",
         [](db::Database& d, int c) { return transcripts::SaveCertificateStudent(d, c, {{}, {}, {}, QDate()}); }, "dtnascimento",
         nullptr},
        {"declaration, nothing", [](db::Database& d, int c) { return transcripts::SaveDeclarationStudent(d, c, {}); }, nullptr,
         nullptr},
        {"declaration, mother",
         [](db::Database& d, int c) { return transcripts::SaveDeclarationStudent(d, c, {{}, S("EVA R. LIMA"), {}}); }, "mae",
         "EVA R. LIMA"},
        {"declaration, father emptied",
         [](db::Database& d, int c) { return transcripts::SaveDeclarationStudent(d, c, {{}, {}, S("")}); }, "pai", ""},
        {"declaration, name",
         [](db::Database& d, int c) { return transcripts::SaveDeclarationStudent(d, c, {S("ÁNA LIMA"), {}, {}}); }, "cliente",
         "ÁNA LIMA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        QMap<QString, QString> expected = stored(1);
        const QMap<QString, QString> other = stored(2);
        if (c.column) expected[QString::fromLatin1(c.column)] = Bytes(c.after);
        EXPECT_EQ(c.save(db(), 1), 1);
        EXPECT_EQ(Text(stored(1)), Text(expected));
        EXPECT_EQ(Text(stored(2)), Text(other));
        // A student no longer there: 0, whether there is something to write or not.
        EXPECT_EQ(c.save(db(), 99), 0);
    }
}

}  // namespace

/*
 * Builds the database for the student-list tests on top of StudentsFixture. SetUp writes a small
 * logo picture into the fixture's own photo folder. It then points the parameter row and the
 * company row at that folder and file, so a logo lookup resolves to a real file. The helpers add
 * school years, classes that carry a history grade and series, and enrolled students that carry a
 * roll-call number. Each helper calls a StudentsFixture insert and then updates the row it got
 * back.
 */
#include "ListsFixture.h"

#include <QImage>

namespace tessaly::test {

void ListsFixture::SetUp() {
    StudentsFixture::SetUp();
    startWithEmpty({"cadperiodoletivo"});
    // The photo folder holds the company logo.
    QImage logo(60, 30, QImage::Format_RGB32);
    // The logo file name written here must match the logotipo value set below. The IdCard test
    // expects exactly photos_.filePath("logo.bmp").
    logo.fill(Qt::darkBlue);
    logo.save(photos_.filePath(QStringLiteral("logo.bmp")), "BMP");
    // The company logo is looked up in this folder, so it must be the fixture's temporary
    // directory and not a shared path.
    db().exec("update cadparametos set fotos = :f", {{"f", photos_.path()}});
    // The address is stored with surrounding spaces on purpose. The ID card test expects it
    // trimmed and joined to numero as "RUA DAS FLORES,100".
    db().exec(
        "update cadempresa set fantasia = 'COLÉGIO MONTE VERDE', cnpj = '12.345.678/0001-95', "
        "endereco = ' RUA DAS FLORES ', numero = '100', bairro = 'CENTRO', cidade = 'CAMPINAS', uf = 'SP', "
        "cep = '13.010-000', telefone = '(19)3232-0000', mensagem = 'EDUCAR É AMAR', logotipo = 'logo.bmp'");
}

void ListsFixture::TearDown() { StudentsFixture::TearDown(); }

void ListsFixture::addYear(int year) {
    // The year runs from makedate(year, 1) to the 31st of December of that year. For 2025 this
    // gives 2025-01-01 to 2025-12-31, described as "PERIODO LETIVO DE 2025". The same year is
    // bound under three names, one per placeholder.
    db().exec(
        "insert into cadperiodoletivo (codletivo, descricao, inicio, fim) values (:a, :d, makedate(:a2, 1), "
        "str_to_date(concat(:a3, '-12-31'), '%Y-%m-%d'))",
        {{"a", year}, {"d", QStringLiteral("PERIODO LETIVO DE %1").arg(year)}, {"a2", year}, {"a3", year}});
}

qint64 ListsFixture::enrol(const QString& name, int codturma, int year, int numchamada, const QString& status,
                           const db::Row& columns) {
    // The caller's columns are copied, and the given name overrides any cliente they carry.
    db::Row values = columns;
    values.insert("cliente", name);
    const qint64 codcli = addStudent(values);
    const int codmatricula = addEnrolment(codcli, codturma, year, status);
    // The roll-call number is written after the enrolment exists, because addEnrolment is not
    // given one.
    db().exec("update cadmatricula set numchamada = :n where codmatricula = :m",
              {{"n", numchamada}, {"m", codmatricula}});
    return codcli;
}

int ListsFixture::addClassAt(const QString& turma, int year, int grau, int serie, const QString& turno) {
    const int codturmas = addClass(turma, year, turno);
    // grauhistorico and seriehistorico are set after addClass creates the class, since addClass
    // takes only the name, year and shift.
    db().exec("update cadturmas set grauhistorico = :g, seriehistorico = :s where codturmas = :c",
              {{"g", grau}, {"s", serie}, {"c", codturmas}});
    return codturmas;
}

QStringList ListsFixture::column(const QList<db::Row>& rows, const QString& name) {
    QStringList out;
    for (const db::Row& r : rows) out << r.value(name).toString();
    return out;
}

}  // namespace tessaly::test

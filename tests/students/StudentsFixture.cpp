/*
 * Test helpers that reset the student tables, the clock and the session user before each test and
 * insert rows straight into the shared database. addStudent builds its insert from whatever
 * columns it is given. addClass, addEnrolment and addTitle insert fixed column sets and return the
 * generated key. setUpEnrolmentYear empties more tables and seeds a school year, the parameters, a
 * product and a class linked to it. TearDown resets the clock and the session so the next test
 * starts from the same point.
 */
#include "StudentsFixture.h"

#include "ui/Session.h"

#include <QBuffer>
#include <QImage>

namespace tessaly::test {

void StudentsFixture::SetUp() {
    // The database outlives each test, so these tables are emptied every time; rows left by an
    // earlier test would otherwise show up in lists, counts and duplicate checks.
    startWithEmpty({"cadcliente", "cadfotoarquivo", "ocorrencias", "cadcomunicado", "cadmatricula", "contasreceber",
                    "contasreceberaux", "pedido", "pedidoitens", "notas", "cadhistorico", "cadturmas", "cadcolegio"});
    // Fixed at 10/03/2025 09:30:15, so tests can expect registration dates of 10/03/2025 and an
    // occurrence time of "09:30".
    Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    ui::Session::reset();
    // The login "SECRETARIA" and user code "7" are what occurrence rows and printed pages are
    // checked against.
    ui::Session::write().CurrentLogin = QStringLiteral("SECRETARIA");
    ui::Session::write().CurrentUserCode = QStringLiteral("7");
}

void StudentsFixture::TearDown() {
    Clock::reset();
    ui::Session::reset();
}

qint64 StudentsFixture::addStudent(const db::Row& columns) {
    db::Row values = columns;
    // The counter only advances when no name is given, so two unnamed students become "ALUNO 1"
    // and "ALUNO 2" while named ones leave it alone.
    if (!values.contains("cliente")) values.insert("cliente", QStringLiteral("ALUNO %1").arg(++students_));
    QStringList names;
    QStringList holders;
    db::Params params;
    int i = 0;
    // The column name, the placeholder and the parameter are all taken in the same pass, so they
    // stay aligned. For example, {cliente, cpf} gives "(cliente, cpf) values (:v0, :v1)" with v0
    // and v1 bound in that order.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it, ++i) {
        names << db::Identifier(it.key());
        holders << QStringLiteral(":v%1").arg(i);
        params.insert(QStringLiteral("v%1").arg(i), it.value());
    }
    // The generated key is returned as the student's codcli.
    return db()
        .exec("insert into cadcliente (" + names.join(", ") + ") values (" + holders.join(", ") + ")", params)
        .lastInsertId()
        .toLongLong();
}

// The year is stored as codperiodoletivo, and the new class key is returned for enrolments.
int StudentsFixture::addClass(const QString& turma, int year, const QString& turno) {
    return db()
        .exec("insert into cadturmas (turma, turno, codperiodoletivo) values (:t, :s, :a)",
              {{"t", turma}, {"s", turno}, {"a", year}})
        .lastInsertId()
        .toInt();
}

int StudentsFixture::addEnrolment(qint64 codcli, int codturma, int year, const QString& status) {
    return db()
        .exec("insert into cadmatricula (codcli, codturma, periodoletivo, status) values (:c, :t, :a, :s)",
              {{"c", codcli}, {"t", codturma}, {"a", year}, {"s", status}})
        .lastInsertId()
        .toInt();
}

// The billing and due dates are fixed at 01/02/2025 and 05/03/2025. An invalid paidOn is bound as
// a null date, so the title stays open rather than paid.
qint64 StudentsFixture::addTitle(qint64 codcli, const QString& amount, const QVariant& moeda, const QVariant& paidOn) {
    return db()
        .exec(
            "insert into contasreceber (codcli, vlliq, moeda, dtfaturamento, dtvencimento, dtquitacao, parcela) "
            "values (:c, :v, :m, '2025-02-01', '2025-03-05', :q, '0')",
            {{"c", codcli},
             {"v", amount},
             {"m", moeda},
             {"q", paidOn.isValid() ? paidOn : QVariant(QMetaType(QMetaType::QDate))}})
        .lastInsertId()
        .toLongLong();
}

// The height is always 50 and only the width varies, so tests tell pictures apart by the shown
// image's width.
QByteArray StudentsFixture::jpegOf(const QColor& colour, int width) {
    QImage image(width, 50, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

int StudentsFixture::setUpEnrolmentYear() {
    // These are emptied on top of what SetUp already cleared, so an enrolment starts with no
    // payers, documents, products or school years.
    startWithEmpty({"cadpagador", "documentos", "cadprod", "cadperiodoletivo", "cadcolegio"});
    db().exec("insert into cadperiodoletivo (codletivo, descricao, inicio, fim) "
              "values (2025, 'PERIODO LETIVO DE 2025', '2025-01-01', '2025-12-31')");
    // This is an update, not an insert, so it only takes effect on a parameters row that already
    // exists.
    db().exec("update cadparametos set dataultmatricula = '2025-02-28', contamatricula = 41");
    db().exec("insert into cadprod (codprod, descricao, punit, revenda) values (501, '1º ANO MÉDIO', 850.00, 'C')");
    const int turma = addClass("1º ANO A", 2025, "Vespertino");
    // serie links the class to product 501, the enrolment product priced at 850.00.
    db().exec("update cadturmas set serie = 501 where codturmas = :t", {{"t", turma}});
    return turma;
}

}  // namespace tessaly::test

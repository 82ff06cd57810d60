/*
 * Tests the student services against the test database that StudentsFixture provides. The areas
 * covered are schema upkeep, duplicate CPF/RG checks, delete refusals, enrolment and financial
 * history queries, photos, occurrences and announcements, the duplicate-student merge and the
 * printed student list. Fixture tests seed rows with helpers such as addStudent, addEnrolment and
 * addTitle, then assert on returned values or on table counts; plain TEST cases check pure
 * functions with no database. The concurrency tests open extra connections and run merges or
 * deletes on test::Workstation threads. A holding transaction takes "for update" locks, and the
 * test polls the server's process list so the competing statements are known to be waiting before
 * the locks are released.
 */
#include "StudentsFixture.h"

#include "core/Money.h"
#include "students/Announcements.h"
#include "students/DuplicateMerge.h"
#include "students/EnrolmentHistory.h"
#include "students/FinancialHistory.h"
#include "students/Occurrences.h"
#include "students/StudentChecks.h"
#include "students/StudentDeletion.h"
#include "students/StudentListPrint.h"
#include "students/StudentPhoto.h"
#include "support/Workstation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

using namespace tessaly;
using namespace tessaly::students;
using tessaly::test::StudentsFixture;

// ---------------------------------------------------------------- schema

TEST_F(StudentsFixture, SchemaCreatesTheTablesAndHoldsAFullStudentRow) {
    // Only failures whose message names one of the listed student tables fail the test; upkeep
    // failures about other tables are tolerated here.
    const db::UpkeepReport report = upkeep();
    for (const QString& failure : report.failures)
        for (const char* t : {"cadcliente", "cadfotoarquivo", "ocorrencias", "cadcomunicado", "cadmatricula",
                              "contasreceber", "contasreceberaux", "pedido", "pedidoitens", "cadprod", "notas"})
            EXPECT_FALSE(failure.contains(QString::fromLatin1(t))) << failure.toStdString();
    // Every text of the family filled to its width, accents included: the row fits.
    db::Row full;
    // The text columns are read from information_schema for the current database, so the row built
    // below follows the live cadcliente definition rather than a fixed list of columns.
    for (const db::Row& c : db().rows("select COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH from "
                                      "information_schema.COLUMNS where TABLE_SCHEMA = database() and "
                                      "TABLE_NAME = 'cadcliente' and DATA_TYPE in ('varchar', 'char')")) {
        const int width = c.value("CHARACTER_MAXIMUM_LENGTH").toInt();
        // Each text column gets exactly its declared width of Ç, a non-ASCII character, so the
        // insert proves widths hold in characters and not only for plain ASCII text.
        full.insert(c.value("COLUMN_NAME").toString(), QString(width, QChar(0x00C7)));
    }
    // A positive code means the insert with every text at full width was accepted.
    const qint64 code = addStudent(full);
    EXPECT_GT(code, 0);
    // The cliente column is 80 wide, so reading back all 80 Ç shows the name was stored without
    // being cut.
    EXPECT_EQ(db().scalar("select cliente from cadcliente where codcli = :c", {{"c", code}}).toString(),
              QString(80, QChar(0x00C7)));
}

// ---------------------------------------------------------------- identity checks

TEST_F(StudentsFixture, DuplicateCpfAndRgNeedTwoOtherStudents) {
    // With only this student stored, the count for the formatted CPF is 1 when no code is
    // excluded.
    const qint64 a = addStudent({{"cpf", "111.444.777-35"}, {"rg", "RN 123"}});
    EXPECT_EQ(CountStudentsWith(db(), StudentIdColumn::Cpf, "111.444.777-35", std::nullopt), 1);
    // One other student with the same number does not block; two do.
    EXPECT_FALSE(IsRegisteredAlready(db(), StudentIdColumn::Cpf, "111.444.777-35", std::nullopt));
    const qint64 b = addStudent({{"cpf", "111.444.777-35"}, {"rg", "RN 123"}});
    // With a and b sharing both numbers, the count is 2 for CPF and for RG, so both report a
    // duplicate.
    EXPECT_TRUE(IsRegisteredAlready(db(), StudentIdColumn::Cpf, "111.444.777-35", std::nullopt));
    EXPECT_TRUE(IsRegisteredAlready(db(), StudentIdColumn::Rg, "RN 123", std::nullopt));
    // The student being edited is not its own duplicate.
    EXPECT_FALSE(IsRegisteredAlready(db(), StudentIdColumn::Cpf, "111.444.777-35", a));
    EXPECT_EQ(CountStudentsWith(db(), StudentIdColumn::Cpf, "111.444.777-35", b), 1);
    // Formatted text is compared as stored.
    EXPECT_EQ(CountStudentsWith(db(), StudentIdColumn::Cpf, "11144477735", std::nullopt), 0);
    // Students without CPF or RG are never duplicates of each other.
    addStudent({{"cpf", ""}, {"rg", ""}});
    addStudent({{"cpf", ""}, {"rg", ""}});
    // A null QString variant stores a NULL cpf, the third way of having no CPF beside the two
    // empty strings.
    addStudent({{"cpf", QVariant(QMetaType(QMetaType::QString))}});
    EXPECT_FALSE(IsRegisteredAlready(db(), StudentIdColumn::Cpf, "", std::nullopt));
    // The CPF mask with no digits typed is treated like an empty value, not as text to look up.
    EXPECT_FALSE(IsRegisteredAlready(db(), StudentIdColumn::Cpf, "   .   .   -  ", std::nullopt));
    EXPECT_FALSE(IsRegisteredAlready(db(), StudentIdColumn::Rg, "  ", std::nullopt));
}

// ParentCpfNeedsQuestion asks only when something was typed and it is not a complete, valid CPF; a
// valid number and an untouched mask both pass silently.
TEST(StudentChecks, ParentCpfQuestion) {
    const struct {
        const char* text;
        bool asks;
    } cases[] = {
        {"111.444.777-35", false},  // valid
        {"111.444.777-36", true},   // wrong check digit
        {"111.444.7  -  ", true},   // incomplete
        {"111.111.111-11", true},   // one repeated digit
        {"   .   .   -  ", false},  // nothing typed
        {"", false},
    };
    // The case text is streamed so a failure names the input that broke.
    for (const auto& c : cases) EXPECT_EQ(ParentCpfNeedsQuestion(QString::fromLatin1(c.text)), c.asks) << c.text;
}

// ---------------------------------------------------------------- delete guards

TEST_F(StudentsFixture, DeleteIsRefusedByOrdersTitlesGradesAndTranscriptsInThatOrder) {
    const qint64 s = addStudent();
    // A student with no related rows can be deleted: the refusal text is empty.
    EXPECT_TRUE(StudentDeleteRefusal(db(), s).isEmpty());
    // Enrolments, photos, occurrences and announcements do not hold a student.
    addEnrolment(s, 0, 2025);
    StudentPhoto::store(db(), s, jpegOf(Qt::red));
    InsertOccurrence(db(), s, {QDate(2025, 3, 1), QTime(8, 0), "BRIGOU NO RECREIO", "", false, "", ""});
    InsertAnnouncement(db(), s, "Reunião", Clock::now());
    // Enrolments, photos, occurrences and announcements exist now, yet the refusal is still empty.
    EXPECT_TRUE(StudentDeleteRefusal(db(), s).isEmpty());

    // Blockers are added in the reverse of the check order. Each later one changes the message, so
    // the first match wins and the checks run orders, receivables, grades, then transcripts.
    db().exec("insert into cadhistorico (codcli, anoletivo) values (:c, 2024)", {{"c", s}});
    EXPECT_EQ(StudentDeleteRefusal(db(), s),
              QStringLiteral("Não posso apagar esse registro por haver históricos registrados neste código de aluno."));
    db().exec("insert into notas (codcli, codperiodo) values (:c, 2025)", {{"c", s}});
    EXPECT_EQ(StudentDeleteRefusal(db(), s),
              QStringLiteral("Não posso apagar esse registro por haver boletins registrados neste código de aluno."));
    addTitle(s, "100.00", 1);
    EXPECT_EQ(
        StudentDeleteRefusal(db(), s),
        QStringLiteral("Não posso apagar esse registro por haver contas a receber registradas neste código de aluno."));
    db().exec("insert into pedido (codcli, vlliquido) values (:c, 100)", {{"c", s}});
    EXPECT_EQ(StudentDeleteRefusal(db(), s),
              QStringLiteral("Não posso apagar esse registro por haver pedidos registrados neste código de aluno."));
    // Another student's rows do not count.
    EXPECT_TRUE(StudentDeleteRefusal(db(), addStudent()).isEmpty());
}

// ---------------------------------------------------------------- enrolment history and status

TEST(EnrolmentStatus, SinceAndStatusLines) {
    // Builds an enrolment row with the three columns DescribeEnrolments reads.
    auto row = [](const char* turma, const char* turno, int year) {
        return db::Row{{"turma", turma}, {"turno", turno}, {"periodoletivo", year}};
    };
    // Newest first.
    const QList<db::Row> current{row("3º ANO A", "Matutino", 2025), row("2º ANO A", "Vespertino", 2024)};
    // The newest row is in the current year 2025, so one "CURSANDO" line is produced; since takes
    // 2024 from the oldest row, the last in the list.
    EnrolmentStatus s = DescribeEnrolments(current, 2025);
    EXPECT_EQ(s.since, "2024");
    EXPECT_EQ(s.lines, QStringList{QStringLiteral("CURSANDO SERIE: 3º ANO A NO TURNO: Matutino")});

    // Here the newest row is 2023, before 2025, so the past-enrolment form gives three lines from
    // that row, and since is 2022 from the oldest row.
    s = DescribeEnrolments({row("9º ANO B", "Vespertino", 2023), row("8º ANO B", "Vespertino", 2022)}, 2025);
    EXPECT_EQ(s.since, "2022");
    EXPECT_EQ(s.lines, (QStringList{QStringLiteral("ESTE ALUNO CURSOU A SERIE: 9º ANO B"), "NO TURNO: Vespertino",
                                    "NO PERIODO: 2023"}));

    // No enrolment: empty year, class and shift.
    s = DescribeEnrolments({}, 2025);
    // With no rows, since is empty and the past form is still produced with blank values.
    EXPECT_EQ(s.since, "");
    EXPECT_EQ(s.lines, (QStringList{"ESTE ALUNO CURSOU A SERIE: ", "NO TURNO: ", "NO PERIODO: "}));
}

TEST_F(StudentsFixture, EnrolmentHistoryIsNewestFirstAndKeepsEnrolmentsWithoutClass) {
    const qint64 s = addStudent();
    // addEnrolment takes the student, a class code, the year and, optionally, a status.
    addEnrolment(s, addClass("1º ANO A", 2024), 2024, "Aprovado");
    // The class code 99999 was never added, so this enrolment has no class row to join.
    addEnrolment(s, 99999, 2025);
    // EnrolmentHistorySql binds the student as :codcli.
    const QList<db::Row> rows = db().rows(EnrolmentHistorySql(), {{"codcli", s}});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).value("periodoletivo").toInt(), 2025);
    // The 2025 enrolment comes first despite being added last, and its missing class yields a NULL
    // turma rather than dropping the row.
    EXPECT_TRUE(rows.at(0).value("turma").isNull());
    EXPECT_EQ(rows.at(1).value("turma").toString(), QStringLiteral("1º ANO A"));
}

// ---------------------------------------------------------------- financial history

TEST_F(StudentsFixture, FinancialHistoryCountsTitlesWithoutCurrency) {
    const qint64 s = addStudent();
    // addTitle takes the student, the amount, the currency code and, optionally, the payment date;
    // a title without a date is open.
    addTitle(s, "350.00", 2);                                    // booklet instalment
    // A null currency value is used, so the totals query must still count a title with no
    // currency.
    addTitle(s, "120.50", QVariant(QMetaType(QMetaType::Int)));  // enrolment fee: no currency
    addTitle(s, "350.00", 1, QDate(2025, 3, 1));                 // paid
    addTitle(addStudent(), "999.99", 2);                         // someone else
    const QList<db::Row> open = db().rows(TitleListSql(TitleState::Open), {{"codcli", s}});
    // The two unpaid titles of s are listed; the paid one and the other student's title are not.
    EXPECT_EQ(open.size(), 2);
    const QList<db::Row> perCurrency = db().rows(CurrencyTotalsSql(TitleState::Open), {{"codcli", s}});
    Money sum;
    for (const db::Row& r : perCurrency) sum = sum + Money::fromVariant(r.value("vlliq"));
    // Open titles fall into two currency groups, 2 and NULL, and their totals add up to 350.00 +
    // 120.50 = 470.50, which is 47050 cents.
    EXPECT_EQ(perCurrency.size(), 2);
    EXPECT_EQ(sum, Money::fromCents(47050));
    const QList<db::Row> paid = db().rows(TitleListSql(TitleState::Paid), {{"codcli", s}});
    ASSERT_EQ(paid.size(), 1);
    // A paid title reports its settlement date in dtquitacao.
    EXPECT_EQ(paid.first().value("dtquitacao").toDate(), QDate(2025, 3, 1));
    const QList<db::Row> paidTotals = db().rows(CurrencyTotalsSql(TitleState::Paid), {{"codcli", s}});
    ASSERT_EQ(paidTotals.size(), 1);
    // The only paid title is 350.00, giving one group of 35000 cents.
    EXPECT_EQ(Money::fromVariant(paidTotals.first().value("vlliq")), Money::fromCents(35000));
}

// ---------------------------------------------------------------- photo

TEST_F(StudentsFixture, PhotoIsStoredOncePerStudentAndOlderPicturesStillShow) {
    QTemporaryDir dir;
    // The folder is stored with a trailing slash while the foto column holds only the file name,
    // so the two join into the path of the file written below.
    db().exec("update cadparametos set fotos = :f", {{"f", dir.path() + "/"}});
    QFile file(dir.path() + "/05032012_140709.bmp");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QImage(10, 10, QImage::Format_RGB32).save(&file, "BMP");
    file.close();

    const qint64 s = addStudent({{"foto", "05032012_140709.bmp"}});
    // With no picture in the database, load falls back to the file named in foto, 10 pixels wide.
    EXPECT_EQ(StudentPhoto::load(db(), s).width(), 10);  // the webcam file of older versions
    db().exec("update cadcliente set FotoCli = :f where codcli = :c", {{"f", jpegOf(Qt::blue, 30)}, {"c", s}});
    // A FotoCli picture takes precedence over the file.
    EXPECT_EQ(StudentPhoto::load(db(), s).width(), 30);  // the enrolment's picture
    StudentPhoto::store(db(), s, jpegOf(Qt::red, 20));
    // Two stores for one student leave a single cadfotoarquivo row holding the later picture.
    StudentPhoto::store(db(), s, jpegOf(Qt::green, 40));
    EXPECT_EQ(count("cadfotoarquivo", "codcli = :c", {{"c", s}}), 1);
    // A stored picture takes precedence over FotoCli, giving the order stored picture, then
    // FotoCli, then the file.
    EXPECT_EQ(StudentPhoto::load(db(), s).width(), 40);  // the chosen one wins
    EXPECT_TRUE(StudentPhoto::load(db(), addStudent()).isNull());
    // Both a student with no picture and a code with no student give a null image rather than an
    // error.
    EXPECT_TRUE(StudentPhoto::load(db(), 987654).isNull());
}

TEST(StudentPhotoFile, KeepsJpegBytesAndRefusesWhatIsNoPicture) {
    QTemporaryDir dir;
    const QByteArray jpeg = StudentsFixture::jpegOf(Qt::red);
    QFile a(dir.path() + "/foto.jpg");
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write(jpeg);
    a.close();
    QString error;
    // A valid JPEG is returned byte for byte, not re-encoded.
    EXPECT_EQ(StudentPhoto::readFile(a.fileName(), &error), jpeg);

    QFile b(dir.path() + "/texto.jpg");
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("isto não é uma foto");
    b.close();
    // Text with a .jpg name is refused: readFile returns empty bytes and an error message naming
    // the file.
    EXPECT_TRUE(StudentPhoto::readFile(b.fileName(), &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("O arquivo escolhido não é uma foto válida: texto.jpg"));
    // A missing file also returns empty bytes with some error set.
    EXPECT_TRUE(StudentPhoto::readFile(dir.path() + "/nada.jpg", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// ---------------------------------------------------------------- occurrences and announcements

TEST(OccurrenceText, NeedsFiveCharactersOnceTrimmed) {
    EXPECT_FALSE(OccurrenceTextAcceptable(""));
    // Trimmed, this text is "abcd", four characters, one short of the five required.
    EXPECT_FALSE(OccurrenceTextAcceptable("  abcd   "));
    // Trimmed to "abcde", exactly five characters, the text is accepted.
    EXPECT_TRUE(OccurrenceTextAcceptable(" abcde "));
}

TEST_F(StudentsFixture, AnnouncementsAreCutToTheirWidthAndToggleBack) {
    const qint64 s = addStudent();
    // The text is 600 characters of é, and InsertAnnouncement returns the new CodComunicado.
    const qint64 code = InsertAnnouncement(db(), s, QString(600, QChar(0x00E9)), Clock::now());
    const auto row = db().first("select * from cadcomunicado where CodComunicado = :c", {{"c", code}});
    ASSERT_TRUE(row);
    // The text is cut to the column's 500 characters instead of the insert failing.
    EXPECT_EQ(row->value("Comunicado").toString(), QString(500, QChar(0x00E9)));
    EXPECT_EQ(row->value("Ativo").toString(), "S");
    EXPECT_EQ(row->value("CodCli").toLongLong(), s);
    // The expected date and time are what Clock::now() yields under this fixture; only the first
    // eight characters of the time are compared.
    EXPECT_EQ(row->value("dtComunicado").toDate(), QDate(2025, 3, 10));
    EXPECT_EQ(row->value("HrComunicado").toString().left(8), "09:30:15");
    EXPECT_TRUE(row->value("DtLido").isNull());
    // Each toggle flips Ativo between S and N.
    ToggleAnnouncement(db(), code);
    EXPECT_EQ(db().scalar("select Ativo from cadcomunicado where CodComunicado = :c", {{"c", code}}).toString(), "N");
    // ToggleCaption names the action available from the given state: N offers activation and S
    // offers deactivation.
    EXPECT_EQ(ToggleCaption("N"), "Ativar Comunicado");
    ToggleAnnouncement(db(), code);
    EXPECT_EQ(db().scalar("select Ativo from cadcomunicado where CodComunicado = :c", {{"c", code}}).toString(), "S");
    EXPECT_EQ(ToggleCaption("S"), "Desativar Comunicado");
    DeleteAnnouncement(db(), code);
    // After the delete the table is empty, so the announcement inserted above was its only row.
    EXPECT_EQ(count("cadcomunicado"), 0);
}

// ---------------------------------------------------------------- duplicate merge

TEST(MergeRefusal, TestsInTheirOrder) {
    const db::Row ana{{"codcli", 1}, {"cliente", "ANA SOUZA"}, {"mae", "MARIA SOUZA"}, {"pai", "JOSE SOUZA"}};
    // Copies ana with one column replaced, so each case differs from ana in a single field.
    auto with = [&](const char* column, const QString& value) {
        db::Row r = ana;
        r.insert(column, value);
        return r;
    };
    // The same code on both sides is refused before any names are compared, even though the rows
    // are identical.
    EXPECT_EQ(MergeRefusal(5, ana, 5, ana), QStringLiteral("O Nome dos ALUNOS são IGUAIS"));
    // A doubled space makes the names differ, so spacing is not normalised.
    EXPECT_EQ(MergeRefusal(5, ana, 6, with("cliente", "ANA  SOUZA")),
              QStringLiteral("O Nome dos ALUNOS são diferentes"));
    // A missing row on either side, or on both, is reported as different student names.
    EXPECT_EQ(MergeRefusal(5, std::nullopt, 6, ana), QStringLiteral("O Nome dos ALUNOS são diferentes"));
    EXPECT_EQ(MergeRefusal(5, ana, 6, std::nullopt), QStringLiteral("O Nome dos ALUNOS são diferentes"));
    EXPECT_EQ(MergeRefusal(5, std::nullopt, 6, std::nullopt), QStringLiteral("O Nome dos ALUNOS são diferentes"));
    // An accent alone makes the mothers' names differ.
    EXPECT_EQ(MergeRefusal(5, ana, 6, with("mae", QStringLiteral("MARÍA SOUZA"))),
              QStringLiteral("O Nome das MÃES são diferentes"));
    EXPECT_EQ(MergeRefusal(5, ana, 6, with("pai", "JOSE  SOUZA")), QStringLiteral("O Nome dos PAIS são diferentes"));
    // Case differences count, so the comparison is exact.
    EXPECT_EQ(MergeRefusal(5, ana, 6, with("cliente", "ana souza")),
              QStringLiteral("O Nome dos ALUNOS são diferentes"));
    // Distinct codes with identical names, mother and father give an empty refusal, which allows
    // the merge.
    EXPECT_EQ(MergeRefusal(5, ana, 6, ana), "");
}

// Seeds the wrong student with a row in every table that names a student, then checks that each
// row ends up under the right student.
TEST_F(StudentsFixture, MergeMovesEveryRowOfTheWrongCode) {
    // Tables of other subsystems that refer to a student, as their owners define them.
    db().exec(
        "create table if not exists frequencia (codfrequencia int auto_increment primary key, codcli int, "
        "data date) engine=InnoDB");
    db().exec(
        "create table if not exists emprestimo (codemprestimo int auto_increment primary key, codcli int) "
        "engine=InnoDB");
    db().exec(
        "create table if not exists cadhistoricoaux (codhistaux int auto_increment primary key, codcli int, "
        "seriehistorico int, grauhistorico int, status varchar(20), cargahoraria int default 0) engine=InnoDB");
    // "create table if not exists" keeps rows from earlier runs, so these tables are emptied
    // explicitly.
    db().exec("delete from frequencia");
    db().exec("delete from emprestimo");
    db().exec("delete from cadhistoricoaux");

    const db::Row same{{"cliente", "ANA SOUZA"}, {"mae", "MARIA SOUZA"}, {"pai", "JOSE SOUZA"}};
    const qint64 right = addStudent(same);
    const qint64 wrong = addStudent(same);
    const db::Params w{{"w", wrong}}, r{{"r", right}};
    addEnrolment(wrong, 0, 2025);
    addTitle(wrong, "350.00", 2);
    db().exec("insert into notas (codcli, codperiodo) values (:w, 2025)", w);
    db().exec("insert into cadhistorico (codcli, anoletivo) values (:w, 2024)", w);
    db().exec("insert into pedido (codcli, vlliquido) values (:w, 350)", w);
    db().exec("insert into pedidoitens (numped, codcli) values (1, :w)", w);
    db().exec("insert into frequencia (codcli, data) values (:w, '2025-03-01')", w);
    db().exec("insert into emprestimo (codcli) values (:w)", w);
    InsertOccurrence(db(), wrong, {QDate(2025, 3, 1), QTime(8, 0), "CHEGOU ATRASADO", "", false, "", ""});
    InsertAnnouncement(db(), wrong, "Reunião de pais", Clock::now());
    // Photos: the right student's stays; slots: the right student's row is completed.
    StudentPhoto::store(db(), right, jpegOf(Qt::green, 40));
    StudentPhoto::store(db(), wrong, jpegOf(Qt::red, 20));
    // The right student already has series 1 with no status and 0 hours; the wrong student has a
    // completed series 1 and a separate series 2.
    db().exec(
        "insert into cadhistoricoaux (codcli, seriehistorico, grauhistorico, status, cargahoraria) values "
        "(:r, 1, 1, null, 0), (:w, 1, 1, 'APROVADO', 800), (:w, 2, 1, 'CURSANDO', 0)",
        {{"r", right}, {"w", wrong}});

    // The last argument chooses whether the wrong student is deleted; here it is kept.
    const MergeResult result = MergeDuplicateStudent(db(), wrong, right, false);
    EXPECT_FALSE(result.deleted);
    for (const char* t :
         {"notas", "cadhistorico", "cadmatricula", "contasreceber", "pedido", "pedidoitens", "frequencia", "emprestimo",
          "ocorrencias", "cadcomunicado", "cadhistoricoaux"}) {
        EXPECT_EQ(count(t, "codcli = :w", w), 0) << t;
        // Every listed table now has no rows under the wrong code and at least one under the right
        // code.
        EXPECT_GE(count(t, "codcli = :r", r), 1) << t;
    }
    EXPECT_EQ(StudentPhoto::load(db(), right).width(), 40);
    // Each student keeps its own photo, since the right student already had one.
    EXPECT_EQ(StudentPhoto::load(db(), wrong).width(), 20);
    // Two slots rather than three: the wrong student's series 1 was merged into the right
    // student's existing slot, and series 2 was moved.
    EXPECT_EQ(count("cadhistoricoaux", "codcli = :r", r), 2);
    const auto slot = db().first(
        "select status, cargahoraria from cadhistoricoaux where codcli = :r and "
        "seriehistorico = 1",
        r);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->value("status").toString(), "APROVADO");
    // The right student's empty series 1 slot now holds the wrong student's status and hours.
    EXPECT_EQ(slot->value("cargahoraria").toInt(), 800);
    // Without the deletion both rows remain.
    EXPECT_EQ(count("cadcliente"), 2);

    const MergeResult again = MergeDuplicateStudent(db(), wrong, right, true);
    EXPECT_TRUE(again.deleted);
    // The second merge finds nothing left to move, reports zero rows, and only deletes the wrong
    // student.
    EXPECT_EQ(again.rows, 0);
    EXPECT_EQ(count("cadcliente", "codcli = :w", w), 0);
}

TEST_F(StudentsFixture, MergeKeepsTheWrongStudentsPhotoUnlessHeIsDeleted) {
    const struct {
        const char* name;
        bool rightHasPhoto;
        bool deleteWrong;
        int rightWidth;  // of the right student's photo after the merge
        // Number of cadfotoarquivo rows left under the wrong code.
        int wrongPhotos;
    } cases[] = {
        {"both have one, kept", true, false, 40, 1},
        {"right has none, gets a copy", false, false, 20, 1},
        {"both have one, wrong deleted", true, true, 40, 0},
        {"right has none, wrong deleted", false, true, 20, 0},
    };
    const db::Row same{{"cliente", "ANA SOUZA"}, {"mae", "MARIA SOUZA"}, {"pai", "JOSE SOUZA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied for each case so the codes and photos of earlier cases do not
        // interfere.
        startWithEmpty({"cadcliente", "cadfotoarquivo"});
        const qint64 right = addStudent(same);
        const qint64 wrong = addStudent(same);
        // The right student gets a 40-pixel photo only in some cases; the wrong student's photo is
        // always 20 pixels.
        if (c.rightHasPhoto) StudentPhoto::store(db(), right, jpegOf(Qt::green, 40));
        StudentPhoto::store(db(), wrong, jpegOf(Qt::red, 20));
        const MergeResult result = MergeDuplicateStudent(db(), wrong, right, c.deleteWrong);
        EXPECT_TRUE(result.refusal.isEmpty()) << result.refusal.toStdString();
        // A right student without a photo receives a copy of the wrong student's photo; one that
        // has a photo keeps it.
        EXPECT_EQ(StudentPhoto::load(db(), right).width(), c.rightWidth);
        // The wrong student's photo row stays unless that student is deleted.
        EXPECT_EQ(count("cadfotoarquivo", "codcli = :w", {{"w", wrong}}), c.wrongPhotos);
    }
}

TEST_F(StudentsFixture, RacingMergesLeaveEveryRowWithAnExistingStudent) {
    // Merges with "DELETAR O ALUNO ERRADO" started at the same moment on two workstations, by index
    // of the students they name (wrong, right).
    const struct {
        const char* name;
        QList<QPair<int, int>> merges;
        // In the opposite case, whichever merge finishes second finds one of its students deleted
        // by the first, so at least one refusal is required; the chained cases allow none.
        int refusedAtLeast;
    } cases[] = {
        {"opposite", {{0, 1}, {1, 0}}, 1},
        {"chained", {{0, 1}, {1, 2}}, 0},
        {"chained backwards", {{1, 2}, {0, 1}}, 0},
    };
    const QStringList tables{"cadmatricula", "contasreceber", "notas"};
    const db::Row same{{"cliente", "ANA SOUZA"}, {"mae", "MARIA SOUZA"}, {"pai", "JOSE SOUZA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWithEmpty({"cadcliente", "cadmatricula", "contasreceber", "notas"});
        QList<qint64> students;
        for (int i = 0; i < 3; ++i) {
            students << addStudent(same);
            addEnrolment(students.last(), 0, 2025);
            addTitle(students.last(), "350.00", 2);
            db().exec("insert into notas (codcli, codperiodo) values (:c, 2025)", {{"c", students.last()}});
        }

        // A third connection holds the three students until both merges wait for them.
        db::Database holder("merge_holder");
        // The holder is a separate connection, so its locks block the workstations' connections.
        ASSERT_TRUE(holder.open(test::TestServer(shared().name())));
        auto hold = std::make_unique<db::Transaction>(holder);
        // Locking every student row inside an open transaction makes each merge's locking read of
        // its students wait until the commit below.
        holder.exec("select codcli from cadcliente order by codcli for update");
        std::vector<MergeResult> results(c.merges.size());
        std::vector<std::unique_ptr<test::Workstation>> stations;
        for (int i = 0; i < c.merges.size(); ++i) {
            const qint64 wrong = students[c.merges[i].first], right = students[c.merges[i].second];
            stations.push_back(std::make_unique<test::Workstation>(
                QStringLiteral("merge_ws_%1").arg(i), shared().name(),
                [&results, i, wrong, right](db::Database& ws) {
                    results[i] = MergeDuplicateStudent(ws, wrong, right, true);
                }));
            stations.back()->start();
        }
        // A merge waits on its locking read of a student.
        const QString waiting = QStringLiteral(
            "select count(*) from information_schema.PROCESSLIST where DB = :db and ID <> connection_id() "
            "and INFO like '%for update%'");
        QElapsedTimer clock;
        clock.start();
        // The count seen when both were waiting at once (a second reading may catch a merge between
        // two of its statements).
        int seen = 0;
        // The query counts other connections in this database whose running statement contains
        // "for update". The loop stops once every merge is seen waiting, or after 10 s.
        while ((seen = holder.scalar(waiting, {{"db", shared().name()}}).toInt()) < c.merges.size() &&
               clock.elapsed() < 10000)
            QThread::msleep(5);
        // If the timeout expired first, seen holds the last reading and this expectation reports
        // it.
        EXPECT_EQ(seen, c.merges.size()) << "each merge waits for the students it names";
        // Committing releases the student locks, so the merges proceed against each other.
        hold->commit();

        int refused = 0;
        for (std::size_t i = 0; i < stations.size(); ++i) {
            ASSERT_TRUE(stations[i]->finished(30000));
            EXPECT_TRUE(stations[i]->error().isEmpty()) << stations[i]->error().toStdString();
            if (!results[i].refusal.isEmpty()) {
                ++refused;
                // A refused merge must say that a named student no longer exists, rather than fail
                // with some other message.
                EXPECT_TRUE(results[i].refusal.contains(QStringLiteral("não existe mais")))
                    << results[i].refusal.toStdString();
            }
        }
        EXPECT_GE(refused, c.refusedAtLeast);
        EXPECT_GE(count("cadcliente"), 1);
        for (const QString& t : tables) {
            // Merges move rows between students but never remove them, so each table still holds
            // its three seeded rows.
            EXPECT_EQ(count(t), 3) << t.toStdString();
            // No row may be left pointing at a deleted student, whatever order the merges ran in.
            EXPECT_EQ(count(t, "codcli not in (select codcli from cadcliente)"), 0) << t.toStdString();
        }
    }
}

TEST_F(StudentsFixture, ADeleteWaitsForAMergeIntoTheSameStudent) {
    const db::Row same{{"cliente", "ANA SOUZA"}, {"mae", "MARIA SOUZA"}, {"pai", "JOSE SOUZA"}};
    const qint64 right = addStudent(same);
    const qint64 wrong = addStudent(same);
    addTitle(wrong, "350.00", 2);
    // A merge midway on another workstation: both students locked, the title moved, not committed.
    db::Database merging("merge_midway");
    ASSERT_TRUE(merging.open(test::TestServer(shared().name())));
    auto merge = std::make_unique<db::Transaction>(merging);
    // Both students are locked in codcli order and the title is moved, but the transaction stays
    // open, so other connections still see the title under the wrong student.
    merging.exec("select codcli from cadcliente where codcli in (:w, :r) order by codcli for update",
                 {{"w", wrong}, {"r", right}});
    merging.exec("update contasreceber set codcli = :r where codcli = :w", {{"w", wrong}, {"r", right}});

    // The registry deletes the right student meanwhile (it has no rows of its own yet).
    QString refusal;
    // The delete check and the delete run in one transaction on their own connection, as the
    // registry screen would.
    test::Workstation registry("registry_delete", shared().name(), [&](db::Database& ws) {
        db::Transaction tx(ws);
        refusal = StudentDeleteRefusal(ws, right);
        if (refusal.isEmpty()) ws.exec("delete from cadcliente where codcli = :r", {{"r", right}});
        tx.commit();
    });
    registry.start();
    QElapsedTimer clock;
    clock.start();
    const QString waiting = QStringLiteral(
        "select count(*) from information_schema.PROCESSLIST where DB = :db and ID <> connection_id() "
        "and INFO like '%for update%'");
    // Waits until another connection runs a "for update" statement, which here is the registry's
    // check blocked on the locked student, or until 10 s pass.
    while (merging.scalar(waiting, {{"db", shared().name()}}).toInt() < 1 && clock.elapsed() < 10000)
        QThread::msleep(5);
    // Once the merge commits, the blocked check sees the title now under the right student.
    merge->commit();
    ASSERT_TRUE(registry.finished(30000));
    EXPECT_TRUE(registry.error().isEmpty()) << registry.error().toStdString();
    // The delete is refused because of the moved title, so the right student is not deleted from
    // under the merged rows.
    EXPECT_EQ(refusal, QStringLiteral("Não posso apagar esse registro por haver contas a receber registradas neste "
                                      "código de aluno."));
    EXPECT_EQ(count("cadcliente", "codcli = :r", {{"r", right}}), 1);
}

TEST_F(StudentsFixture, MergeThatFailsMovesNothing) {
    const db::Row same{{"cliente", "ANA SOUZA"}, {"mae", "MARIA SOUZA"}, {"pai", "JOSE SOUZA"}};
    const qint64 right = addStudent(same);
    const qint64 wrong = addStudent(same);
    addEnrolment(wrong, 0, 2025);
    db().exec("insert into notas (codcli, codperiodo) values (:w, 2025)", {{"w", wrong}});
    addTitle(wrong, "350.00", 2);
    // The receivables refuse the change (as a server error would): the grades and enrolments moved
    // before it go back.
    db().exec(
        "create trigger trg_recusa before update on contasreceber for each row "
        "signal sqlstate '45000' set message_text = 'recusado'");
    // The server error surfaces as db::DbError thrown from MergeDuplicateStudent.
    EXPECT_THROW(MergeDuplicateStudent(db(), wrong, right, true), db::DbError);
    // The trigger is dropped so later updates of contasreceber are not refused.
    db().exec("drop trigger trg_recusa");
    // The grades, the enrolment and the student itself are all still under the wrong code, so the
    // steps before the failure were undone together.
    EXPECT_EQ(count("notas", "codcli = :w", {{"w", wrong}}), 1);
    EXPECT_EQ(count("cadmatricula", "codcli = :w", {{"w", wrong}}), 1);
    EXPECT_EQ(count("cadcliente", "codcli = :w", {{"w", wrong}}), 1);
}

// ---------------------------------------------------------------- list print

TEST(StudentListPrintLayout, HeaderBodyAndPageBreaks) {
    QList<db::Row> rows;
    // The first name is long and accented, to test cutting and accent removal; the 21 rows are one
    // more than a page holds.
    for (int i = 1; i <= 21; ++i)
        rows << db::Row{{"codcli", i},
                        {"cliente", i == 1 ? QStringLiteral("JOÃO D'ÁVILA CONCEIÇÃO DOS SANTOS PEREIRA DA SILVA")
                                           : QStringLiteral("ALUNO %1").arg(i)},
                        {"endereco", "RUA DAS FLORES, 10"},
                        {"cep", "12.345-678"},
                        {"bairro", "CENTRO"},
                        {"cidade", "SÃO PAULO"},
                        {"uf", "SP"},
                        {"tel1", "(11)91234-5678"},
                        {"tel2", ""},
                        {"tel3", "(11)3333-4444"}};
    // StudentListPrint takes the rows, the user name printed as "Impresso por" and the print time.
    const print::TextPage page = StudentListPrint(rows, "SECRETARIA", QDateTime(QDate(2025, 3, 10), QTime(9, 5, 7)));
    EXPECT_EQ(page.title(), QStringLiteral("Relação de Alunos"));
    ASSERT_EQ(page.pageCount(), 2);  // 20 students on lines 6..65, the 21st on the next page
    const QStringList p1 = page.pageText(0);
    ASSERT_EQ(p1.size(), 66);
    // The printed title drops the accent of page.title(): "Relação" becomes "Relacao".
    EXPECT_EQ(p1.at(0).left(96).trimmed().left(17), "Relacao de Alunos");
    // The title is 17 characters starting at index 39, so its ninth character sits at index 47,
    // which is column 48.
    EXPECT_EQ(p1.at(0).indexOf("Relacao de Alunos"), 48 - 1 - 8);  // centred on column 48
    EXPECT_TRUE(p1.at(0).endsWith("Pagina: 1 de 2"));
    EXPECT_EQ(p1.at(0).size(), 96);
    // The 32-character "Impresso em" text is right-aligned to the 96-column width: 64 spaces and
    // then the text.
    EXPECT_EQ(p1.at(1), QString(96 - 32, ' ') + "Impresso em: 10/03/2025 09:05:07");
    // "Impresso por: SECRETARIA" is 24 characters, likewise right-aligned.
    EXPECT_EQ(p1.at(2), QString(96 - 24, ' ') + "Impresso por: SECRETARIA");
    EXPECT_EQ(p1.at(3), "");
    EXPECT_EQ(p1.at(4), QString(96, '-'));
    // First student: code, name cut to 40 characters (accents removed), address.
    const QString l6 = p1.at(5);
    // The code is zero-padded to five digits.
    EXPECT_EQ(l6.left(5), "00001");
    // The name starts at column 8, loses its accents and is cut to 40 characters.
    EXPECT_EQ(l6.mid(7, 40), QStringLiteral("JOAO D'AVILA CONCEICAO DOS SANTOS PEREIR"));
    // From index 54 the address follows, joined to the CEP with " - ".
    EXPECT_EQ(l6.mid(54), "Endereco: RUA DAS FLORES, 10 - 12.345-678");
    // The district line is padded to column 54, where the phones start; the empty tel2 leaves tel1
    // and tel3 separated by "//".
    EXPECT_EQ(p1.at(6),
              "Bairro..: CENTRO / SAO PAULO-SP" + QString(54 - 31, ' ') + "Fone....: (11)91234-5678//(11)3333-4444");
    EXPECT_EQ(p1.at(7), QString(96, '-'));
    EXPECT_EQ(p1.at(8).left(5), "00002");
    // Student 20 starts at index 5 + 19 × 3 = 62, with its separator at 64 and index 65 left
    // blank.
    EXPECT_EQ(p1.at(62).left(5), "00020");
    EXPECT_EQ(p1.at(64), QString(96, '-'));
    EXPECT_EQ(p1.at(65), "");
    const QStringList p2 = page.pageText(1);
    EXPECT_TRUE(p2.at(0).endsWith("Pagina: 2 de 2"));
    // Page 2 repeats the five header lines, so the 21st student starts at index 5 with its
    // separator at index 7.
    EXPECT_EQ(p2.at(5).left(5), "00021");
    EXPECT_EQ(p2.at(7), QString(96, '-'));

    // An empty list still prints its header.
    const print::TextPage empty = StudentListPrint({}, "SECRETARIA", QDateTime(QDate(2025, 3, 10), QTime(9, 5, 7)));
    // An empty list still gives one page, holding only the header.
    EXPECT_EQ(empty.pageCount(), 1);
}

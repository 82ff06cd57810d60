// A class grade save on a server whose packet is 1 MiB (an older school's): a class whose save passes
// the packet as one statement (4,000 students, every note of the year typed: about 1.2 MB) lands in a
// fixed handful of statements, never one per row.
#include "db/Schema.h"
#include "grades/GradeStore.h"
#include "grades/GridRows.h"
#include "support/OwnServer.h"

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::grades;

TEST(ClassGradeSaveOnASmallPacket, AClassWhoseSavePassesThePacketIsSavedInAFewStatements) {
    test::OwnServer server;
    ASSERT_TRUE(server.ok());
    ASSERT_EQ(server.exec("set global max_allowed_packet = 1048576").toStdString(), "");
    ASSERT_EQ(server.exec("create database escola character set utf8mb4").toStdString(), "");
    db::Database db("pacote_notas");
    ASSERT_TRUE(db.open(server.settings("escola")));
    ASSERT_EQ(db.packetLimit(), 1024 * 1024);
    db::RunSchemaUpkeep(db);
    db.exec(
        "update cadparametos set UsaMediasBimestrais = 'N', Usa3Notas = 'S', premiovelunda = 'N', "
        "UsaRegPremioPontAnual = 'N', DtDigBimestre4 = null, DtLimDigPremio = null, DtDigResultadoFinal = null, "
        "maximanota = 10, QtDigNotas = 2");
    db.exec("insert into caddisciplinahistorico (coddisciplinah, disciplinah) values (1, 'MATEMÁTICA')");
    db.exec("insert into caddisciplina (coddisciplina, disciplina, coddisciplinah) values (1, 'MATEMÁTICA', 1)");
    db.exec(
        "insert into cadturmas (codturmas, turma, codperiodoletivo, seriehistorico, grauhistorico, peso2, QtNotas, "
        "serie) values (1, 'TURMA GRANDE', 2025, 5, 1, 'N', 3, 1)");
    // seq_1_to_4000 is the MariaDB sequence table of 1 to 4000, so each insert builds every
    // student's row in a single statement.
    db.exec(
        "insert into cadcliente (codcli, cliente) select seq, concat('ALUNO DA TURMA GRANDE Nº ', seq) "
        "from seq_1_to_4000");
    db.exec(
        "insert into cadmatricula (codmatricula, codcli, codturma, periodoletivo, status, numchamada) "
        "select seq, seq, 1, 2025, 'Cursando', seq from seq_1_to_4000");
    db.exec(
        "insert into notas (codcli, coddisciplina, codturma, codperiodo, codmatricula) "
        "select seq, 1, 1, 2025, seq from seq_1_to_4000");
    // Every student already has a transcript line for the class, so the save rebuilds existing
    // lines, and the check on m4 can join one line to each grade row.
    db.exec(
        "insert into cadhistorico (codcli, anoletivo, coddisciplinah, codcolegio, seriehistorico, grauhistorico, "
        "codturma) select seq, 2025, 1, (select max(codcolegio) from cadparametos), 5, 1, 1 from seq_1_to_4000");

    // The context reads the class's grading and the school's parameters from the database, with
    // today fixed so that date checks give the same result on every run.
    const QList<GridColumn> columns = ThreeNoteColumns();
    GridContext ctx;
    ctx.mode = EntryMode::ThreeNotes;
    ctx.grading = ReadClassGrading(db, 1);
    ctx.parameters = ReadGradeParameters(db);
    ctx.today = QDate(2025, 6, 10);
    ctx.year = 2025;
    // Every note of the four bimesters typed, other in each row.
    QList<GridRowEdit> edits;
    // Rows are taken in codnota order, and loaded holds each note, recovery and word cell as
    // stored, as the grid would show it before typing.
    for (const db::Row& r : db.rows("select * from notas order by codnota")) {
        GridRowEdit e;
        e.codnota = r.value("codnota").toInt();
        e.codcli = r.value("codcli").toInt();
        for (const GridColumn& c : columns)
            if (c.kind == CellKind::Note || c.kind == CellKind::Recovery || c.kind == CellKind::Word)
                e.loaded.insert(c.column, StoredCell(r, c.column, c.kind));
        // There are twelve cells per row (three notes for each of four bimesters), and each row's
        // text differs. For example, codcli 1, n 3, k 4 gives integer 5 + (1 + 3) % 5 = 9 and
        // fraction (1 * 4) % 100 = 04, so "9.04".
        for (int k = 1; k <= 4; ++k)
            for (int n = 1; n <= 3; ++n)
                e.typed.insert(
                    QStringLiteral("n%1b%2").arg(n).arg(k),
                    QVariant::fromValue(Fixed4::parse(QStringLiteral("%1.%2")
                                                          .arg(5 + (e.codcli + n) % 5)
                                                          .arg((e.codcli * k) % 100, 2, 10, QLatin1Char('0')))));
        edits << e;
    }
    // The count covers only the save's statements, so the setup inserts don't count toward the
    // bound of 20.
    const qint64 before = db.statementCount();
    SaveGradeGrid(db, columns, 1, 1, edits, ctx);
    EXPECT_LE(db.statementCount() - before, 20);
    // The same formula is rebuilt in SQL for n3b4, giving 5 + 4 + 4 / 100 = 9.04 for codcli 1;
    // non-null m1 and media show that derived averages were stored in every row.
    EXPECT_EQ(db.scalar("select count(*) from notas where n3b4 = 5 + (codcli + 3) % 5 + (codcli * 4) % 100 / 100 "
                        "and m1 is not null and media is not null")
                  .toInt(),
              4000);
    // Equal m4 values on all 4000 lines show each transcript line was rebuilt from its saved grade
    // row.
    EXPECT_EQ(db.scalar("select count(*) from cadhistorico h join notas n on n.codcli = h.codcli "
                        "where h.m4 = n.m4")
                  .toInt(),
              4000);
}

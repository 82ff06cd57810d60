// The transcript windows of the table of windows that fill their boxes by hand: the hub's transcript
// maintenance, the transcript with its slot pages and its editors, the declaration's and the
// certificate's student panels.
#include "ShownAsStored.h"

#include "grades/TfrmManutencaoNotas.h"
#include "transcripts/TfrmEmissaDeclaracao.h"
#include "transcripts/TfrmEmissaoDiploma.h"
#include "transcripts/TfrmHistorico.h"
#include "transcripts/TfrmHistoricoEscolar.h"
#include "transcripts/TfrmManutencaoHistorico.h"
#include "transcripts/TfrmManutencaoNotasHistorico.h"
#include "transcripts/TfrmObsHistorico.h"
#include "transcripts/TranscriptStore.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

namespace tessaly::test {

namespace {

// The school's, the disciplines' and the lines' codes reuse kRow and kRow + 1 (7001 and 7002) in
// different tables, so equal numbers do not clash: kPortuguese and kEmptyLine are both 7002, one a
// discipline and one a transcript line.
constexpr int kSchool = kRow;                               // the school of the first student's line
constexpr int kMathematics = kRow, kPortuguese = kRow + 1;  // the transcript's disciplines
constexpr int kEmptyLine = kRow + 1, kSecondsLine = kRow + 2;

// The transcript of the student named `name`, opened from "Impressão de Histórico Escolar" (the name
// typed, Down, Enter): `use` runs in it, `arriving()` before the Enter that opens it; then it is closed.
void InTranscript(const QString& name, const std::function<void(transcripts::TfrmHistoricoEscolar*)>& use,
                  const std::function<void()>& arriving = {}) {
    // The picker is shown and made active first, so the typed name and the Down that follow reach
    // it as a user's keys would.
    auto picker = OpenWindow<transcripts::TfrmHistorico>();
    TypeKeys(picker.get(), name);
    PressKey(picker.get(), Qt::Key_Down);
    // The step for the transcript is registered before the Enter that opens it, because the
    // transcript is shown modally over the picker and the test can act in it only from that step.
    ModalKeys modal;
    modal.window<transcripts::TfrmHistoricoEscolar>([&](transcripts::TfrmHistoricoEscolar* w) {
        use(w);
        // Esc is tried only if `use` left the window open, and ForceClose then ends it without its
        // closing rules, so a way out that failed does not leave the picker waiting on it.
        if (w->isVisible()) PressKey(w, Qt::Key_Escape);
        ForceClose(w);
    });
    // `arriving` runs before the Enter, so whatever it marks covers the transcript's loading of
    // the student.
    if (arriving) arriving();
    PressKey(picker.get(), Qt::Key_Return);
    // This fails the test if the transcript never opened, since the registered step would not have
    // run.
    modal.expectDone();
    // The picker is closed only after the transcript's step is done, so each call leaves no window
    // of its own open.
    PressKey(picker.get(), Qt::Key_Escape);
}

// The first line of the transcript's slot `slot` clicked (its tab first), then `command` of its menu; the
// editor of type Editor it opens is handed to `use`, then closed (Esc).
template <class Editor>
void FromTheLine(transcripts::TfrmHistoricoEscolar* w, int slot, const QString& command,
                 const std::function<void()>& arriving, const std::function<void(Editor*)>& use) {
    // The slot's tab is found by the page's index, not by its caption, then clicked on the tab bar
    // so the page becomes current as a user's click makes it.
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    const int tab = tabs->indexOf(w->slotPage(slot));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
    ASSERT_EQ(tabs->currentIndex(), tab);
    // Each slot page has its own grid, named by the slot's number: slot 1 gives "DBGrid1", slot 2
    // "DBGrid2".
    auto* list = w->slotPage(slot)->findChild<QTableWidget*>(QStringLiteral("DBGrid%1").arg(slot));
    // The first line must be the current one before the menu command, since the editor opens on
    // the clicked line.
    ASSERT_NO_FATAL_FAILURE(ClickRow(list, 0));
    ModalKeys modal;
    modal.window<Editor>([&](Editor* e) {
        use(e);
        if (e->isVisible()) PressKey(e, Qt::Key_Escape);
        ForceClose(e);
    });
    // `arriving` goes to the menu command, so it runs before the command opens the editor.
    ASSERT_NO_FATAL_FAILURE(MenuCommand(w, command, arriving));
    modal.expectDone();
}

}  // namespace

// Each case pairs a window with the rows it is filled from, the clicks that reach it, the boxes
// expected for each visited row (by index), and the tables it reads.
QList<HandCase> ShownByHand::transcriptWindows() {
    QList<HandCase> all;

    // The transcript of the first student: a line of every grade, school and workload in the slot of the
    // first year, which says its result and workload, and a line of nothing in the second year's (a line's
    // school goes to the lines of its slot); the second student's transcript holds a line of nothing and a
    // slot of nothing. The school's header: its company and parameters.
    const auto transcripts = [this](db::Database& db) {
        // The first student comes from plainSchool and the second from secondStudent; both are in
        // the current school year.
        plainSchool(year());
        secondStudent(year());
        // These parameters feed the transcript's header: `validadeparecer` '2030-12-31' is
        // expected shown as "31/12/2030", and `diretor` as edtDiretor's text.
        db.exec(
            "update cadparametos set QtDigNotas = 2, Arrendondar = 'N', diretor = 'MARIA DIRETORA', "
            "secretario = 'JOÃO SECRETÁRIO', mantenedor = 'INSTITUTO MANTENEDOR', parecer = 'PAR 12/01', "
            "validadeparecer = '2030-12-31'");
        db.exec(
            "update cadempresa set fantasia = 'COLÉGIO DOS TESTES', endereco = 'RUA DAS ESCOLAS 1', "
            "bairro = 'CENTRO', cep = '50.000-000', cnpj = '11.222.333/0001-81'");
        // `replace` overwrites any row already stored under kSchool, so the line's school always
        // has these address fields.
        db.exec(
            "replace into cadcolegio (codcolegio, colegio, endereco, cidade, uf) values "
            "(:k, 'ESCOLA ESTADUAL MODELO', 'RUA DO SOL 5', 'OLINDA', 'PE')",
            {{"k", kSchool}});
        // Two history disciplines, MATEMÁTICA first and PORTUGUÊS second by `ordem`.
        db.exec(
            "insert into caddisciplinahistorico (coddisciplinah, disciplinah, tipo, ordem) values "
            "(:m, 'MATEMÁTICA', 'Base Nacional Comum', 1), (:p, 'PORTUGUÊS', 'Base Nacional Comum', 2)",
            {{"m", kMathematics}, {"p", kPortuguese}});
        // The first student's full line: series 1, level 1, year 2019, in school kSchool, so it
        // belongs to the first slot and gives that slot its year and school.
        db.exec(
            "insert into cadhistorico (codhistorico, codcli, anoletivo, coddisciplinah, codcolegio, seriehistorico, "
            "grauhistorico, ch, m1, m2, m3, m4, resultadofinal, resultadofinalletra, frequencia) values "
            "(:k, :c, 2019, :m, :s, 1, 1, 160, 7.50, 8.00, 6.50, 9.25, 7.81, 'B', 95)",
            {{"k", kRow}, {"c", kStudent}, {"m", kMathematics}, {"s", kSchool}});
        // Two lines that store nothing but their keys: the first student's PORTUGUÊS in series 2
        // (the second slot), and the second student's MATEMÁTICA in series 1.
        db.exec(
            "insert into cadhistorico (codhistorico, codcli, coddisciplinah, seriehistorico, grauhistorico) "
            "values (:k, :c, :p, 2, 1), (:k2, :c2, :m, 1, 1)",
            {{"k", kEmptyLine},
             {"c", kStudent},
             {"p", kPortuguese},
             {"k2", kSecondsLine},
             {"c2", kSecond},
             {"m", kMathematics}});
        // The remarks are stored with a CR LF line break; the remarks window is expected to show
        // it as a single "\n".
        db.exec(
            "update cadcliente set ObsHistorico = 'Transferido em março.\r\nCursou o 1º ano na escola modelo.' "
            "where codcli = :c",
            {{"c", kStudent}});
        // The slots are seeded for both students before the updates below, since an update that
        // matches no slot row changes nothing.
        for (const int codcli : {kStudent, kSecond}) transcripts::SeedSlots(db, codcli);
        // Only the first student's series 1, level 1 slot gets a result and workload; these are
        // the "APROVADO" and "800" expected below.
        db.exec(
            "update cadhistoricoaux set status = 'APROVADO', cargahoraria = 800 where codcli = :c and "
            "seriehistorico = 1 and grauhistorico = 1",
            {{"c", kStudent}});
        // The second student's slots are emptied, so its expected result and workload boxes are
        // blank.
        db.exec("update cadhistoricoaux set status = null, cargahoraria = null where codcli = :c", {{"c", kSecond}});
    };

    // ---- the transcript: its header, the first slot's result, workload and lines, for each student
    all << HandCase{
        "TfrmHistoricoEscolar",
        transcripts,
        [](const auto& arriving, const auto& arrived) {
            // The first student is visited again after the second, so a box the empty student's
            // visit blanked must be filled again. `row` picks the expected map: 0 the full one, 1
            // the empty one. It is copied into the lambda because a structured binding cannot be
            // captured by name before C++20.
            for (const auto& [name, row] : {std::pair{QStringLiteral("ANA"), 0}, std::pair{QStringLiteral("BRUNO"), 1},
                                            std::pair{QStringLiteral("ANA"), 0}})
                InTranscript(
                    name, [&, row = row](transcripts::TfrmHistoricoEscolar* w) { arrived(w, row); }, arriving);
        },
        [] {
            // Both students share the header, since it comes from the company and the parameters,
            // not from the student.
            const QMap<QString, QString> header{{"edtEscola", "COLÉGIO DOS TESTES"},
                                                {"edtCNPJ", "11.222.333/0001-81"},
                                                {"edtDiretor", "MARIA DIRETORA"},
                                                {"edtSecretario", "JOÃO SECRETÁRIO"},
                                                {"edtMantenedor", "INSTITUTO MANTENEDOR"},
                                                {"edtParecer", "PAR 12/01"},
                                                {"edtValidade", "31/12/2030"},
                                                {"edtEndereco", "RUA DAS ESCOLAS 1"},
                                                {"edtBairro", "CENTRO"},
                                                {"edtCEP", "50.000-000"}};
            QMap<QString, QString> first = header;
            // The first student's slot 1 shows the 2019 line: its school, its slot's result and
            // workload, and the grid's line with two-decimal grades written with a comma.
            first.insert({{"lblAnoLetivo", "2019"},
                          {"lblColegio", "ESCOLA ESTADUAL MODELO"},
                          {"lblResultado", "APROVADO"},
                          {"edtCargaHoraria", "800"},
                          {"DBGrid1/0/Disciplina", "MATEMÁTICA"},
                          {"DBGrid1/0/CH", "160"},
                          {"DBGrid1/0/Média 1", "7,50"},
                          {"DBGrid1/0/Média 2", "8,00"},
                          {"DBGrid1/0/Média 3", "6,50"},
                          {"DBGrid1/0/Média 4", "9,25"},
                          {"DBGrid1/0/Resultado Final", "7,81"},
                          {"DBGrid1/0/LETRA", "B"},
                          {"DBGrid1/0/Frequência", "95"}});
            QMap<QString, QString> second = header;
            // The second student's slot has no year, school, result or workload, and its grid line
            // shows only the discipline.
            second.insert({{"lblAnoLetivo", ""}, {"lblColegio", ""}, {"lblResultado", ""}, {"edtCargaHoraria", ""}});
            for (const QString& caption :
                 {"CH", "Média 1", "Média 2", "Média 3", "Média 4", "Resultado Final", "LETRA", "Frequência"})
                second.insert(QStringLiteral("DBGrid1/0/") + caption, QString());
            // The discipline is still shown, because the second student's line stores
            // kMathematics.
            second.insert("DBGrid1/0/Disciplina", "MATEMÁTICA");
            return QList<QMap<QString, QString>>{first, second};
        },
        {"cadhistorico", "cadhistoricoaux", "cadcliente"}};

    // ---- the line's editor: "Editar" on the full line and on the line of nothing
    all << HandCase{"TfrmManutencaoNotasHistorico",
                    transcripts,
                    [](const auto& arriving, const auto& arrived) {
                        // One transcript is opened and the editor is reached three times from it:
                        // row 0 opens slot 1 (the full line) and row 1 opens slot 2 (the PORTUGUÊS
                        // line of nothing), then slot 1 again.
                        InTranscript(QStringLiteral("ANA"), [&](transcripts::TfrmHistoricoEscolar* w) {
                            for (const int row : {0, 1, 0})
                                FromTheLine<transcripts::TfrmManutencaoNotasHistorico>(
                                    w, row + 1, QStringLiteral("Editar"), arriving,
                                    [&](transcripts::TfrmManutencaoNotasHistorico* e) { arrived(e, row); });
                        });
                    },
                    [] {
                        // The school's address, city and state come from cadcolegio through the
                        // line's `codcolegio`; the empty line has no school, so all of them are
                        // blank.
                        return QList<QMap<QString, QString>>{{{"lblDisciplina", "MATEMÁTICA"},
                                                              {"lblCodHistorico", QString::number(kRow)},
                                                              {"lblGrau", "1"},
                                                              {"lblSerie", "1"},
                                                              {"edtM1", "7,50"},
                                                              {"edtM2", "8,00"},
                                                              {"edtM3", "6,50"},
                                                              {"edtM4", "9,25"},
                                                              {"edtResultadoFinal", "7,81"},
                                                              {"edtCh", "160"},
                                                              {"edtFrequencia", "95"},
                                                              {"edtCodColegio", QString::number(kSchool)},
                                                              {"edtColegio", "ESCOLA ESTADUAL MODELO"},
                                                              {"lblEndereco", "RUA DO SOL 5"},
                                                              {"lblCidade", "OLINDA"},
                                                              {"lblUF", "PE"}},
                                                             {{"lblDisciplina", "PORTUGUÊS"},
                                                              {"lblCodHistorico", QString::number(kEmptyLine)},
                                                              {"lblGrau", "1"},
                                                              {"lblSerie", "2"},
                                                              {"edtM1", ""},
                                                              {"edtM2", ""},
                                                              {"edtM3", ""},
                                                              {"edtM4", ""},
                                                              {"edtResultadoFinal", ""},
                                                              {"edtCh", ""},
                                                              {"edtFrequencia", ""},
                                                              {"edtCodColegio", ""},
                                                              {"edtColegio", ""},
                                                              {"lblEndereco", ""},
                                                              {"lblCidade", ""},
                                                              {"lblUF", ""}}};
                    },
                    {"cadhistorico", "cadhistoricoaux", "cadcliente"}};

    // ---- the transcript's remarks, of each student
    all << HandCase{
        "TfrmObsHistorico",
        transcripts,
        [](const auto& arriving, const auto& arrived) {
            // The remarks are reached from slot 1's first line of each student; only the student
            // differs between visits, so `row` follows the student.
            for (const auto& [name, row] : {std::pair{QStringLiteral("ANA"), 0}, std::pair{QStringLiteral("BRUNO"), 1},
                                            std::pair{QStringLiteral("ANA"), 0}})
                InTranscript(name, [&, row = row](transcripts::TfrmHistoricoEscolar* w) {
                    // The command is "Observação Histórico" of the line's menu; the window shows
                    // the student's remarks whichever line is clicked.
                    FromTheLine<transcripts::TfrmObsHistorico>(
                        w, 1, QStringLiteral("Observação Histórico"), arriving,
                        [&](transcripts::TfrmObsHistorico* e) { arrived(e, row); });
                });
        },
        [] {
            // The second student has no remarks stored, so the box is expected empty.
            return QList<QMap<QString, QString>>{
                {{"lblAluno", "ANA SOUZA"},
                 {"ObsHistorico", "Transferido em março.\nCursou o 1º ano na escola modelo."}},
                {{"lblAluno", "BRUNO LIMA"}, {"ObsHistorico", ""}}};
        },
        {"cadhistorico", "cadhistoricoaux", "cadcliente"}};

    // ---- the hub's transcript maintenance: Enter on each line of the student's year
    all << HandCase{
        "TfrmManutencaoHistorico",
        [this](db::Database& db) {
            // gradeSchool stores MATEMÁTICA under kRow, which equals kMathematics, so the line
            // below refers to it.
            gradeSchool();
            // PORTUGUÊS is stored both as a history discipline and as a discipline with the same
            // code.
            db.exec("insert into caddisciplinahistorico (coddisciplinah, disciplinah) values (:p, 'PORTUGUÊS')",
                    {{"p", kPortuguese}});
            db.exec(
                "insert into caddisciplina (coddisciplina, disciplina, coddisciplinah) values (:p, 'PORTUGUÊS', :p)",
                {{"p", kPortuguese}});
            // Both lines are in series 5, level 1 of the current year, the series and level of
            // plainSchool's class, so they are the lines of the student's year; the second stores
            // no grades at all.
            db.exec(
                "insert into cadhistorico (codhistorico, codcli, anoletivo, coddisciplinah, seriehistorico, "
                "grauhistorico, m1, m2, m3, m4, resultadofinal) values "
                "(:k, :c, :a, :m, 5, 1, 7.50, 8.00, 6.50, 9.25, 7.81), (:k2, :c, :a, :p, 5, 1, null, null, null, "
                "null, null)",
                {{"k", kRow},
                 {"k2", kEmptyLine},
                 {"c", kStudent},
                 {"a", year()},
                 {"m", kMathematics},
                 {"p", kPortuguese}});
        },
        [](const auto& arriving, const auto& arrived) {
            // The hub's student list is clicked so a student is current before "Manutenção de
            // Histórico" is chosen.
            auto hub = OpenWindow<grades::TfrmManutencaoNotas>();
            ASSERT_NO_FATAL_FAILURE(ClickRow(hub->studentView()));
            ModalKeys modal;
            modal.window<transcripts::TfrmManutencaoHistorico>([&](transcripts::TfrmManutencaoHistorico* w) {
                // Each line is clicked, then Enter fills the edit boxes from it; "btnFechar" is
                // clicked after each check so the next Enter starts from a closed edit.
                for (const int row : {0, 1, 0}) {
                    ASSERT_NO_FATAL_FAILURE(ClickRow(w->lineList(), row));
                    arriving();
                    PressKey(w, Qt::Key_Return);
                    arrived(w, row);
                    ASSERT_NO_FATAL_FAILURE(Click(w->findChild<QPushButton*>(QStringLiteral("btnFechar"))));
                }
                // ForceClose ends the maintenance window without its closing rules once the three
                // visits are done.
                ForceClose(w);
            });
            // The menu command runs after the modal step is registered, since the maintenance
            // window opens modally over the hub.
            ASSERT_NO_FATAL_FAILURE(MenuCommand(hub.get(), QStringLiteral("Manutenção de Histórico")));
            modal.expectDone();
            PressKey(hub.get(), Qt::Key_Escape);
        },
        [] {
            // The grid's two lines are expected on every visit; `lblNumChamada` "1" is the
            // enrolment's `numchamada` from plainSchool.
            QMap<QString, QString> head{{"lblAluno", "ANA SOUZA"},
                                        {"lblNumChamada", "1"},
                                        {"lblPeriodo", QString::number(year())},
                                        {"DBGrid1/0/Disciplina", "MATEMÁTICA"},
                                        {"DBGrid1/0/1º Bimestre", "7,50"},
                                        {"DBGrid1/0/2º Bimestre", "8,00"},
                                        {"DBGrid1/0/3º Bimestre", "6,50"},
                                        {"DBGrid1/0/4º Bimestre", "9,25"},
                                        {"DBGrid1/0/Resultado", "7,81"},
                                        {"DBGrid1/1/Disciplina", "PORTUGUÊS"},
                                        {"DBGrid1/1/1º Bimestre", ""},
                                        {"DBGrid1/1/2º Bimestre", ""},
                                        {"DBGrid1/1/3º Bimestre", ""},
                                        {"DBGrid1/1/4º Bimestre", ""},
                                        {"DBGrid1/1/Resultado", ""}};
            // The two maps differ only in the edit boxes, filled from the line Enter was pressed
            // on.
            QMap<QString, QString> full = head, empty = head;
            full.insert({{"edtResultadoFinal", "7,81"},
                         {"edtM1", "7,50"},
                         {"edtM2", "8,00"},
                         {"edtM3", "6,50"},
                         {"edtM4", "9,25"}});
            empty.insert({{"edtResultadoFinal", ""}, {"edtM1", ""}, {"edtM2", ""}, {"edtM3", ""}, {"edtM4", ""}});
            return QList<QMap<QString, QString>>{full, empty};
        },
        {"cadhistorico"}};

    // ---- the declaration's student panel, opened on each student of the year's list (double click); the
    // second student is in a class whose series and level are not stored
    all << HandCase{
        "TfrmEmissaDeclaracao",
        [this](db::Database& db) {
            // The second student is moved into a new class, kClass + 1, stored with no `serie`,
            // `seriehistorico` or `grauhistorico`.
            plainSchool(year());
            secondStudent(year());
            db.exec("insert into cadturmas (codturmas, turma, codperiodoletivo) values (:t, 'TURMA SEM SÉRIE', :a)",
                    {{"t", kClass + 1}, {"a", year()}});
            db.exec("update cadmatricula set codturma = :t where codmatricula = :m",
                    {{"t", kClass + 1}, {"m", kSecond}});
            // Parents, guardian and CPF are stored only for the first student; the second
            // student's boxes are expected empty.
            db.exec(
                "update cadcliente set mae = 'MARIA SOUZA', pai = 'JOSÉ SOUZA', reponsavel = 'MARIA SOUZA', "
                "resp_cpf = '529.982.247-25' where codcli = :c",
                {{"c", kStudent}});
        },
        [](const auto& arriving, const auto& arrived) {
            // Rows are found by `codcli` rather than by position, so the order of the year's list
            // does not matter.
            auto w = OpenWindow<transcripts::TfrmEmissaDeclaracao>();
            auto* grid = w->findChild<QTableView*>(QStringLiteral("DBGrid1"));
            for (const auto& [codcli, row] : {std::pair{kStudent, 0}, std::pair{kSecond, 1}, std::pair{kStudent, 0}}) {
                ASSERT_NO_FATAL_FAILURE(ClickListed(grid, "codcli", codcli));
                arriving();
                // The double click lands on the current row's cell, as a user's would, and opens
                // the student panel.
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                                   grid->visualRect(grid->currentIndex()).center());
                ASSERT_TRUE(w->panelOpen()) << "the student panel did not open";
                arrived(w.get(), row);
                // "Button1" closes the panel before the next student is clicked.
                ASSERT_NO_FATAL_FAILURE(Click(w->findChild<QPushButton*>(QStringLiteral("Button1"))));
            }
            PressKey(w.get(), Qt::Key_Escape);
        },
        [] {
            // The second student's series and level are blank, because its class stores neither.
            return QList<QMap<QString, QString>>{{{"edtAluno", "ANA SOUZA"},
                                                  {"edtMae", "MARIA SOUZA"},
                                                  {"edtPai", "JOSÉ SOUZA"},
                                                  {"edtResponsavel", "MARIA SOUZA"},
                                                  {"edtCPF", "529.982.247-25"},
                                                  {"edtAnoLetivo", QString::number(year())},
                                                  {"edtSerie", "5º ANO"},
                                                  {"edtNivel", "fundamental"}},
                                                 {{"edtAluno", "BRUNO LIMA"},
                                                  {"edtMae", ""},
                                                  {"edtPai", ""},
                                                  {"edtResponsavel", ""},
                                                  {"edtCPF", ""},
                                                  {"edtAnoLetivo", QString::number(year())},
                                                  {"edtSerie", ""},
                                                  {"edtNivel", ""}}};
        },
        {"cadcliente"}};

    // ---- the certificate's student panel: "Editar Aluno" on each student of the class; its header, of the
    // company and the parameters
    all << HandCase{
        "TfrmEmissaoDiploma",
        [this](db::Database& db) {
            // Only the first student gets a birth date, birthplace and state; the second student's
            // are expected blank.
            plainSchool(year());
            secondStudent(year());
            db.exec(
                "update cadcliente set dtnascimento = '2015-03-09', naturalidade = 'RECIFE', EstadoOrigem = 'PE' "
                "where codcli = :c",
                {{"c", kStudent}});
            // `EmissaoParecer` '2001-05-02' is expected as "02/05/2001" and `validadeparecer`
            // '2030-12-31' as "31/12/2030" in the header.
            db.exec(
                "update cadparametos set diretor = 'MARIA DIRETORA', secretario = 'JOÃO SECRETÁRIO', "
                "mantenedor = 'INSTITUTO MANTENEDOR', parecer = 'PAR 12/01', EmissaoParecer = '2001-05-02', "
                "validadeparecer = '2030-12-31'");
            db.exec(
                "update cadempresa set fantasia = 'COLÉGIO DOS TESTES', endereco = 'RUA DAS ESCOLAS 1', "
                "bairro = 'CENTRO', cidade = 'RECIFE', cep = '50.000-000', cnpj = '11.222.333/0001-81'");
        },
        [](const auto& arriving, const auto& arrived) {
            auto w = OpenWindow<transcripts::TfrmEmissaoDiploma>();
            // The year and then the class are chosen in the list boxes by their data, so the grid
            // lists the students of kClass in that year.
            ASSERT_NO_FATAL_FAILURE(ChooseInList(w->findChild<QComboBox*>(QStringLiteral("dbAnoler")), year()));
            ASSERT_NO_FATAL_FAILURE(ChooseInList(w->findChild<QComboBox*>(QStringLiteral("rbTuram")), kClass));
            auto* grid = w->findChild<QTableView*>(QStringLiteral("DBGrid1"));
            for (const auto& [codcli, row] : {std::pair{kStudent, 0}, std::pair{kSecond, 1}, std::pair{kStudent, 0}}) {
                ASSERT_NO_FATAL_FAILURE(ClickListed(grid, "codcli", codcli));
                // `arriving` runs before "Editar Aluno" fills the panel from the current row.
                ASSERT_NO_FATAL_FAILURE(MenuCommand(w.get(), QStringLiteral("Editar Aluno"), arriving));
                ASSERT_TRUE(w->studentEditOpen()) << "the student panel did not open";
                arrived(w.get(), row);
                ASSERT_NO_FATAL_FAILURE(Click(w->findChild<QPushButton*>(QStringLiteral("Button1"))));
            }
            PressKey(w.get(), Qt::Key_Escape);
        },
        [] {
            // The header is the same for both students, taken from cadempresa and cadparametos.
            const QMap<QString, QString> header{{"edtEscola", "COLÉGIO DOS TESTES"},
                                                {"edtEndereco", "RUA DAS ESCOLAS 1"},
                                                {"edtBairro", "CENTRO"},
                                                {"edtCEP", "50.000-000"},
                                                {"edtCidade", "RECIFE"},
                                                {"edtCNPJ", "11.222.333/0001-81"},
                                                {"edtReconhecimento", "PAR 12/01"},
                                                {"edtEmissao", "02/05/2001"},
                                                {"edtValidade", "31/12/2030"},
                                                {"edtMantenedor", "INSTITUTO MANTENEDOR"},
                                                {"edtDiretor", "MARIA DIRETORA"},
                                                {"edtSecretario", "JOÃO SECRETÁRIO"}};
            // The two maps differ only in the student's own four boxes.
            QMap<QString, QString> full = header, empty = header;
            full.insert({{"edtAluno", "ANA SOUZA"},
                         {"edtNascimento", "09/03/2015"},
                         {"edtNaturalidade", "RECIFE"},
                         {"edtEstado", "PE"}});
            empty.insert(
                {{"edtAluno", "BRUNO LIMA"}, {"edtNascimento", ""}, {"edtNaturalidade", ""}, {"edtEstado", ""}});
            return QList<QMap<QString, QString>>{full, empty};
        },
        {"cadcliente"}};
    // The cases come in the order they were appended, one per window.
    return all;
}

}  // namespace tessaly::test

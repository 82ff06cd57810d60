// The office's windows of the table of windows that fill their boxes by hand: the enrolment, the
// student registry's panels, the enrolment's side windows, the library loan, the appointments.
#include "ShownAsStored.h"

#include "communication/TfrmAgendamento.h"
#include "students/TfrmCadTurma.h"
#include "students/TfrmCadastroClientes.h"
#include "students/enrolment/TfrmMatricula.h"
#include "students/enrolment/TfrmMatriculaFields.h"
#include "students/enrolment/TfrmStatusMatricula.h"
#include "students/library/TfrmEmprestimoLivros.h"
#include "students/timetable/TfrmCadCurricular.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"

#include <QPushButton>
#include <QTableView>

namespace tessaly::test {

namespace {

// `code` typed over what the code box holds, then Tab.
void TypeCode(QWidget* window, ui::CodeField* field, const QVariant& code, const std::function<void()>& arriving) {
    // Clicks into the code box first, so the keys that follow reach it; the focus check stops the
    // helper early if the click did not give it the caret.
    QTest::mouseClick(field->edit(), Qt::LeftButton);
    ASSERT_TRUE(field->edit()->hasFocus());
    // Ctrl+A selects whatever the box already holds, so the typed code replaces the previous code
    // instead of being appended to it. For example, typing 2 over a box holding 1 leaves 2, not
    // 12.
    PressKey(window, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(window, code.toString());
    // Runs the caller's hook after the code is typed and before Tab, because leaving the box with
    // Tab is the key that looks up and shows the row. Any paint caused by the typing itself
    // therefore comes before the hook.
    arriving();
    PressKey(window, Qt::Key_Tab);
}

}  // namespace

// Returns one HandCase per office window. Each case bundles a store step that writes a filled row
// and an empty one, and a reach step that calls arriving before the key that shows a row and then
// arrived(window, row). It also holds the text each box should show for rows 0 and 1, the tables
// that must stay unchanged, and, where given, the bound table and key to check against the binder.
QList<HandCase> ShownByHand::officeWindows() {
    QList<HandCase> all;

    // ---- the enrolment: the student's boxes, filled by the window from his row, and the enrolment's own
    all << HandCase{
        "TfrmMatricula",
        [this](db::Database& db) {
            // Starts from the plain school of the enrolment year, then adds a second student
            // enrolled in the same class, so the list holds two enrolments to choose from.
            plainSchool(enrolmentYear());
            secondStudent(enrolmentYear());
            db.exec("update cadparametos set dataultmatricula = '2999-12-31'");  // the regular period
            // Fills every student box of the first enrolment, so row 0 has no empty box. Dates are
            // stored as yyyy-MM-dd and are expected back as dd/MM/yyyy, for example 2015-03-09
            // shown as 09/03/2015.
            db.exec(
                "update cadcliente set cep = '50.000-000', tel1 = '(81)99999-4444', dtnascimento = '2015-03-09', "
                "email = 'ana.souza@escola.com.br', cpf = '529.982.247-25', rg = '123456', pai = 'JOSÉ SOUZA', "
                "cpfpai = '111.444.777-35', dtnascimentopai = '1980-01-31', mae = 'MARIA SOUZA', "
                "telmae = '(81)98888-7777' where codcli = :c",
                {{"c", kStudent}});
            // The enrolment's own boxes: its course, shift and who made it; the second holds none of them.
            db.exec("replace into cadprod (codprod, descricao, revenda) values (:p, '5º ANO DO FUNDAMENTAL', 'C')",
                    {{"p", kRow}});
            // Points the first enrolment at course kRow, so edtCodCurso is expected to show kRow
            // and edtCurso that course's description.
            db.exec("update cadmatricula set codcurso = :p where codmatricula = :m", {{"p", kRow}, {"m", kEnrolment}});
            // The second student's insert sets codusur 1, usuario ADMIN and turno Matutino.
            // Clearing them here, along with carnegerado, is what makes row 1 expect every
            // enrolment box empty.
            db.exec(
                "update cadmatricula set codusur = null, usuario = null, carnegerado = null, turno = null "
                "where codmatricula = :m",
                {{"m", kSecond}});
        },
        [](const auto& arriving, const auto& arrived) {
            auto w = OpenWindow<students::TfrmMatricula>();
            // Each visit returns to the list tab, picks the enrolment by its codmatricula, rearms
            // the first-paint capture and only then presses Enter, so the paint recorded is the
            // one that first shows the chosen row.
            const auto show = [&](int codmatricula, int row) {
                ASSERT_NO_FATAL_FAILURE(ClickTab(w->tabs(), QStringLiteral("Lista de Alunos Matriculados")));
                ASSERT_NO_FATAL_FAILURE(ClickListed(w->listView(), "codmatricula", codmatricula));
                arriving();
                PressKey(w.get(), Qt::Key_Return);
                // hasRow() confirms that Enter actually opened a row before the boxes are
                // compared.
                ASSERT_TRUE(w->hasRow());
                arrived(w.get(), row);
            };
            // The order 0, 1, 0 is the exact sequence of visits the run requires for two expected
            // rows. Coming back to row 0 checks that its boxes refill after the empty row cleared
            // them.
            show(kEnrolment, 0);
            show(kSecond, 1);
            show(kEnrolment, 0);
            PressKey(w.get(), Qt::Key_Escape);
        },
        [] {
            // The address is not written by this case's store. It is expected as the starting
            // school holds it.
            QMap<QString, QString> filled{{"edt_cliente", "ANA SOUZA"},
                                          {"edt_endereco", "RUA DAS FLORES 10"},
                                          {"edt_cep", "50.000-000"},
                                          {"edt_tel1", "(81)99999-4444"},
                                          {"edt_dtnascimento", "09/03/2015"},
                                          {"edt_email", "ana.souza@escola.com.br"},
                                          {"edt_cpf", "529.982.247-25"},
                                          {"edt_rg", "123456"},
                                          {"edt_pai", "JOSÉ SOUZA"},
                                          {"edt_cpfpai", "111.444.777-35"},
                                          {"edt_dtnascimentopai", "31/01/1980"},
                                          {"edt_mae", "MARIA SOUZA"},
                                          {"edt_telmae", "(81)98888-7777"}};
            // The second student has his name only: every other box of the window's list is empty.
            QMap<QString, QString> empty;
            // Expects an empty box for every column in the enrolment's student column list, not
            // only for the boxes row 0 names. A box that keeps the previous student's value then
            // shows up as a fault.
            for (const students::EnrolmentStudentColumn& column : students::kEnrolmentStudentColumns)
                empty.insert(QStringLiteral("edt_") + QString::fromLatin1(column.column), QString());
            // The name is the only student value the second row has, so it overrides the empty
            // text set for edt_cliente by the loop above.
            empty.insert("edt_cliente", "BRUNO LIMA");
            // Merges in the enrolment's own boxes. The user code, user name and registration date
            // are not written by this store, so they are expected as the starting enrolment holds
            // them.
            filled.insert({{"edtCodUsur", "1"},
                           {"edtUsuario", "ADMIN"},
                           {"edtDtMatricula", "10/01/2024"},
                           {"edtCarneGerado", "N"},
                           {"edtCodCurso", QString::number(kRow)},
                           {"edtCurso", "5º ANO DO FUNDAMENTAL"},
                           {"edtTurno", "Matutino"}});
            // Row 1 expects these boxes empty. The registration date is empty because the second
            // student's insert gives none, and the other values were nulled by the store above.
            empty.insert({{"edtCodUsur", ""},
                          {"edtUsuario", ""},
                          {"edtDtMatricula", ""},
                          {"edtCarneGerado", ""},
                          {"edtCodCurso", ""},
                          {"edtCurso", ""},
                          {"edtTurno", ""}});
            // Item i of this list is checked when arrived() is called with row i.
            return QList<QMap<QString, QString>>{filled, empty};
        },
        {"cadcliente", "cadmatricula"},
        "cadmatricula",
        "codmatricula"};

    // ---- the student registry's occurrences: the one chosen in the list, opened by Enter
    all << HandCase{
        "TfrmCadastroClientes",
        [this](db::Database& db) {
            // Adds two occurrences for the same student. The first has every column filled; the
            // second has only its code and its student.
            plainSchool(year());
            // The occurrence text is stored with CR LF and expected in the memo with a single line
            // feed. The time 14:35:00 is expected as 14:35.
            db.exec(
                "insert into ocorrencias (CodOcor, CodCli, Data, Hora, Ocorrencia, Aplicacao, Avisou) values "
                "(:a, :c, '2024-03-05', '14:35:00', 'Chegou atrasado\r\nsem o uniforme', 'Advertência verbal', 'S'), "
                "(:b, :c, null, null, null, null, null)",
                {{"a", kRow}, {"b", kSecond}, {"c", kStudent}});
        },
        [this](const auto& arriving, const auto& arrived) {
            auto w = OpenWindow<students::TfrmCadastroClientes>();
            // Occurrences belong to a student, so the student is opened before the Ocorrencias tab
            // is chosen.
            ASSERT_NO_FATAL_FAILURE(showStudent(*w));
            ASSERT_NO_FATAL_FAILURE(ClickTab(w->tabs(), QStringLiteral("Ocorrencias")));
            auto* grid = w->findChild<QTableView*>(QStringLiteral("DBGrid2"));
            const auto show = [&](int codocor, int row) {
                // When the cancel button is enabled, as the visit code expects after a previous
                // visit, it is clicked first to leave that occurrence before another one is chosen
                // from the grid.
                if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("btnCancelOcorr")); cancel->isEnabled())
                    ASSERT_NO_FATAL_FAILURE(Click(cancel));
                ASSERT_NO_FATAL_FAILURE(ClickListed(grid, "CodOcor", codocor));
                arriving();
                PressKey(w.get(), Qt::Key_Return);
                arrived(w.get(), row);
            };
            show(kRow, 0);
            show(kSecond, 1);
            show(kRow, 0);
            // Cancels the last occurrence opened before leaving, so the window closes with nothing
            // being edited.
            ASSERT_NO_FATAL_FAILURE(Click(w->findChild<QPushButton*>(QStringLiteral("btnCancelOcorr"))));
            cancelAndLeave(*w);
        },
        [] {
            return QList<QMap<QString, QString>>{
                {{"memOcorrencia", "Chegou atrasado\nsem o uniforme"},
                 {"memAplicacao", "Advertência verbal"},
                 {"edtDataOcorrencia", "05/03/2024"},
                 {"edtHoraOcorrencia", "14:35"}},
                {{"memOcorrencia", ""}, {"memAplicacao", ""}, {"edtDataOcorrencia", ""}, {"edtHoraOcorrencia", ""}}};
        },
        {"cadcliente", "ocorrencias"}};
    // ---- the appointments: each of the day's appointments opened from the list (Enter) on "Detalhes"
    all << HandCase{
        "TfrmAgendamento",
        [this](db::Database& db) {
            plainSchool(year());
            // Fills the phones and city of the appointment's client, so every client label of row
            // 0 has a value to show.
            db.exec(
                "update cadcliente set tel1 = '(81)3333-4444', tel2 = '(81)99999-1111', tel3 = '(81)98888-2222', "
                "cidade = 'RECIFE' where codcli = :c",
                {{"c", kStudent}});
            // Both appointments are dated today, because the list shows the day's appointments.
            // The second has no client, so its client labels are expected empty while its service
            // date still shows today.
            db.exec(
                "insert into cadagenda (codagenda, servico, dtagendamento, dtservico, hrservico, codcli, status) "
                "values (:a, 'Reunião com os pais\r\nsobre as notas', '2024-03-01', :d, '14:30:00', :c, 'A'), "
                "(:b, null, null, :d, null, null, null)",
                {{"a", kRow}, {"b", kSecond}, {"c", kStudent}, {"d", Clock::today()}});
        },
        [](const auto& arriving, const auto& arrived) {
            auto w = OpenWindow<communication::TfrmAgendamento>();
            for (const auto& [codagenda, row] : {std::pair{kRow, 0}, std::pair{kSecond, 1}, std::pair{kRow, 0}}) {
                ASSERT_NO_FATAL_FAILURE(ClickTab(w->pages(), QStringLiteral("Listagem")));
                // Searches the list's model directly and treats column 2 as the appointment code.
                // It compares with toInt(), and stops at the first match.
                const QAbstractItemModel* model = w->listView()->model();
                int at = -1;
                for (int r = 0; r < model->rowCount() && at < 0; ++r)
                    if (model->index(r, 2).data().toInt() == codagenda) at = r;
                ASSERT_GE(at, 0) << "the appointment " << codagenda << " is not listed";
                ASSERT_NO_FATAL_FAILURE(ClickRow(w->listView(), at));
                arriving();
                PressKey(w.get(), Qt::Key_Return);
                // Checks that Enter opened the chosen appointment and not the one already shown.
                ASSERT_EQ(w->current(), codagenda) << "the appointment was not opened";
                arrived(w.get(), row);
            }
            PressKey(w.get(), Qt::Key_Escape);
        },
        [] {
            // Today is read from the same Clock the store used and formatted as the boxes show
            // dates, so both rows agree with the stored date.
            const QString today = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
            return QList<QMap<QString, QString>>{{{"edtCodAgenda", QString::number(kRow)},
                                                  {"edtDtAgenda", "01/03/2024"},
                                                  {"edtStatus", "A"},
                                                  {"edtDtServico", today},
                                                  {"edtHora", "14:30"},
                                                  {"edtCodCli", QString::number(kStudent)},
                                                  {"memoServico", "Reunião com os pais\nsobre as notas"},
                                                  {"lblCliente", "ANA SOUZA"},
                                                  {"lblTel1", "(81)3333-4444"},
                                                  {"lblTel2", "(81)99999-1111"},
                                                  {"lblTel3", "(81)98888-2222"},
                                                  {"lblEndereco", "RUA DAS FLORES 10"},
                                                  {"lblCidade", "RECIFE"},
                                                  {"lblBairro", "CENTRO"}},
                                                 {{"edtCodAgenda", QString::number(kSecond)},
                                                  {"edtDtAgenda", ""},
                                                  {"edtStatus", ""},
                                                  {"edtDtServico", today},
                                                  {"edtHora", ""},
                                                  {"edtCodCli", ""},
                                                  {"memoServico", ""},
                                                  {"lblCliente", ""},
                                                  {"lblTel1", ""},
                                                  {"lblTel2", ""},
                                                  {"lblTel3", ""},
                                                  {"lblEndereco", ""},
                                                  {"lblCidade", ""},
                                                  {"lblBairro", ""}}};
        },
        {"cadagenda"}};

    // ---- the library loan: after "Novo", the student's code typed and left (Tab) shows the borrower; the
    // book's code shows the book. "Cancelar" ends the loan.
    const auto library = [this](db::Database& db) {
        // The borrower and the book cases share this store. The second student gives a borrower
        // with only a name, and the second book a title with no other data.
        plainSchool(year());
        secondStudent(year());
        db.exec(
            "update cadcliente set tel1 = '(81)3333-4444', mae = 'MARIA SOUZA', pai = 'JOSÉ SOUZA', "
            "uf = 'PE' where codcli = :c",
            {{"c", kStudent}});
        db.exec(
            "replace into cadlivro (codlivro, livro, autor, editora, codisbn, codbarras, status) values "
            "(:a, 'DOM CASMURRO', 'MACHADO DE ASSIS', 'ÁTICA', '978-85-08-01234-5', '7890001112223', 'L'), "
            "(:b, 'LIVRO SEM DADOS', null, null, null, null, 'L')",
            {{"a", kRow}, {"b", kSecond}});
    };
    // Builds the visit for either case. With book false, the three codes are typed into the
    // student box. With book true, a borrower is chosen first, then the codes go into the book
    // box.
    const auto lend = [](bool book) {
        return [book](const auto& arriving, const auto& arrived) {
            auto w = OpenWindow<students::TfrmEmprestimoLivros>();
            // F1 ("Novo") starts a loan. The code boxes are used only while a loan is in progress.
            PressKey(w.get(), Qt::Key_F1);
            ASSERT_TRUE(w->inProgress()) << "Novo did not start a loan";
            if (book) {
                // The borrower is typed with an empty hook, so the first-paint capture is not
                // rearmed for it and only the book visits are measured.
                ASSERT_NO_FATAL_FAILURE(TypeCode(w.get(), w->studentCode(), kStudent, [] {}));
                ASSERT_TRUE(w->borrower().has_value());
                // The second page is expected to be a tab widget. Its "Livros Emprestados" tab
                // holds the book boxes compared below.
                auto* details = qobject_cast<QTabWidget*>(w->pages()->widget(1));
                ASSERT_NO_FATAL_FAILURE(ClickTab(details, QStringLiteral("Livros Emprestados")));
            }
            // kSecond is both the second student's code and the second book's code. Whichever box
            // is typed into, row 1 is the record that has only a name or title.
            for (const auto& [code, row] :
                 {std::pair{book ? kRow : kStudent, 0}, std::pair{kSecond, 1}, std::pair{book ? kRow : kStudent, 0}}) {
                ASSERT_NO_FATAL_FAILURE(TypeCode(w.get(), book ? w->bookCode() : w->studentCode(), code, arriving));
                arrived(w.get(), row);
            }
            // F6 ("Cancelar") asks for confirmation. The case's question list makes the run answer
            // yes to it and expect exactly that one question.
            PressKey(w.get(), Qt::Key_F6);
            EXPECT_FALSE(w->inProgress()) << "Cancelar did not end the loan";
            PressKey(w.get(), Qt::Key_Escape);
        };
    };
    all << HandCase{"TfrmEmprestimoLivros: aluno",
                    library,
                    lend(false),
                    [] {
                        // The desc: key reads the description shown beside the code box. Year,
                        // class and shift are expected for both rows because the second student is
                        // enrolled in the same class and shift.
                        return QList<QMap<QString, QString>>{{{"desc:edtCodAluno", "ANA SOUZA"},
                                                              {"edtTelefone", "(81)3333-4444"},
                                                              {"edtMae", "MARIA SOUZA"},
                                                              {"edtPai", "JOSÉ SOUZA"},
                                                              {"edtEndereco", "RUA DAS FLORES 10"},
                                                              {"edtBairro", "CENTRO"},
                                                              {"edtCidade", "RECIFE"},
                                                              {"edtUF", "PE"},
                                                              {"edtAnoLetivo", QString::number(year())},
                                                              {"edtTurma", "5 ANO A"},
                                                              {"edtTurno", "Matutino"}},
                                                             {{"desc:edtCodAluno", "BRUNO LIMA"},
                                                              {"edtTelefone", ""},
                                                              {"edtMae", ""},
                                                              {"edtPai", ""},
                                                              {"edtEndereco", ""},
                                                              {"edtBairro", ""},
                                                              {"edtCidade", ""},
                                                              {"edtUF", ""},
                                                              {"edtAnoLetivo", QString::number(year())},
                                                              {"edtTurma", "5 ANO A"},
                                                              {"edtTurno", "Matutino"}}};
                    },
                    {"cadcliente", "cadlivro", "emprestimo", "emprestimolivros"},
                    {},
                    {},
                    {},
                    {QStringLiteral("Desela realmente cancelar essa operação?")}};
    all << HandCase{"TfrmEmprestimoLivros: livro",
                    library,
                    lend(true),
                    [] {
                        return QList<QMap<QString, QString>>{{{"desc:Edit3", "DOM CASMURRO"},
                                                              {"edtAutor", "MACHADO DE ASSIS"},
                                                              {"edtEditora", "ÁTICA"},
                                                              {"edtISBN", "978-85-08-01234-5"},
                                                              {"edtCodBarras", "7890001112223"}},
                                                             {{"desc:Edit3", "LIVRO SEM DADOS"},
                                                              {"edtAutor", ""},
                                                              {"edtEditora", ""},
                                                              {"edtISBN", ""},
                                                              {"edtCodBarras", ""}}};
                    },
                    {"cadcliente", "cadlivro", "emprestimo", "emprestimolivros"},
                    {},
                    {},
                    {},
                    {QStringLiteral("Desela realmente cancelar essa operação?")}};

    // ---- the class registry: the names its codes find and the class's disciplines, for a class of every
    // value and one of none, each chosen in the year's list (Enter); its bound boxes
    all << HandCase{
        "TfrmCadTurma",
        [this](db::Database& db) {
            // Starts from the grade school, which provides the class's disciplines. The class is
            // then given a series and an account that both use code kRow.
            gradeSchool();
            db.exec("update cadturmas set serie = :p, codconta = :k, cargaHoraria = 800 where codturmas = :t",
                    {{"p", kRow}, {"k", kRow}, {"t", kClass}});
            db.exec("replace into cadprod (codprod, descricao, revenda) values (:p, '5º ANO DO FUNDAMENTAL', 'C')",
                    {{"p", kRow}});
            db.exec(
                "replace into cadcontagerencial (codconta, descricao, codgrupoconta, despesa) values (:k, "
                "'MENSALIDADES', 1, 'N')",
                {{"k", kRow}});
            // Gives the class's disciplines a shift, so the discipline grid's TURNO column has a
            // value to show.
            db.exec("update disciplinas set turno = 'Matutino' where codturma = :t", {{"t", kClass}});
            // Adds a class with only a name and the year. It appears in the year's list with
            // nothing for the code boxes or the grid to find.
            db.exec("insert into cadturmas (codturmas, turma, codperiodoletivo) values (:t, 'TURMA SEM DADOS', :a)",
                    {{"t", kClass + 1}, {"a", year()}});
        },
        [](const auto& arriving, const auto& arrived) {
            auto w = OpenWindow<students::TfrmCadTurma>();
            for (const auto& [codturmas, row] :
                 {std::pair{kClass, 0}, std::pair{kClass + 1, 1}, std::pair{kClass, 0}}) {
                // Picks the list tab by the page the window exposes, reading its caption from the
                // tab bar instead of naming it.
                ASSERT_NO_FATAL_FAILURE(ClickTab(w->tabs(), w->tabs()->tabText(w->tabs()->indexOf(w->listPage()))));
                ASSERT_NO_FATAL_FAILURE(ClickListed(w->listView(), "codturmas", codturmas));
                arriving();
                PressKey(w.get(), Qt::Key_Return);
                ASSERT_TRUE(w->hasRow());
                arrived(w.get(), row);
            }
            PressKey(w.get(), Qt::Key_Escape);
        },
        [] {
            // A key of the form grid/row/caption reads one cell. Row 1 expects "(no such row)"
            // because the empty class has no disciplines to fill the grid's first row.
            return QList<QMap<QString, QString>>{
                {{"desc:edtCodSerie", "5º ANO DO FUNDAMENTAL"},
                 {"desc:edtCodConta", "MENSALIDADES"},
                 {"DBGrid2/0/CÓDIGO", QString::number(kRow)},
                 {"DBGrid2/0/DISCIPLINA", "MATEMÁTICA"},
                 {"DBGrid2/0/TURNO", "Matutino"}},
                {{"desc:edtCodSerie", ""}, {"desc:edtCodConta", ""}, {"DBGrid2/0/CÓDIGO", "(no such row)"}}};
        },
        {"cadturmas", "disciplinas"},
        "cadturmas",
        "codturmas"};

    // ---- the enrolment's status: each enrolment of the year opened from the list (Enter)
    all << HandCase{
        "TfrmStatusMatricula",
        [this](db::Database& db) {
            plainSchool(year());
            secondStudent(year());
            // Fills both parents with their phones, so the parents label of row 0 has every part
            // set.
            db.exec(
                "update cadcliente set pai = 'JOSÉ SOUZA', telpai = '(81)97777-1111', mae = 'MARIA SOUZA', "
                "telmae = '(81)98888-7777' where codcli = :c",
                {{"c", kStudent}});
            db.exec("update cadmatricula set dtmatricula = '2024-01-10' where codmatricula = :m", {{"m", kEnrolment}});
            // Clears the second enrolment's status and shift. The status group is expected to have
            // no choice checked, which reads as empty text.
            db.exec("update cadmatricula set status = null, turno = null where codmatricula = :m", {{"m", kSecond}});
        },
        [](const auto& arriving, const auto& arrived) {
            auto w = OpenWindow<students::TfrmStatusMatricula>();
            for (const auto& [codmatricula, row] :
                 {std::pair{kEnrolment, 0}, std::pair{kSecond, 1}, std::pair{kEnrolment, 0}}) {
                ASSERT_NO_FATAL_FAILURE(ClickTab(w->pages(), QStringLiteral("Listagem")));
                ASSERT_NO_FATAL_FAILURE(ClickListed(w->view(), "codmatricula", codmatricula));
                arriving();
                PressKey(w.get(), Qt::Key_Return);
                // An enabled Edit button is taken as the sign that Enter opened the chosen
                // enrolment.
                ASSERT_TRUE(w->btnEditar()->isEnabled()) << "the enrolment was not opened";
                arrived(w.get(), row);
            }
            PressKey(w.get(), Qt::Key_Escape);
        },
        [] {
            // The school year is formatted once and used in both rows' enrolment labels.
            const QString y = QString::number(year());
            // The second row's labels keep their captions with empty values, for example "Pai:
            // Fone: ". Its enrolment label still expects Turno: Matutino even though the store
            // nulled that enrolment's shift.
            return QList<QMap<QString, QString>>{
                {{"rgStatus", "Cursando"},
                 {"lblAluno", QStringLiteral("Cód. Aluno: %1\nAluno: ANA SOUZA").arg(kStudent)},
                 {"lblResponsaveis", "Pai: JOSÉ SOUZA   Fone: (81)97777-1111\nMãe: MARIA SOUZA   Fone: (81)98888-7777"},
                 {"lblMatricula", QStringLiteral("Cód. Matrícula: %1\nTurma: 5 ANO A\nTurno: Matutino\nData Matrícula: "
                                                 "10/01/2024\nAno Letivo: %2")
                                      .arg(kEnrolment)
                                      .arg(y)}},
                {{"rgStatus", ""},
                 {"lblAluno", QStringLiteral("Cód. Aluno: %1\nAluno: BRUNO LIMA").arg(kSecond)},
                 {"lblResponsaveis", "Pai:    Fone: \nMãe:    Fone: "},
                 {"lblMatricula", QStringLiteral("Cód. Matrícula: %1\nTurma: 5 ANO A\nTurno: Matutino\nData Matrícula: "
                                                 "\nAno Letivo: %2")
                                      .arg(kSecond)
                                      .arg(y)}}};
        },
        {"cadmatricula", "cadcliente"}};

    // ---- the curriculum: each class of the year's list opened (double click) on its week
    all << HandCase{
        "TfrmCadCurricular",
        [this](db::Database& db) {
            plainSchool(year());
            // Gives the class series kRow, so lblSerie shows that code.
            db.exec("update cadturmas set serie = :p where codturmas = :t", {{"p", kRow}, {"t", kClass}});
            // The second class has only its code and year, so every label except its code is
            // expected empty.
            db.exec("insert into cadturmas (codturmas, codperiodoletivo) values (:t, :a)",
                    {{"t", kClass + 1}, {"a", year()}});
        },
        [](const auto& arriving, const auto& arrived) {
            auto w = OpenWindow<students::TfrmCadCurricular>();
            // Takes the first tab widget under the window. Its "Listagem" tab holds the class
            // list.
            auto* tabs = w->findChild<QTabWidget*>();
            for (const auto& [codturmas, row] :
                 {std::pair{kClass, 0}, std::pair{kClass + 1, 1}, std::pair{kClass, 0}}) {
                ASSERT_NO_FATAL_FAILURE(ClickTab(tabs, QStringLiteral("Listagem")));
                ASSERT_NO_FATAL_FAILURE(ClickListed(w->classList(), "codturmas", codturmas));
                arriving();
                // The curriculum opens a class by a double click, not by Enter. The click lands at
                // the centre of the row just chosen, after the capture is rearmed.
                QTest::mouseDClick(w->classList()->viewport(), Qt::LeftButton, {},
                                   w->classList()->visualRect(w->classList()->currentIndex()).center());
                arrived(w.get(), row);
            }
            PressKey(w.get(), Qt::Key_Escape);
        },
        [] {
            return QList<QMap<QString, QString>>{
                {{"lblCodigo", QString::number(kClass)},
                 {"lblTurma", "5 ANO A"},
                 {"lblTurno", "Matutino"},
                 {"lblSerie", QString::number(kRow)}},
                {{"lblCodigo", QString::number(kClass + 1)}, {"lblTurma", ""}, {"lblTurno", ""}, {"lblSerie", ""}}};
        },
        {"cadturmas"}};

    // The run checks each case in this order after clearing the case tables and running the case's
    // store.
    return all;
}

}  // namespace tessaly::test

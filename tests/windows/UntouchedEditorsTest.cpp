// The windows that fill their boxes from a stored row by hand and write it back: each one opened as a
// user opens it, the stored row reached with clicks and keys and left with nothing edited by every way
// out the window offers: its save, its close, Esc and the window system's close (Alt+F4, the title
// bar's button). Every column of the rows it edits must come back byte for byte, and every other table
// unchanged, but for what a save itself derives, stamps or defaults (the declared changes below).
#include "UntouchedEditors.h"

#include "communication/TfrmAgendamento.h"
#include "core/Clock.h"
#include "payables/TfrmEdicaoContPagar.h"
#include "payables/staff/TfrmBaixaVales.h"
#include "payables/staff/TfrmFolhaPgto.h"
#include "receivables/TfrmEdicaoMensalidades.h"
#include "receivables/TfrmManutencaoTitulos.h"
#include "students/TfrmCadastroClientes.h"
#include "students/enrolment/TfrmDocumentos.h"
#include "students/enrolment/TfrmMatricula.h"
#include "students/enrolment/TfrmStatusMatricula.h"
#include "transcripts/TfrmEmissaDeclaracao.h"
#include "transcripts/TfrmEmissaoDiploma.h"

#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace tessaly;
using test::EditorCase;
using test::Stored;
using test::kStudent;
using test::kClass;
using test::kEnrolment;
using test::kEmployee;
using test::kSupplier;
using test::kRow;
using test::UntouchedEditors;

namespace {

// What a way out may change although nobody edited anything: only what the window's rules ask a save
// to derive, stamp or default. `way` is "window: way out"; `what` is "table.column", or a table the save
// adds rows to.
struct DeclaredChange {
    const char* way;
    const char* what;
    const char* rule;
};
// Several entries may share one way out: "TfrmBaixaVales: Quitar" has five, so declaredFor returns
// five names for it. "TfrmMatricula: Salvar" has two.
const DeclaredChange kDeclared[] = {
    {"TfrmMatricula: Salvar", "cadmatricula.numchamada",
     "every save of an enrolment gives the student a roll-call number (in the regular period the whole "
     "class is numbered again by name)"},
    {"TfrmMatricula: Salvar", "cadmatricula.vltotal",
     "the total of the instalments without discount is the monthly fee times the number of instalments"},
    {"TfrmManutencaoTitulos: Alterar Data da Quitação", "log_sistema",
     "every correction of a title is written to the audit log, with the date it had"},
    {"TfrmBaixaVales: Quitar", "vale.dtpagamento", "settling a voucher stamps the day it was settled"},
    {"TfrmBaixaVales: Quitar", "vale.quitado", "settling a voucher marks it settled"},
    {"TfrmBaixaVales: Quitar", "vale.codusurbaixa", "settling a voucher stamps who settled it"},
    {"TfrmBaixaVales: Quitar", "vale.nomeusurbaixa", "settling a voucher stamps who settled it"},
    {"TfrmBaixaVales: Quitar", "contasreceber", "the repayment of a settled voucher is a received title of the cash desk"},
};

// Matching is exact and whole-string, so "TfrmBaixaVales: Quitar, não" matches nothing and gets an
// empty list. An unknown way out likewise returns empty, so none of its columns or tables are
// exempt.
QStringList declaredFor(const QString& way) {
    QStringList out;
    for (const DeclaredChange& d : kDeclared)
        if (way == QString::fromUtf8(d.way)) out << QString::fromUtf8(d.what);
    return out;
}

}  // namespace

// Each EditorCase carries a window label, the tables it edits, a store step and a reach step. The
// reach step opens the window, gets to the stored row and calls `out` with the window at the point
// where the way out must act. It then tidies up whatever the way out left open. Last come the ways
// out and, optionally, the stored kinds to try.
QList<EditorCase> UntouchedEditors::officeCases() {
    using students::TfrmMatricula;
    QList<EditorCase> all;

    // ---- the enrolment, its side windows and the student registry's side panels
    all << EditorCase{
        "TfrmMatricula: dados do aluno",
        {"cadcliente"},
        [this](db::Database& db, Stored kind) {
            // Each case here starts its store step with plainSchool. The test has just emptied the
            // case tables, so the school is rebuilt before the unusual row is written into it.
            plainSchool(enrolmentYear());
            // The key columns come from student(kind). StoreUnusualRow receives the same `kind`
            // for the rest of the row.
            test::StoreUnusualRow(db, "cadcliente", kind, student(kind));
        },
        [this](const auto& out) {
            // The student panel opens from the enrolment: editEnrolment first, then
            // btnEditarAluno. `out` acts on that panel, and cancelAndLeave closes what remains.
            auto w = test::OpenWindow<TfrmMatricula>();
            ASSERT_NO_FATAL_FAILURE(editEnrolment(*w));
            ASSERT_NO_FATAL_FAILURE(test::Click(w->btnEditarAluno()));
            out(w.get());
            cancelAndLeave(*w);
        },
        {test::ClickOn("SALVAR DADOS DO ALUNO", "btnSalvarAluno"),
         test::ClickOn("CANCELAR ALTERAÇÕES", "btnCancelarAluno"), test::EscKey(), test::WindowSystemClose()}};
    // With the label "TfrmMatricula", a registry way named "Salvar" builds the name
    // "TfrmMatricula: Salvar". That name picks up the declared numchamada and vltotal exemptions.
    all << EditorCase{
        "TfrmMatricula",
        {"cadcliente", "cadmatricula"},
        [this](db::Database& db, Stored kind) {
            plainSchool(enrolmentYear());
            // In the regular enrolment period: no payer is registered.
            db.exec("update cadparametos set dataultmatricula = '2999-12-31'");
            test::StoreUnusualRow(db, "cadcliente", kind, student(kind));
            // The enrolment points at kStudent and kClass in enrolmentYear(), the same year given
            // to plainSchool above.
            test::StoreUnusualRow(db, "cadmatricula", kind,
                                  {{"codmatricula", kEnrolment},
                                   {"codcli", kStudent},
                                   {"codturma", kClass},
                                   {"periodoletivo", enrolmentYear()}});
        },
        [this](const auto& out) {
            auto w = test::OpenWindow<TfrmMatricula>();
            ASSERT_NO_FATAL_FAILURE(editEnrolment(*w));
            out(w.get());
            cancelAndLeave(*w);
        },
        registryWays()};
    // TfrmDocumentos has no entry point of its own. It opens modally from the enrolment's "Dados
    // da Matrícula" tab when the pending-documents group is set to "Sim".
    all << EditorCase{
        "TfrmDocumentos",
        {"documentos"},
        [this](db::Database& db, Stored kind) {
            plainSchool(enrolmentYear());
            test::StoreUnusualRow(db, "documentos", kind,
                                  {{"CodDocumento", kRow},
                                   {"CodCli", kStudent},
                                   {"CodMatricula", kEnrolment},
                                   {"AnoLetivo", enrolmentYear()}});
        },
        [this](const auto& out) {
            auto w = test::OpenWindow<TfrmMatricula>();
            ASSERT_NO_FATAL_FAILURE(editEnrolment(*w));
            ASSERT_NO_FATAL_FAILURE(test::ClickTab(w->PageControl2(), QStringLiteral("Dados da Matrícula")));
            // The handler is registered before the click, because the click itself brings up the
            // modal window.
            test::ModalKeys modal;
            bool shown = false;
            modal.window<students::TfrmDocumentos>([&](students::TfrmDocumentos* d) {
                shown = true;
                out(d);
                // ForceClose runs after the way out, so the modal window ends even when that way
                // leaves it open, and control returns to the click.
                test::ForceClose(d);
            });
            // The loop keeps the last radio button whose text is exactly "Sim".
            QRadioButton* yes = nullptr;
            for (QRadioButton* r : w->rgDocPendente()->findChildren<QRadioButton*>())
                if (r->text() == QLatin1String("Sim")) yes = r;
            ASSERT_NO_FATAL_FAILURE(test::Click(yes));
            modal.expectDone();
            // `shown` proves the handler ran, that is, that the documents window really appeared
            // for the way out to act on.
            EXPECT_TRUE(shown);
            cancelAndLeave(*w);
        },
        {test::ClickOn("Sair [ESC]", "btnSair"), test::EscKey(), test::WindowSystemClose()}};
    // Unlike the enrolment cases, this one stores its row in year() with status "Cursando".
    all << EditorCase{
        "TfrmStatusMatricula",
        {"cadmatricula"},
        [this](db::Database& db, Stored kind) {
            plainSchool(year());
            test::StoreUnusualRow(db, "cadmatricula", kind,
                                  {{"codmatricula", kEnrolment},
                                   {"codcli", kStudent},
                                   {"codturma", kClass},
                                   {"periodoletivo", year()},
                                   {"status", "Cursando"}});
        },
        [](const auto& out) {
            auto w = test::OpenWindow<students::TfrmStatusMatricula>();
            ASSERT_NO_FATAL_FAILURE(test::OpenRow(w.get(), w->view()));
            // btnEditar becoming enabled is the sign that OpenRow loaded the enrolment. F2 then
            // enters editing, and an enabled btnSalvar confirms it.
            ASSERT_TRUE(w->btnEditar()->isEnabled()) << "the enrolment was not opened";
            test::PressKey(w.get(), Qt::Key_F2);
            ASSERT_TRUE(w->btnSalvar()->isEnabled());
            out(w.get());
            // The way out may already have closed or left the editor. F6 cancels only if saving is
            // still possible, and Esc then closes the window if it is still shown.
            if (w->isVisible() && w->btnSalvar()->isEnabled()) test::PressKey(w.get(), Qt::Key_F6);
            if (w->isVisible()) test::PressKey(w.get(), Qt::Key_Escape);
            EXPECT_FALSE(w->isVisible());
        },
        {{"Salvar [F5]", [](QWidget* w) { test::PressKey(w, Qt::Key_F5); }},
         {"Cancelar [F6]", [](QWidget* w) { test::PressKey(w, Qt::Key_F6); }},
         test::EscKey(),
         test::WindowSystemClose()}};
    // The occurrence is edited inside the student registry, on its "Ocorrencias" tab, through the
    // grid named DBGrid2.
    all << EditorCase{
        "TfrmCadastroClientes: ocorrência",
        {"ocorrencias"},
        [this](db::Database& db, Stored kind) {
            plainSchool(year());
            test::StoreUnusualRow(db, "ocorrencias", kind, {{"CodOcor", kRow}, {"CodCli", kStudent}});
        },
        [this](const auto& out) {
            auto w = test::OpenWindow<students::TfrmCadastroClientes>();
            ASSERT_NO_FATAL_FAILURE(showStudent(*w));
            ASSERT_NO_FATAL_FAILURE(test::ClickTab(w->tabs(), QStringLiteral("Ocorrencias")));
            auto* grid = w->findChild<QTableView*>(QStringLiteral("DBGrid2"));
            ASSERT_NO_FATAL_FAILURE(test::OpenRow(w.get(), grid));
            auto* save = w->findChild<QPushButton*>(QStringLiteral("btnSalOcorr"));
            // An enabled btnSalOcorr is the only sign checked that the occurrence row was opened
            // for editing.
            ASSERT_TRUE(save->isEnabled()) << "the occurrence was not opened";
            out(w.get());
            if (w->isVisible() && save->isEnabled())
                ASSERT_NO_FATAL_FAILURE(test::Click(w->findChild<QPushButton*>(QStringLiteral("btnCancelOcorr"))));
            cancelAndLeave(*w);
        },
        {test::ClickOn("Salvar", "btnSalOcorr"), test::ClickOn("Cancelar", "btnCancelOcorr"), test::EscKey(),
         test::WindowSystemClose()}};
    // Only the three kinds listed at the end are run for the photo. The picture column is set
    // explicitly for each of them.
    all << EditorCase{
        "TfrmCadastroClientes: foto",
        {"cadfotoarquivo"},
        [this](db::Database& db, Stored kind) {
            plainSchool(year());
            db::Row fixed{{"codcli", kStudent}};
            // A QVariant built from a QMetaType alone is a null byte array. QByteArray("") is
            // empty but not null, so the two kinds store different values for "foto".
            if (kind == Stored::NullOrEmpty)
                fixed.insert("foto", QVariant(QMetaType(QMetaType::QByteArray)));
            else if (kind == Stored::EmptyTexts)
                fixed.insert("foto", QByteArray(""));
            else
                fixed.insert("foto", test::JpegPicture());
            test::StoreUnusualRow(db, "cadfotoarquivo", kind, fixed);
        },
        [this](const auto& out) {
            auto w = test::OpenWindow<students::TfrmCadastroClientes>();
            ASSERT_NO_FATAL_FAILURE(showStudent(*w));
            // F2 puts the registry into editing, and isEditing confirms it before the way out
            // runs.
            test::PressKey(w.get(), Qt::Key_F2);
            ASSERT_TRUE(w->isEditing());
            out(w.get());
            cancelAndLeave(*w);
        },
        registryWays("Salvar [F5]"),
        {Stored::FullText, Stored::NullOrEmpty, Stored::EmptyTexts}};

    // ---- scheduling
    all << EditorCase{
        "TfrmAgendamento",
        {"cadagenda"},
        [this](db::Database& db, Stored kind) {
            plainSchool(year());
            // The appointment is keyed by kRow, with dtservico set to Clock::today().
            test::StoreUnusualRow(db, "cadagenda", kind, {{"codagenda", kRow}, {"dtservico", Clock::today()}});
        },
        [](const auto& out) {
            auto w = test::OpenWindow<communication::TfrmAgendamento>();
            ASSERT_NO_FATAL_FAILURE(test::ClickTab(w->pages(), QStringLiteral("Listagem")));
            ASSERT_NO_FATAL_FAILURE(test::OpenRow(w.get(), w->listView()));
            // current() equal to kRow shows that the listing opened the stored appointment and not
            // some other one. Only then is btnEditar clicked.
            ASSERT_EQ(w->current(), kRow) << "the appointment was not opened";
            ASSERT_NO_FATAL_FAILURE(test::Click(w->findChild<QPushButton*>(QStringLiteral("btnEditar"))));
            out(w.get());
            // If the way out closed the window, nothing remains to cancel or leave.
            if (!w->isVisible()) return;
            if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("btnCancelar")); cancel->isEnabled())
                ASSERT_NO_FATAL_FAILURE(test::Click(cancel));
            ASSERT_NO_FATAL_FAILURE(test::Click(w->findChild<QPushButton*>(QStringLiteral("btnSair"))));
            EXPECT_FALSE(w->isVisible());
        },
        // "Sair" is offered once the appointment is saved or cancelled.
        {test::ClickOn("Salvar", "btnSalvar"), test::ClickOn("Cancelar", "btnCancelar"), test::EscKey(),
         test::WindowSystemClose()}};

    // ---- title maintenance
    all << EditorCase{
        "TfrmManutencaoTitulos",
        {"contasreceber"},
        [this](db::Database& db, Stored kind) {
            plainSchool(year());
            // The title's dtquitacao is 15 March 2024. The "Alterar Data da Quitação" way below
            // answers with that same date.
            test::StoreUnusualRow(db, "contasreceber", kind,
                                  {{"codrec", kRow}, {"codcli", kStudent}, {"dtquitacao", QDate(2024, 3, 15)}});
        },
        [](const auto& out) {
            // The way out acts on the maintenance window with the title only selected by ClickRow.
            // btnSair is clicked afterwards if the window is still shown.
            auto w = test::OpenWindow<receivables::TfrmManutencaoTitulos>();
            ASSERT_NO_FATAL_FAILURE(test::ClickRow(w->receivableGrid()));
            out(w.get());
            if (w->isVisible()) ASSERT_NO_FATAL_FAILURE(test::Click(w->findChild<QPushButton*>(QStringLiteral("btnSair"))));
        },
        {{"Alterar Data da Quitação",
          [this](QWidget* w) {
              // The confirmation and the date are scripted before the menu command, since the
              // command asks for both while it runs. "15/03/2024" is the stored 2024-03-15 in
              // day/month/year form, so the title's date stays as it was.
              dialogs_->answerYes();                // "Deseja alterar a data da baixa desse título?"
              dialogs_->answerInput("15/03/2024");  // the date offered, accepted as it is
              ASSERT_NO_FATAL_FAILURE(test::MenuCommand(w, QStringLiteral("Alterar Data da Quitação")));
              // A pending count of zero shows both scripted answers were consumed, so the date box
              // was really asked for.
              EXPECT_EQ(dialogs_->pending(), 0) << "the date was not asked for";
          }},
         {"Alterar Data da Quitação, cancelada",
          [this](QWidget* w) {
              // The confirmation is accepted and the date box cancelled. This name is not in
              // kDeclared, so no log entry is exempt here.
              dialogs_->answerYes();
              dialogs_->cancelInput();
              ASSERT_NO_FATAL_FAILURE(test::MenuCommand(w, QStringLiteral("Alterar Data da Quitação")));
              EXPECT_EQ(dialogs_->pending(), 0) << "the date was not asked for";
          }},
         test::ClickOn("Sair", "btnSair"), test::EscKey(), test::WindowSystemClose()}};
    all << EditorCase{
        "TfrmEdicaoContPagar",
        {"contaspagar"},
        [this](db::Database& db, Stored kind) {
            plainSchool(year());
            // This payable names a supplier and stores codfunc as a null Int. The payroll case
            // below does the reverse: employee set, supplier null.
            test::StoreUnusualRow(db, "contaspagar", kind,
                                  {{"coddebito", kRow},
                                   {"codfornec", kSupplier},
                                   {"codfunc", QVariant(QMetaType(QMetaType::Int))},
                                   {"dtlancamento", Clock::today()}});
        },
        [](const auto& out) {
            // The payable editor is reached through the title maintenance window. The "Contas a
            // Pagar" tab and a selected row come first, then "Editar Lançamento" opens it modally.
            auto w = test::OpenWindow<receivables::TfrmManutencaoTitulos>();
            ASSERT_NO_FATAL_FAILURE(test::ClickTab(w->tabs(), QStringLiteral("Contas a Pagar")));
            ASSERT_NO_FATAL_FAILURE(test::ClickRow(w->payableGrid()));
            test::ModalKeys modal;
            modal.window<payables::TfrmEdicaoContPagar>([&](payables::TfrmEdicaoContPagar* e) {
                out(e);
                test::ForceClose(e);
            });
            ASSERT_NO_FATAL_FAILURE(test::MenuCommand(w.get(), QStringLiteral("Editar Lançamento")));
            modal.expectDone();
            ASSERT_NO_FATAL_FAILURE(test::Click(w->findChild<QPushButton*>(QStringLiteral("btnSair"))));
        },
        {test::ClickOn("Sair [ESC]", "btnSair"), test::EscKey(), test::WindowSystemClose()}};
    // The label names the modal editor, TfrmEditaMensalidade. The window actually opened is
    // TfrmEdicaoMensalidades, from whose grid the editor is reached.
    all << EditorCase{
        "TfrmEditaMensalidade",
        {"contasreceber"},
        [this](db::Database& db, Stored kind) {
            plainSchool(year());
            // The monthly fee is stored unpaid, with a null dtquitacao, and due Clock::today().
            test::StoreUnusualRow(db, "contasreceber", kind,
                                  {{"codrec", kRow},
                                   {"codcli", kStudent},
                                   {"dtquitacao", QVariant(QMetaType(QMetaType::QDate))},
                                   {"dtvencimento", Clock::today()}});
        },
        [](const auto& out) {
            auto w = test::OpenWindow<receivables::TfrmEdicaoMensalidades>();
            // btnPesquisar runs the search that fills DBGrid1. OpenRow on that grid then opens the
            // modal editor caught by the handler.
            ASSERT_NO_FATAL_FAILURE(test::Click(w->findChild<QPushButton*>(QStringLiteral("btnPesquisar"))));
            test::ModalKeys modal;
            modal.window<receivables::TfrmEditaMensalidade>([&](receivables::TfrmEditaMensalidade* e) {
                out(e);
                test::ForceClose(e);
            });
            ASSERT_NO_FATAL_FAILURE(test::OpenRow(w.get(), w->findChild<QTableView*>(QStringLiteral("DBGrid1"))));
            modal.expectDone();
            ASSERT_NO_FATAL_FAILURE(test::Click(w->findChild<QPushButton*>(QStringLiteral("btnSair"))));
        },
        {test::ClickOn("Sair [ESC]", "btnSair"), test::EscKey(), test::WindowSystemClose()}};

    // ---- vouchers
    all << EditorCase{
        "TfrmBaixaVales",
        {"vale"},
        [this](db::Database& db, Stored kind) {
            plainSchool(year());
            // The voucher is stored unsettled, with quitado "N" and a null dtpagamento, so
            // btnQuitar has something to settle.
            test::StoreUnusualRow(db, "vale", kind,
                                  {{"codvale", kRow},
                                   {"codfunc", kEmployee},
                                   {"dtpagamento", QVariant(QMetaType(QMetaType::QDate))},
                                   {"quitado", "N"}});
        },
        [](const auto& out) {
            auto w = test::OpenWindow<payables::TfrmBaixaVales>();
            ASSERT_NO_FATAL_FAILURE(test::ClickRow(w->listView()));
            out(w.get());
            if (w->isVisible()) ASSERT_NO_FATAL_FAILURE(test::Click(w->findChild<QPushButton*>(QStringLiteral("SpeedButton1"))));
        },
        {{"Quitar",
          [this](QWidget* w) {
              // A yes is scripted before the click, and the success box is expected afterwards.
              // The settlement stamps are covered by the "TfrmBaixaVales: Quitar" entries in
              // kDeclared.
              dialogs_->answerYes();  // "Deseja quitar esse vale?"
              ASSERT_NO_FATAL_FAILURE(test::Click(w->findChild<QPushButton*>(QStringLiteral("btnQuitar"))));
              EXPECT_TRUE(dialogs_->contains(QStringLiteral("Vale quitado com sucesso.")));
          }},
         {"Quitar, não", [](QWidget* w) { test::Click(w->findChild<QPushButton*>(QStringLiteral("btnQuitar"))); }},
         test::ClickOn("Sair", "SpeedButton1"), test::EscKey(), test::WindowSystemClose()}};

    // ---- the panels of the declarations and certificates
    all << EditorCase{
        "TfrmEmissaDeclaracao: painel do aluno",
        {"cadcliente"},
        [this](db::Database& db, Stored kind) {
            plainSchool(year());
            test::StoreUnusualRow(db, "cadcliente", kind, student(kind));
        },
        [](const auto& out) {
            // OpenRow on DBGrid1 opens the student panel inside the declaration window. panelOpen
            // confirms it before the way out.
            auto w = test::OpenWindow<transcripts::TfrmEmissaDeclaracao>();
            auto* grid = w->findChild<QTableView*>(QStringLiteral("DBGrid1"));
            ASSERT_NO_FATAL_FAILURE(test::OpenRow(w.get(), grid));
            ASSERT_TRUE(w->panelOpen()) << "the student panel did not open";
            out(w.get());
            // Cleanup takes two steps: Button1 closes the panel if it is still open, then Esc
            // closes the window if it is still shown.
            if (w->isVisible() && w->panelOpen())
                ASSERT_NO_FATAL_FAILURE(test::Click(w->findChild<QPushButton*>(QStringLiteral("Button1"))));
            if (w->isVisible()) test::PressKey(w.get(), Qt::Key_Escape);
            EXPECT_FALSE(w->isVisible());
        },
        {test::ClickOn("Fechar", "Button1"), test::ClickOn("Sair [ESC]", "btnSair"), test::EscKey(),
         test::WindowSystemClose()}};
    all << EditorCase{
        "TfrmEmissaoDiploma: Editar Aluno",
        {"cadcliente"},
        [this](db::Database& db, Stored kind) {
            plainSchool(year());
            test::StoreUnusualRow(db, "cadcliente", kind, student(kind));
        },
        [](const auto& out) {
            // The student list appears once a year is chosen in dbAnoler and kClass in rbTuram. A
            // selected row plus the "Editar Aluno" menu command then opens the panel.
            auto w = test::OpenWindow<transcripts::TfrmEmissaoDiploma>();
            ASSERT_NO_FATAL_FAILURE(test::ChooseInList(w->findChild<QComboBox*>(QStringLiteral("dbAnoler")), year()));
            ASSERT_NO_FATAL_FAILURE(test::ChooseInList(w->findChild<QComboBox*>(QStringLiteral("rbTuram")), kClass));
            auto* grid = w->findChild<QTableView*>(QStringLiteral("DBGrid1"));
            ASSERT_NO_FATAL_FAILURE(test::ClickRow(grid));
            ASSERT_NO_FATAL_FAILURE(test::MenuCommand(w.get(), QStringLiteral("Editar Aluno")));
            ASSERT_TRUE(w->studentEditOpen()) << "the student panel did not open";
            out(w.get());
            if (w->isVisible() && w->studentEditOpen())
                ASSERT_NO_FATAL_FAILURE(test::Click(w->findChild<QPushButton*>(QStringLiteral("Button1"))));
            if (w->isVisible()) test::PressKey(w.get(), Qt::Key_Escape);
            EXPECT_FALSE(w->isVisible());
        },
        {test::ClickOn("X", "Button1"), test::ClickOn("Sair [ESC]", "btnSair"), test::EscKey(),
         test::WindowSystemClose()}};

    // ---- payroll
    all << EditorCase{
        "TfrmFolhaPgto",
        {"contaspagar"},
        [this](db::Database& db, Stored kind) {
            plainSchool(year());
            // olerite "S" and SalBase are given explicitly, with codfornec a null Int and
            // dtpagamento a null Date.
            test::StoreUnusualRow(db, "contaspagar", kind,
                                  {{"coddebito", kRow},
                                   {"codfunc", kEmployee},
                                   {"codfornec", QVariant(QMetaType(QMetaType::Int))},
                                   {"olerite", "S"},
                                   {"dtpagamento", QVariant(QMetaType(QMetaType::QDate))},
                                   {"dtvencimento", Clock::today()},
                                   {"SalBase", "1500.00"}});
        },
        [this](const auto& out) {
            auto w = test::OpenWindow<payables::TfrmFolhaPgto>();
            // The payslip is found on the "Olerites" tab after btnPesquisa. It is opened from the
            // list, and hasRow confirms it before the registry's Edit button is clicked.
            ASSERT_NO_FATAL_FAILURE(test::ClickTab(w->tabs(), QStringLiteral("Olerites")));
            ASSERT_NO_FATAL_FAILURE(test::Click(w->findChild<QPushButton*>(QStringLiteral("btnPesquisa"))));
            ASSERT_NO_FATAL_FAILURE(test::OpenRow(w.get(), w->listView()));
            ASSERT_TRUE(w->hasRow());
            ASSERT_NO_FATAL_FAILURE(test::Click(w->button(ui::RegistryWindow::Button::Edit)));
            out(w.get());
            cancelAndLeave(*w);
        },
        registryWays()};
    return all;
}

namespace {

// Every way out of every case runs for every stored kind. Each run starts from empty case tables,
// and the rows are compared before and after.
TEST_F(UntouchedEditors, EveryWayOutWithNothingEditedKeepsEveryStoredByte) {
    for (const EditorCase& c : officeCases() + gradeCases()) {
        for (const test::WayOut& way : c.ways) {
            // The name uses the label's text before its first colon. "TfrmMatricula: dados do
            // aluno" with "SALVAR DADOS DO ALUNO" gives "TfrmMatricula: SALVAR DADOS DO ALUNO",
            // which has no declared changes.
            const QString name = c.window.section(QLatin1Char(':'), 0, 0) + QStringLiteral(": ") + way.name;
            const QStringList declared = declaredFor(name);
            QStringList declaredTables;
            // Entries without a dot name whole tables. They are collected so that the checksums
            // below also cover them.
            for (const QString& d : declared)
                if (!d.contains(QLatin1Char('.'))) declaredTables << d;
            for (const Stored kind : c.kinds) {
                SCOPED_TRACE((c.window + QStringLiteral(" / ") + way.name + QStringLiteral(" / ") + test::StoredName(kind))
                                 .toStdString());
                // Wiping every case table makes the stored row the only data the window can find,
                // so a later run cannot see rows left by an earlier one.
                for (const char* table : test::kCaseTables)
                    db().exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
                c.store(db(), kind);
                const auto snapshot = [&] {
                    QMap<QString, QString> rows;
                    for (const QString& table : c.edited) {
                        // "1 = 1" selects every row. The keys are prefixed as "table.column", the
                        // same form kDeclared uses, so ChangedBytes can exempt them.
                        const auto bytes = test::RowBytes(db(), table, QStringLiteral("1 = 1"));
                        for (auto it = bytes.cbegin(); it != bytes.cend(); ++it)
                            rows.insert(table + '.' + it.key(), it.value());
                    }
                    return rows;
                };
                const auto rowsBefore = snapshot();
                const auto sumsBefore = test::TableChecksums(db(), c.edited + declaredTables);

                // A fresh ScriptedDialogs per run keeps answers scripted by one way out from being
                // consumed by the next. Its texts are read before reset destroys it.
                dialogs_ = std::make_unique<ui::ScriptedDialogs>();
                // ASSERT inside the reach or leave lambdas returns only from that lambda.
                // Comparing gtest's recorded part count before and after is how a failure inside
                // them is noticed and reported with the boxes shown.
                const int failures = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
                c.reach(way.leave);
                const QStringList shown = dialogs_->texts();
                dialogs_.reset();
                if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > failures)
                    ADD_FAILURE() << "the way out failed; boxes shown: " << shown.join(QStringLiteral(" | ")).toStdString();

                // Columns named in `declared` are left out of the byte comparison. Any other
                // column whose bytes differ is listed.
                const QStringList changed = test::ChangedBytes(rowsBefore, snapshot(), declared);
                EXPECT_TRUE(changed.isEmpty()) << "rewritten although nobody edited them:\n  "
                                               << changed.join(QStringLiteral("\n  ")).toStdString()
                                               << "\nboxes shown: " << shown.join(QStringLiteral(" | ")).toStdString();
                // The checksums are compared with no exemptions. A declared table is checksummed
                // here too.
                const QStringList others =
                    test::ChangedBytes(sumsBefore, test::TableChecksums(db(), c.edited + declaredTables));
                EXPECT_TRUE(others.isEmpty()) << "other tables changed: " << others.join(QStringLiteral(", ")).toStdString()
                                              << "\nboxes shown: " << shown.join(QStringLiteral(" | ")).toStdString();
            }
        }
    }
}

}  // namespace

// The money windows of the table of windows that fill their boxes by hand: the payroll, the payables'
// and receivables' editors, the booklet, the vouchers, the cash desk.
#include "ShownAsStored.h"

#include "cashdesk/TfrmBaixaComJuros.h"
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "payables/TfrmBaixaContasPagarParcial.h"
#include "payables/TfrmBaixaDeTituloAPagar.h"
#include "payables/TfrmEdicaoContPagar.h"
#include "payables/staff/TfrmFolhaPgto.h"
#include "payables/staff/TfrmInclusaoVale.h"
#include "receivables/TfrmEdicaoMensalidades.h"
#include "receivables/TfrmGeradorCarne.h"
#include "receivables/TfrmManutencaoTitulos.h"
#include "ui/Grid.h"

#include <QPushButton>
#include <QTableView>

namespace tessaly::test {

// Builds the list of hand-checked cases for the money windows and returns them in the order they
// are added. Each case has a name, a lambda that seeds the database, a lambda that drives the
// window, and a lambda that returns one map of expected box texts per row index. Most cases also
// list the tables they touch. The driving lambda calls arriving just before the action that fills
// the boxes, then calls arrived with the window and a row index into the list of expected maps.
QList<HandCase> ShownByHand::moneyWindows() {
    // Cases are appended with operator<< in the order written here, so the returned list keeps
    // that order.
    QList<HandCase> all;

    // ---- the payroll's payslips: the one chosen in the list of the "Olerites" page; its bound boxes
    all << HandCase{
        "TfrmFolhaPgto",
        [this](db::Database& db) {
            // The first payslip is stored FullText and the second NullOrEmpty. Both are marked
            // olerite 'S', have no supplier and no payment date, and fall due today. The driving
            // lambda visits the first, then the second, then the first again.
            plainSchool(year());
            for (const auto& [key, kind] : {std::pair{kRow, Stored::FullText}, std::pair{kSecond, Stored::NullOrEmpty}})
                StoreUnusualRow(db, "contaspagar", kind,
                                {{"coddebito", key},
                                 {"codfunc", kEmployee},
                                 {"codfornec", QVariant(QMetaType(QMetaType::Int))},
                                 {"olerite", "S"},
                                 {"dtpagamento", QVariant(QMetaType(QMetaType::QDate))},
                                 {"dtvencimento", Clock::today()}});
        },
        [](const auto& arriving, const auto& arrived) {
            // The list is only filled after btnPesquisa is clicked on the "Olerites" page, so both
            // steps come before any payslip is chosen.
            auto w = OpenWindow<payables::TfrmFolhaPgto>();
            ASSERT_NO_FATAL_FAILURE(ClickTab(w->tabs(), QStringLiteral("Olerites")));
            ASSERT_NO_FATAL_FAILURE(Click(w->findChild<QPushButton*>(QStringLiteral("btnPesquisa"))));
            // Shows one payslip and checks it against the expected map at the given row index;
            // coddebito picks the line clicked in the list.
            const auto show = [&](int coddebito, int row) {
                // Only clicks back to "Olerites" when another page is current. On the first visit,
                // straight after the search, the list page is already showing.
                if (w->tabs()->currentWidget() != w->listPage())
                    ASSERT_NO_FATAL_FAILURE(ClickTab(w->tabs(), QStringLiteral("Olerites")));
                ASSERT_NO_FATAL_FAILURE(ClickListed(w->listView(), "coddebito", coddebito));
                // arriving runs before Return, so whatever it records happens just before the
                // boxes are filled from the chosen payslip.
                arriving();
                PressKey(w.get(), Qt::Key_Return);
                // Checks that the window holds a row before arrived compares the boxes, so a
                // failed load stops the case here rather than being reported as box mismatches.
                ASSERT_TRUE(w->hasRow());
                arrived(w.get(), row);
            };
            // The order kRow, kSecond, kRow goes back to the first payslip after the emptier one.
            // Row index 0 is used again, so the first payslip's full values are expected a second
            // time.
            show(kRow, 0);
            show(kSecond, 1);
            show(kRow, 0);
            PressKey(w.get(), Qt::Key_Escape);
        },
        [] {
            // Two empty maps, one for each row index 0 and 1, so no box text is given by hand for
            // either payslip.
            return QList<QMap<QString, QString>>{{}, {}};
        },
        {"contaspagar"},
        "contaspagar",
        "coddebito"};

    // ---- the payables' title editor, from the title maintenance's "Contas a Pagar": "Editar Lançamento" on
    // the title chosen in the list. Its bound boxes, and the names its codes find.
    all << HandCase{"TfrmEdicaoContPagar",
                    [this](db::Database& db) {
                        // Adds the account kRow named 'MATERIAL DE LIMPEZA'. Only the first title
                        // below refers to it, so only that one expects a name in desc:edtCodConta.
                        plainSchool(year());
                        db.exec(
                            "replace into cadcontagerencial (codconta, descricao, codgrupoconta, despesa) values (:k, "
                            "'MATERIAL DE LIMPEZA', 1, 'S')",
                            {{"k", kRow}});
                        // A null of type Int, used to store codfunc as null on both titles; each
                        // title carries codfornec = kSupplier instead.
                        const QVariant none(QMetaType(QMetaType::Int));
                        StoreUnusualRow(db, "contaspagar", Stored::FullText,
                                        {{"coddebito", kRow},
                                         {"codfornec", kSupplier},
                                         {"codfunc", none},
                                         {"codconta", kRow},
                                         {"dtlancamento", Clock::today()}});
                        // The second title is stored NullOrEmpty and has no codconta. Its expected
                        // desc:edtCodConta is therefore "", while its supplier name is still
                        // expected.
                        StoreUnusualRow(db, "contaspagar", Stored::NullOrEmpty,
                                        {{"coddebito", kSecond},
                                         {"codfornec", kSupplier},
                                         {"codfunc", none},
                                         {"dtlancamento", Clock::today()}});
                    },
                    [](const auto& arriving, const auto& arrived) {
                        // The editor is reached through the title maintenance window, not opened
                        // on its own; the "Contas a Pagar" tab holds payableGrid.
                        auto w = OpenWindow<receivables::TfrmManutencaoTitulos>();
                        ASSERT_NO_FATAL_FAILURE(ClickTab(w->tabs(), QStringLiteral("Contas a Pagar")));
                        const auto show = [&](int coddebito, int row) {
                            ASSERT_NO_FATAL_FAILURE(ClickListed(w->payableGrid(), "coddebito", coddebito));
                            // The handler for TfrmEdicaoContPagar is registered before the menu
                            // command that brings the editor up. expectDone is called once the
                            // command has returned.
                            ModalKeys modal;
                            modal.window<payables::TfrmEdicaoContPagar>([&](payables::TfrmEdicaoContPagar* e) {
                                arrived(e, row);
                                PressKey(e, Qt::Key_Escape);
                                // ForceClose follows Escape, so the editor is closed whether or
                                // not Escape closed it, and the next visit starts without it.
                                ForceClose(e);
                            });
                            arriving();
                            // arriving has already run at this point, so it comes before "Editar
                            // Lançamento" fills the editor.
                            ASSERT_NO_FATAL_FAILURE(MenuCommand(w.get(), QStringLiteral("Editar Lançamento")));
                            modal.expectDone();
                        };
                        show(kRow, 0);
                        show(kSecond, 1);
                        show(kRow, 0);
                        // btnSair closes the maintenance window after the three visits.
                        ASSERT_NO_FATAL_FAILURE(Click(w->findChild<QPushButton*>(QStringLiteral("btnSair"))));
                    },
                    [] {
                        // Both maps expect the supplier's name, because both titles store
                        // kSupplier. Only row 0 expects an account name, because only it stores
                        // codconta.
                        return QList<QMap<QString, QString>>{
                            {{"desc:edtCodFornec", "PAPELARIA CENTRAL"}, {"desc:edtCodConta", "MATERIAL DE LIMPEZA"}},
                            {{"desc:edtCodFornec", "PAPELARIA CENTRAL"}, {"desc:edtCodConta", ""}}};
                    },
                    {"contaspagar"},
                    "contaspagar",
                    "coddebito",
                    [](QWidget* w) { return &qobject_cast<payables::TfrmEdicaoContPagar*>(w)->binder(); }};

    // ---- the tuition editor, from "Edição de Mensalidades": Enter on the title chosen in the list. A title
    // is listed by its due date: the one without values has its due date.
    all << HandCase{"TfrmEditaMensalidade",
                    [this](db::Database& db) {
                        // The first title is stored NullOrEmpty but given vlliq and VlDescontado
                        // explicitly; the second gets only its keys and due date. Both have a null
                        // dtquitacao.
                        plainSchool(year());
                        // A null of type Date, used to store dtquitacao as null on both titles.
                        const QVariant none(QMetaType(QMetaType::QDate));
                        StoreUnusualRow(db, "contasreceber", Stored::NullOrEmpty,
                                        {{"codrec", kRow},
                                         {"codcli", kStudent},
                                         {"dtquitacao", none},
                                         {"dtvencimento", QDate(year(), 3, 10)},
                                         {"vlliq", "1234.56"},
                                         {"VlDescontado", "1200.05"}});
                        StoreUnusualRow(db, "contasreceber", Stored::NullOrEmpty,
                                        {{"codrec", kSecond},
                                         {"codcli", kStudent},
                                         {"dtquitacao", none},
                                         {"dtvencimento", QDate(year(), 4, 10)}});
                    },
                    [](const auto& arriving, const auto& arrived) {
                        // btnPesquisar fills the grid from which each title is then clicked by
                        // codrec.
                        auto w = OpenWindow<receivables::TfrmEdicaoMensalidades>();
                        ASSERT_NO_FATAL_FAILURE(Click(w->findChild<QPushButton*>(QStringLiteral("btnPesquisar"))));
                        const auto show = [&](int codrec, int row) {
                            ASSERT_NO_FATAL_FAILURE(ClickListed(w->grid(), "codrec", codrec));
                            ModalKeys modal;
                            // As with the payables' editor, the handler for TfrmEditaMensalidade
                            // is set up before Return opens it, and expectDone follows the key.
                            modal.window<receivables::TfrmEditaMensalidade>([&](receivables::TfrmEditaMensalidade* e) {
                                arrived(e, row);
                                PressKey(e, Qt::Key_Escape);
                                ForceClose(e);
                            });
                            arriving();
                            // Return on the list window, after arriving, is the key that opens the
                            // chosen title in the editor.
                            PressKey(w.get(), Qt::Key_Return);
                            modal.expectDone();
                        };
                        show(kRow, 0);
                        show(kSecond, 1);
                        show(kRow, 0);
                        ASSERT_NO_FATAL_FAILURE(Click(w->findChild<QPushButton*>(QStringLiteral("btnSair"))));
                    },
                    [] {
                        // Due dates are expected as dd/MM/yyyy. For a year of 2025, for example,
                        // the first becomes "10/03/2025".
                        const QString march = QDate(year(), 3, 10).toString(QStringLiteral("dd/MM/yyyy"));
                        const QString april = QDate(year(), 4, 10).toString(QStringLiteral("dd/MM/yyyy"));
                        // Amounts are expected with '.' for thousands and ',' for decimals: vlliq
                        // 1234.56 shows as "1.234,56" and 1200.05 as "1.200,05". The second
                        // title's values are expected as "".
                        return QList<QMap<QString, QString>>{{{"lblAluno", "ANA SOUZA"},
                                                              {"edtCodigo", QString::number(kStudent)},
                                                              {"edtValor", "1.234,56"},
                                                              {"edtVencimento", march},
                                                              {"edtVlDescontado", "1.200,05"}},
                                                             {{"lblAluno", "ANA SOUZA"},
                                                              {"edtCodigo", QString::number(kStudent)},
                                                              {"edtValor", ""},
                                                              {"edtVencimento", april},
                                                              {"edtVlDescontado", ""}}};
                    },
                    {"contasreceber"}};

    // ---- the booklet generator: each student's enrolment without a booklet, his code typed and left (Tab). A
    // missing discounted value the window makes 0 when it opens, as its rule says: the second enrolment holds
    // the 0 already.
    all << HandCase{
        "TfrmGeradorCarne",
        [this](db::Database& db) {
            // secondStudent adds the enrolment kSecond visited below; both enrolments get course
            // kRow.
            plainSchool(year());
            secondStudent(year());
            // Course kRow, whose description is expected in lblCurso for both students.
            db.exec("replace into cadprod (codprod, descricao, revenda) values (:p, '5º ANO DO FUNDAMENTAL', 'C')",
                    {{"p", kRow}});
            db.exec(
                "replace into cadcontagerencial (codconta, descricao, codgrupoconta, despesa) values (:k, "
                "'MENSALIDADES', 1, 'N')",
                {{"k", kRow}});
            // Links the class kClass to the account 'MENSALIDADES' created just above.
            db.exec("update cadturmas set codconta = :k where codturmas = :t", {{"k", kRow}, {"t", kClass}});
            // The first enrolment: 1234.50 in 3 installments with a discounted value of 1100.
            // lblTotal is expected as 3 × 1234.50 = 3703.50, shown as "3.703,50".
            db.exec(
                "update cadmatricula set carnegerado = 'N', codcurso = :p, vlmensalidade = 1234.50, "
                "numparcelasmensalidade = 3, VlDescontado = 1100 where codmatricula = :m",
                {{"p", kRow}, {"m", kEnrolment}});
            // The second enrolment has a null value and installment count and a discounted value
            // already 0. It is expected to show "0,00" in edtValorDesconto, as the window's own
            // zeroing would.
            db.exec(
                "update cadmatricula set carnegerado = 'N', codcurso = :p, vlmensalidade = null, "
                "numparcelasmensalidade = null, VlDescontado = 0 where codmatricula = :m",
                {{"p", kRow}, {"m", kSecond}});
        },
        [](const auto& arriving, const auto& arrived) {
            auto w = OpenWindow<receivables::TfrmGeradorCarne>();
            auto* code = w->findChild<QLineEdit*>(QStringLiteral("edtCodAluno"));
            // codcli runs kStudent, kSecond, kStudent, and row picks the expected map, so the
            // first student's values are checked again after the second's.
            for (const auto& [codcli, row] : {std::pair{kStudent, 0}, std::pair{kSecond, 1}, std::pair{kStudent, 0}}) {
                // The click must leave focus in edtCodAluno; the assertion stops the case if it
                // does not, because the keys that follow go to the focused widget.
                QTest::mouseClick(code, Qt::LeftButton);
                ASSERT_TRUE(code->hasFocus());
                // Ctrl+A selects the code left from the previous visit, so the typed code replaces
                // it rather than being appended.
                PressKey(w.get(), Qt::Key_A, Qt::ControlModifier);
                TypeKeys(w.get(), QString::number(codcli));
                arriving();
                // Tab leaves the code box, which is what loads the enrolment; arriving runs just
                // before it.
                PressKey(w.get(), Qt::Key_Tab);
                // A missing enrolment stops the case here with its own message, before any box is
                // compared.
                ASSERT_TRUE(w->loadedEnrolment().has_value()) << "the enrolment was not loaded";
                arrived(w.get(), row);
            }
            PressKey(w.get(), Qt::Key_Escape);
        },
        [] {
            // Due dates are counted from today, so they are computed when the expectations are
            // built.
            const QDate today = Clock::today();
            // Installment 04 is expected with value "0,00" and no due date for 3 installments. The
            // loop below adds installments 01 to 03.
            QMap<QString, QString> first{
                {"edtCodAluno", QString::number(kStudent)},
                {"lblAluno", "ANA SOUZA"},
                {"lblMatricula", QStringLiteral("Matrícula: %1  Turma: 5 ANO A").arg(kEnrolment)},
                {"edtValorMensalidade", "1.234,50"},
                {"edtQtParcelas", "3"},
                {"edtValorDesconto", "1100,00"},
                {"edtCodCurso", QString::number(kRow)},
                {"lblCurso", "5º ANO DO FUNDAMENTAL"},
                {"lblTotal", "3.703,50"},
                {"edtValor04", "0,00"},
                {"edtVencimento04", ""}};
            // For the second student every installment box, the total and the value are expected
            // empty; only the discount shows "0,00".
            QMap<QString, QString> second{
                {"edtCodAluno", QString::number(kSecond)},
                {"lblAluno", "BRUNO LIMA"},
                {"lblMatricula", QStringLiteral("Matrícula: %1  Turma: 5 ANO A").arg(kSecond)},
                {"edtValorMensalidade", ""},
                {"edtQtParcelas", ""},
                {"edtValorDesconto", "0,00"},
                {"edtCodCurso", QString::number(kRow)},
                {"lblCurso", "5º ANO DO FUNDAMENTAL"},
                {"lblTotal", ""},
                {"edtValor04", ""},
                {"edtVencimento04", ""}};
            // k from 1 to 3 gives names edtValor01..03 and edtVencimento01..03. Installment k
            // falls due k − 1 months after today; for example, k = 2 is one month on.
            for (int k = 1; k <= 3; ++k) {
                // arg(k, 2, 10, '0') pads the number to two digits, so 1 becomes "01".
                const QString nn = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
                first.insert(QStringLiteral("edtValor") + nn, "1.234,50");
                first.insert(QStringLiteral("edtVencimento") + nn, today.addMonths(k - 1).toString("dd/MM/yyyy"));
                second.insert(QStringLiteral("edtValor") + nn, "");
                second.insert(QStringLiteral("edtVencimento") + nn, "");
            }
            return QList<QMap<QString, QString>>{first, second};
        },
        {"cadmatricula", "contasreceber"}};

    // ---- the cash desk's tuition titles: a title of every value, ten days past due, and one without a value
    // (due today; three days ago for "Quitar com Juros"), each of its student found by his name typed in the
    // search; the title the list shows first shows in the strip below it, and "Quitar com Juros" on the title
    // clicked shows it in its own window.
    const auto deskTitles = [this](db::Database& db) {
        // Both students are needed, since each cash desk title belongs to a different one.
        plainSchool(year());
        secondStudent(year());
        // The lowest codmoeda of type 'CN' is used as both titles' currency; it is the value
        // TfrmBaixaComJuros expects to show as "CARNÊ".
        const QVariant booklet = db.scalar("select min(codmoeda) from cadmoeda where tipo = 'CN'");
        // Title kRow (3/12, 1234.56) was billed 40 days ago and fell due 10 days ago, so "10" days
        // are expected. Title kSecond (1/12, null value) falls due today, so "0" is expected.
        db.exec(
            "insert into contasreceber (codrec, codcli, parcela, vlliq, dtfaturamento, dtvencimento, moeda, codusur) "
            "values (:a, :c, '3/12', 1234.56, :f, :d, :m, 1), (:b, :c2, '1/12', null, :f, :t, :m, 1)",
            {{"a", kRow},
             {"b", kSecond},
             {"c", kStudent},
             {"c2", kSecond},
             {"f", Clock::today().addDays(-40)},
             {"d", Clock::today().addDays(-10)},
             {"t", Clock::today()},
             {"m", booklet}});
    };
    // The student's name typed over the search's text, the last letter the key that shows his title.
    const auto findTitle = [](cashdesk::TfrmRecebimentoCaixa* desk, const QString& name,
                              const std::function<void()>& arriving) {
        // Works on the Tuition tab's search box. Clicking it and pressing Ctrl+A makes the typed
        // name replace the previous search.
        QLineEdit* search = desk->searchBox(cashdesk::DeskTab::Tuition);
        QTest::mouseClick(search, Qt::LeftButton);
        PressKey(desk, Qt::Key_A, Qt::ControlModifier);
        // Everything but the last letter is typed before arriving. For "ANA SOUZA" that is "ANA
        // SOUZ"; the final "A" follows, so arriving runs just before the key that shows the title.
        TypeKeys(desk, name.chopped(1));
        arriving();
        TypeKeys(desk, name.right(1));
    };
    all << HandCase{"TfrmRecebimentoCaixa",
                    deskTitles,
                    [findTitle](const auto& arriving, const auto& arrived) {
                        auto desk = OpenWindow<cashdesk::TfrmRecebimentoCaixa>();
                        for (const auto& [name, row] :
                             {std::pair{QStringLiteral("ANA SOUZA"), 0}, std::pair{QStringLiteral("BRUNO LIMA"), 1},
                              std::pair{QStringLiteral("ANA SOUZA"), 0}}) {
                            findTitle(desk.get(), name, arriving);
                            // Exactly one Tuition row is required, so the labels suffixed 0 can
                            // only belong to the searched student. On failure the name is printed
                            // with the assertion.
                            ASSERT_EQ(desk->rowCount(cashdesk::DeskTab::Tuition), 1) << name.toStdString();
                            arrived(desk.get(), row);
                        }
                        // Escape closes the cash desk after the three searches.
                        PressKey(desk.get(), Qt::Key_Escape);
                    },
                    [] {
                        // The strip's labels carry the suffix 0 for the first listed title.
                        // lblDias0 is the days past due: "10" for the first title and "0" for the
                        // one due today.
                        return QList<QMap<QString, QString>>{
                            {{"lblAluno0", "ANA SOUZA"},
                             {"lblValor0", "1.234,56"},
                             {"lblDias0", "10"},
                             {"lblVencimento0", Clock::today().addDays(-10).toString("dd/MM/yyyy")}},
                            {{"lblAluno0", "BRUNO LIMA"},
                             {"lblValor0", ""},
                             {"lblDias0", "0"},
                             {"lblVencimento0", Clock::today().toString("dd/MM/yyyy")}}};
                    },
                    {"contasreceber"}};
    all << HandCase{
        "TfrmBaixaComJuros",
        [deskTitles](db::Database& db) {
            // Reuses the cash desk's seed, then moves kSecond's due date to three days ago, so its
            // expected lblDias is "3" instead of "0".
            deskTitles(db);
            db.exec("update contasreceber set dtvencimento = :d where codrec = :b",
                    {{"d", Clock::today().addDays(-3)}, {"b", kSecond}});
        },
        [findTitle](const auto& arriving, const auto& arrived) {
            auto desk = OpenWindow<cashdesk::TfrmRecebimentoCaixa>();
            for (const auto& [name, row] :
                 {std::pair{QStringLiteral("ANA SOUZA"), 0}, std::pair{QStringLiteral("BRUNO LIMA"), 1},
                  std::pair{QStringLiteral("ANA SOUZA"), 0}}) {
                // The search gets a no-op callback; arriving is passed to the menu command
                // instead, so it belongs to "Quitar com Juros" and not to the typed name.
                findTitle(desk.get(), name, [] {});
                // The single listed title is clicked so that "Quitar com Juros" acts on it.
                ASSERT_NO_FATAL_FAILURE(ClickRow(desk->grid(cashdesk::DeskTab::Tuition)));
                ModalKeys modal;
                modal.window<cashdesk::TfrmBaixaComJuros>([&](cashdesk::TfrmBaixaComJuros* w) {
                    arrived(w, row);
                    // btnSair is clicked inside the handler, and ForceClose follows, so the window
                    // is closed before the next search.
                    ASSERT_NO_FATAL_FAILURE(Click(w->findChild<QPushButton*>(QStringLiteral("btnSair"))));
                    ForceClose(w);
                });
                ASSERT_NO_FATAL_FAILURE(MenuCommand(desk.get(), QStringLiteral("Quitar com Juros"), arriving));
                modal.expectDone();
            }
            PressKey(desk.get(), Qt::Key_Escape);
        },
        [] {
            // lblVencimento and lblDataVencimento are both expected to show the due date, and
            // lblMoeda the booklet currency for both titles.
            return QList<QMap<QString, QString>>{
                {{"lblCliente", "ANA SOUZA"},
                 {"lblMoeda", "CARNÊ"},
                 {"lblValor", "1.234,56"},
                 {"lblDias", "10"},
                 {"lblVencimento", Clock::today().addDays(-10).toString("dd/MM/yyyy")},
                 {"lblDataVencimento", Clock::today().addDays(-10).toString("dd/MM/yyyy")}},
                {{"lblCliente", "BRUNO LIMA"},
                 {"lblMoeda", "CARNÊ"},
                 {"lblValor", ""},
                 {"lblDias", "3"},
                 {"lblVencimento", Clock::today().addDays(-3).toString("dd/MM/yyyy")},
                 {"lblDataVencimento", Clock::today().addDays(-3).toString("dd/MM/yyyy")}}};
        },
        {"contasreceber"}};

    // ---- the payables' partial payment: "Baixa Parcial" (Yes to its question) on each title of the list; a
    // title is listed with its account
    all << HandCase{
        "TfrmBaixaContasPagarParcial",
        [this](db::Database& db) {
            // The account created here is stored on both payables below, so lblConta expects its
            // name for both.
            plainSchool(year());
            db.exec(
                "replace into cadcontagerencial (codconta, descricao, codgrupoconta, despesa) values (:k, "
                "'MATERIAL DE LIMPEZA', 1, 'S')",
                {{"k", kRow}});
            // The first payable has a two-line history joined by "\r\n", value 1234.56 and tipo
            // 'F'; the second has no history, value or tipo. Both fall due today and share
            // supplier and account.
            db.exec(
                "insert into contaspagar (coddebito, codfornec, codconta, historico, valor, dtlancamento, "
                "dtvencimento, tipo) values (:a, :f, :k, 'COMPRA DE PAPEL\r\nPARA A SECRETARIA', 1234.56, :d, :d, "
                "'F'), (:b, :f, :k, null, null, :d, :d, null)",
                {{"a", kRow}, {"b", kSecond}, {"f", kSupplier}, {"k", kRow}, {"d", Clock::today()}});
        },
        [](const auto& arriving, const auto& arrived) {
            // The list window is TfrmBaixaDeTituloAPagar; the partial payment window,
            // TfrmBaixaContasPagarParcial, is only reached through its menu command.
            auto w = OpenWindow<payables::TfrmBaixaDeTituloAPagar>();
            // The list is found by its object name DBGrid1, and each payable is then clicked by
            // coddebito.
            auto* view = w->findChild<QTableView*>(QStringLiteral("DBGrid1"));
            for (const auto& [coddebito, row] : {std::pair{kRow, 0}, std::pair{kSecond, 1}, std::pair{kRow, 0}}) {
                ASSERT_NO_FATAL_FAILURE(ClickListed(view, "coddebito", coddebito));
                ModalKeys modal;
                modal.window<payables::TfrmBaixaContasPagarParcial>([&](payables::TfrmBaixaContasPagarParcial* e) {
                    arrived(e, row);
                    PressKey(e, Qt::Key_Escape);
                    ForceClose(e);
                });
                // The case lists "Baixar Parcial?" three times, once for each of the three visits
                // made here.
                ASSERT_NO_FATAL_FAILURE(MenuCommand(w.get(), QStringLiteral("Baixa Parcial"), arriving));
                modal.expectDone();
            }
            PressKey(w.get(), Qt::Key_Escape);
        },
        [] {
            const QString today = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
            // lblHistorico is expected with the "\r\n" kept as stored. Both rows expect the
            // supplier and account names and today's due date.
            return QList<QMap<QString, QString>>{{{"lblFantasia", "PAPELARIA"},
                                                  {"lblFornecedor", "PAPELARIA CENTRAL"},
                                                  {"lblVencimento", today},
                                                  {"lblValor", "1.234,56"},
                                                  {"lblConta", "MATERIAL DE LIMPEZA"},
                                                  {"lblTipo", "F"},
                                                  {"lblHistorico", "COMPRA DE PAPEL\r\nPARA A SECRETARIA"}},
                                                 {{"lblFantasia", "PAPELARIA"},
                                                  {"lblFornecedor", "PAPELARIA CENTRAL"},
                                                  {"lblVencimento", today},
                                                  {"lblValor", ""},
                                                  {"lblConta", "MATERIAL DE LIMPEZA"},
                                                  {"lblTipo", ""},
                                                  {"lblHistorico", ""}}};
        },
        {"contaspagar"},
        {},
        {},
        {},
        {QStringLiteral("Baixar Parcial?"), QStringLiteral("Baixar Parcial?"), QStringLiteral("Baixar Parcial?")}};

    // ---- the vouchers' "Detalhes": each open voucher of the list, double clicked
    all << HandCase{
        "TfrmInclusaoVale",
        [this](db::Database& db) {
            // Two vouchers for employee kEmployee: the first with history, dates and value
            // 1234.56, the second with all of these null.
            plainSchool(year());
            db.exec(
                "insert into vale (codvale, codfunc, historico, dtvale, dtvenc, valor) values "
                "(:a, :f, 'ADIANTAMENTO DE SALÁRIO\r\nDE DEZEMBRO', '2024-12-02', '2024-12-20', 1234.56), "
                "(:b, :f, null, null, null, null)",
                {{"a", kRow}, {"b", kSecond}, {"f", kEmployee}});
        },
        [](const auto& arriving, const auto& arrived) {
            auto w = OpenWindow<payables::TfrmInclusaoVale>();
            for (const auto& [codvale, row] : {std::pair{kRow, 0}, std::pair{kSecond, 1}, std::pair{kRow, 0}}) {
                // The "Listagem" tab is clicked at every visit, so the list is current whatever
                // page the previous double click left showing.
                ASSERT_NO_FATAL_FAILURE(ClickTab(w->tabs(), QStringLiteral("Listagem")));
                ASSERT_NO_FATAL_FAILURE(ClickListed(w->listView(), "codvale", codvale));
                // arriving runs after the voucher is chosen and before the double click that opens
                // its details.
                arriving();
                // The double click goes to the viewport at the centre of the current row's
                // rectangle. visualRect gives viewport coordinates, which is where the view takes
                // mouse events.
                QTest::mouseDClick(w->listView()->viewport(), Qt::LeftButton, {},
                                   w->listView()->visualRect(w->listView()->currentIndex()).center());
                arrived(w.get(), row);
            }
            PressKey(w.get(), Qt::Key_Escape);
        },
        [] {
            // The memo is expected with "\n" only, although the stored history holds "\r\n".
            // Stored dates are expected as dd/MM/yyyy, and the second voucher's boxes as "".
            return QList<QMap<QString, QString>>{{{"lblCodVale", QString::number(kRow)},
                                                  {"edtCodFunc", QString::number(kEmployee)},
                                                  {"desc:edtCodFunc", "CARLOS LIMA"},
                                                  {"memHistorico", "ADIANTAMENTO DE SALÁRIO\nDE DEZEMBRO"},
                                                  {"edtDtVenc", "20/12/2024"},
                                                  {"edtValor", "1.234,56"},
                                                  {"lblDtVale", "02/12/2024"}},
                                                 {{"lblCodVale", QString::number(kSecond)},
                                                  {"edtCodFunc", QString::number(kEmployee)},
                                                  {"desc:edtCodFunc", "CARLOS LIMA"},
                                                  {"memHistorico", ""},
                                                  {"edtDtVenc", ""},
                                                  {"edtValor", ""},
                                                  {"lblDtVale", ""}}};
        },
        {"vale"}};

    // Returns the eight cases in the order they were appended.
    return all;
}

}  // namespace tessaly::test

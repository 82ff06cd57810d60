/*
 * Drives the sales report windows against a database seeded by the fixture, and checks what each
 * grid, total label, chart and printout shows. SetUp adds the students, salespeople, products and
 * orders every test reads. A test may add more rows before it opens a window, because each window
 * already shows data when it is built. A window's search or list button reruns its query with the
 * current field values, while choosing an option alone changes nothing shown. Printouts are read
 * back through a capture sink, which must exist before the print call.
 */
#include "SalesReportsFixture.h"

#include "print/PageReport.h"
#include "print/PrintSink.h"
#include "receivables/reports/TfrmABCClientes.h"
#include "receivables/reports/TfrmABCProdutos.h"
#include "receivables/reports/TfrmRelEstoque.h"
#include "receivables/reports/TfrmRelHistoricoClientes.h"
#include "receivables/reports/TfrmRelacaoComissao.h"
#include "receivables/reports/TfrmRelacaoPrecos.h"
#include "receivables/reports/TfrmRelacaoVendas.h"
#include "receivables/reports/TfrmRelatorioClientesSemMovimentacao.h"
#include "receivables/reports/TfrmRelatorioVendasTipoPagamento.h"
#include "receivables/reports/TfrmResultadoEmpresa.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QChart>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace tessaly;
using namespace tessaly::receivables::reports;

namespace {
// Converts to std::string so EXPECT_EQ compares against a plain literal and prints readable text
// when it fails.
std::string text(const QString& s) { return s.toStdString(); }
}  // namespace

// Three students, two salespeople, four products and five orders around 10/01/2025.
class SalesReportsTest : public test::SalesReportsFixture {
protected:
    void SetUp() override {
        // The base SetUp runs first so the database exists before any row is added.
        SalesReportsFixture::SetUp();
        ana = addStudent("ANA SOUZA");
        bruno = addStudent("BRUNO LIMA");
        joao = addStudent("JOÃO D'ÁVILA");
        carlos = addEmployee("CARLOS VENDEDOR");
        caneta = addProduct("CANETA", "2.50", "S", 10);
        caderno = addProduct("CADERNO", "15.00", "S", 0);
        aula = addProduct("AULA DE REFORÇO", "80.00", "N", 0);
        addCourse("CURSO DE INGLÊS");
        addOrder(ana, QDate(2025, 1, 5), {{caneta, "3", "7,50", 3, "0,75"}, {aula, "1", "80,00", carlos, "8,00"}});
        addOrder(bruno, QDate(2025, 1, 8), {{caneta, "2", "5,00", QVariant()}, {caderno, "1", "15,00", 3, "1,50"}});
        addOrder(ana, QDate(2024, 9, 1), {{caderno, "1", "15,00", 3, "1,50"}});  // before the 90 days
        addOrder(joao, QDate(), {{caneta, "1", "2,50", 3}});                    // not billed
        addOrder(joao, QDate(2025, 1, 10), {{aula, "1", "80,00", carlos, "8,00"}});
    }
    // Looks a grid up by object name; the first grid of every window is DBGrid1.
    QTableView* grid(QWidget& window, const char* name = "DBGrid1") { return window.findChild<QTableView*>(name); }

    qint64 ana = 0, bruno = 0, joao = 0;
    int carlos = 0, caneta = 0, caderno = 0, aula = 0;
    // Records the messages the windows show, so tests can read count(), last() and empty().
    ui::ScriptedDialogs dialogs;
};

TEST_F(SalesReportsTest, SalesPerProductStudentAndSalespersonEachAddUpTheirOwnRows) {
    TfrmRelacaoVendas window;
    // The default start is 90 days before 10/01/2025, the date the fixture treats as today (10 +
    // 31 + 30 + 19 days back gives 12/10/2024). The order of 01/09/2024 therefore falls outside
    // the period.
    EXPECT_EQ(window.firstBox()->text(), "12/10/2024");
    // AULA is 2 × 80,00; CADERNO counts only Bruno's line; CANETA is 3 + 2 units for 7,50 + 5,00.
    EXPECT_EQ(rowsOf(grid(window)),
              "3 | AULA DE REFORÇO | 2,00 | 160,00\n"
              "2 | CADERNO | 1,00 | 15,00\n"
              "1 | CANETA | 5,00 | 12,50\n");
    EXPECT_EQ(rowsOf(grid(window, "DBGrid2")),
              "1 | ANA SOUZA | 87,50\n"
              "2 | BRUNO LIMA | 20,00\n"
              "3 | JOÃO D'ÁVILA | 80,00\n");
    EXPECT_EQ(rowsOf(grid(window, "DBGrid3")),
              "4 | CARLOS VENDEDOR | 160,00\n"
              "3 | JOANA VENDEDORA | 22,50\n");
    // The item without a salesperson counts under products and students, not under salespeople.
    EXPECT_EQ(text(window.totalLabel(SalesBy::Product)->text()), "R$ 187,50");
    EXPECT_EQ(text(window.totalLabel(SalesBy::Student)->text()), "R$ 187,50");
    EXPECT_EQ(text(window.totalLabel(SalesBy::Salesperson)->text()), "R$ 182,50");

    // Rows of the printout sit 5.5 apart below the header at 21.0, and the total follows the last
    // row.
    print::CapturePrintSink capture;
    window.print(SalesBy::Salesperson);
    EXPECT_EQ(text(capture.lastText()),
              "=== página 1 de 1 ===\n"
              "   5.0    5.0 Relatório de Vendas por Funcionário\n"
              "  14.0  155.0 Página 1 de 1\n"
              "  21.0    6.0 Código\n"
              "  21.0   26.0 Funcionário\n"
              "  21.0  156.0 Valor\n"
              "  28.0    6.0 4\n"
              "  28.0   26.0 CARLOS VENDEDOR\n"
              "  28.0  156.0 R$ 160,00\n"
              "  33.5    6.0 3\n"
              "  33.5   26.0 JOANA VENDEDORA\n"
              "  33.5  156.0 R$ 22,50\n"
              "  41.0  105.0 Total:\n"
              "  41.0  145.0 R$ 182,50\n");

    // A start date after every order empties the grid, and the total label drops to R$ 0,00 rather
    // than keeping the previous sum.
    window.firstBox()->setText("11/01/2025");
    ASSERT_TRUE(window.btnPesquisarClick());
    EXPECT_EQ(rowsOf(grid(window)), "");
    EXPECT_EQ(text(window.totalLabel(SalesBy::Product)->text()), "R$ 0,00");
    // An impossible day makes the search return false and show exactly one message.
    window.lastBox()->setText("32/01/2025");
    EXPECT_FALSE(window.btnPesquisarClick());
    EXPECT_EQ(dialogs.count(), 1);
}

TEST_F(SalesReportsTest, CommissionOfBilledItemsPaidOrNot) {
    // The items of carlos are marked paid, yet 8,00 + 8,00 = 16,00 is still listed for him, so
    // paid and unpaid commission both count. Seller 3 adds 0,75 + 1,50.
    db().exec("update pedidoitens set comissaopaga = 'S', dtpagcomissao = '2025-01-09' where codfunc = :f",
              {{"f", carlos}});
    TfrmRelacaoComissao window;
    EXPECT_EQ(rowsOf(grid(window)),
              "4 | CARLOS VENDEDOR | 16,00\n"
              "3 | JOANA VENDEDORA | 2,25\n");
    EXPECT_EQ(text(window.totalLabel()->text()), "R$ 18,25");
    print::CapturePrintSink capture;
    window.btnImprimirClick();
    EXPECT_TRUE(capture.lastText().contains("Relação de Comissão"));
    EXPECT_TRUE(capture.lastText().contains("R$ 18,25"));
}

TEST_F(SalesReportsTest, StockOfResaleProductsAndPriceListsByKind) {
    TfrmRelEstoque stock;
    // Only products flagged "S" are listed, so AULA is absent. The stock value is stock × price:
    // 10 × 2,50 = 25,00.
    EXPECT_EQ(rowsOf(grid(stock)),
              "2 | CADERNO | 0,00 | 15,00 | 0,00\n"
              "1 | CANETA | 10,00 | 2,50 | 25,00\n");
    EXPECT_EQ(text(stock.totalLabel()->text()), "R$ 25,00");
    print::CapturePrintSink capture;
    stock.btnImprimirClick();
    EXPECT_TRUE(capture.lastText().contains("Relação de Estoque"));
    EXPECT_TRUE(capture.lastText().contains("Vl Estoque"));

    TfrmRelacaoPrecos prices;
    // The default price list holds products, services and courses together.
    EXPECT_EQ(rowsOf(grid(prices)),
              "3 | AULA DE REFORÇO | 80,00\n"
              "2 | CADERNO | 15,00\n"
              "1 | CANETA | 2,50\n"
              "4 | CURSO DE INGLÊS | 350,00\n");
    prices.choose(PriceListKind::Services);
    EXPECT_EQ(prices.model()->rowCount(), 4);  // the choice lists on "Listar" only
    ASSERT_TRUE(prices.btnListarClick());
    EXPECT_EQ(rowsOf(grid(prices)), "3 | AULA DE REFORÇO | 80,00\n");
    prices.choose(PriceListKind::Products);
    ASSERT_TRUE(prices.btnListarClick());
    EXPECT_EQ(rowsOf(grid(prices)), "2 | CADERNO | 15,00\n1 | CANETA | 2,50\n");
    prices.btnImprimirClick();
    EXPECT_TRUE(capture.lastText().contains("Impresso em 10/01/2025 às 09:30:00"));
    EXPECT_TRUE(capture.lastText().contains("R$ 15,00"));
}

TEST_F(SalesReportsTest, HistoryFindsANameWithAnApostropheAndItsBilledOrders) {
    TfrmRelHistoricoClientes window;
    // Three students and four billed orders, since João's undated order is left out; 2 + 2 + 1 + 1
    // = 6 items.
    EXPECT_EQ(window.studentsModel()->rowCount(), 3);
    EXPECT_EQ(window.ordersModel()->rowCount(), 4);  // every billed order
    EXPECT_EQ(window.itemsModel()->rowCount(), 6);
    // The apostrophe in the search text still finds the name.
    ASSERT_TRUE(window.searchStudents("JOÃO D'"));
    EXPECT_EQ(rowsOf(grid(window)), "3 | JOÃO D'ÁVILA\n");
    // A lone % finds no one, so it is not read as a wildcard.
    ASSERT_TRUE(window.searchStudents("%"));
    EXPECT_EQ(rowsOf(grid(window)), "");
    ASSERT_TRUE(window.searchStudents("ANA"));
    // Ana's two orders include the one from 01/09/2024, so the history applies no 90-day period.
    ASSERT_TRUE(window.showOrdersOf(0));
    EXPECT_EQ(window.tabs()->currentIndex(), 1);
    const std::string orders = rowsOf(grid(window, "DBGrid2"));
    EXPECT_EQ(std::count(orders.begin(), orders.end(), '\n'), 2);
    EXPECT_NE(orders.find("| 87,50"), std::string::npos);
    // Row 0 of the orders is the 87,50 order, whose two items appear on tab 2.
    ASSERT_TRUE(window.showItemsOf(0));
    EXPECT_EQ(window.tabs()->currentIndex(), 2);
    EXPECT_EQ(rowsOf(grid(window, "DBGrid3")),
              "3 | AULA DE REFORÇO | 1 | 80,00 | 80,00\n"
              "1 | CANETA | 3 | 7,50 | 7,50\n");
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(SalesReportsTest, PaymentMeansOfTitlesBilledInThePeriod) {
    // insert ignore lets the statement pass if these codes already exist.
    db().exec("insert ignore into cadmoeda (codmoeda, moeda, tipo) values (51, 'DINHEIRO ESCOLA', 'D'), "
              "(52, 'CARTÃO ESCOLA', 'C')");
    addBilledTitle("51", "100,00", QDate(2025, 1, 10));
    addBilledTitle("51", "50,00", QDate(2025, 1, 10));
    addBilledTitle("52", "300,00", QDate(2025, 1, 10));
    addBilledTitle("59", "70,00", QDate(2025, 1, 10));  // no such means: counts nowhere
    addBilledTitle("52", "40,00", QDate(2025, 1, 9));
    TfrmRelatorioVendasTipoPagamento window;
    // The second number is the title count, shown with one decimal. The 70,00 on code 59 is
    // missing from the sum of 450,00.
    EXPECT_EQ(rowsOf(grid(window)),
              "52 | CARTÃO ESCOLA | 1,0 | 300,00\n"
              "51 | DINHEIRO ESCOLA | 2,0 | 150,00\n");
    ASSERT_EQ(window.pie()->count(), 2);
    // The slices start with DINHEIRO although the grid lists CARTÃO first: 150 / 450 = 33,33 % and
    // 300 / 450 = 66,67 %.
    EXPECT_EQ(text(window.pie()->slices().at(0)->label()), "33,33 %");
    EXPECT_DOUBLE_EQ(window.pie()->slices().at(0)->value(), 150.0);
    EXPECT_EQ(text(window.pie()->slices().at(1)->label()), "66,67 %");
    EXPECT_EQ(text(window.chart()->title()), "Vendas por Tipo de Pagamento");
    const auto markers = window.chart()->legend()->markers(window.pie());
    ASSERT_EQ(markers.size(), 2);
    // The legend text is the percentage, two spaces, the name and the value.
    EXPECT_EQ(text(markers.at(0)->label()), "33,33 %  DINHEIRO ESCOLA: 150,00");
    window.firstBox()->setText("09/01/2025");
    ASSERT_TRUE(window.btnPesquisarClick());
    // Starting on 09/01 adds the 40,00 title: 300,00 + 40,00 = 340,00 over two titles.
    EXPECT_EQ(rowsOf(grid(window)),
              "52 | CARTÃO ESCOLA | 2,0 | 340,00\n"
              "51 | DINHEIRO ESCOLA | 2,0 | 150,00\n");
}

TEST_F(SalesReportsTest, StudentsWithoutVisitsBeforeTodayInAPeriodOrOlderThanNinetyDays) {
    const qint64 carla = addStudent("CARLA NUNES");
    // The second date is printed as the first service date, 01/03/2023.
    setLastVisit(carla, QDate(2024, 1, 15), QDate(2023, 3, 1));
    setLastVisit(ana, QDate(2024, 9, 1));
    setLastVisit(bruno, QDate(2025, 1, 5));
    setLastVisit(joao, QDate(2025, 1, 10));
    TfrmRelatorioClientesSemMovimentacao window;
    auto names = [&] {
        QStringList list;
        // Fetches every row so that rowCount covers all rows, not only the first batch a lazy
        // model holds.
        window.model()->fetchAll();
        for (int r = 0; r < window.model()->rowCount(); ++r) list << window.model()->value(r, "cliente").toString();
        return text(list.join(", "));
    };
    // The opening list holds students whose last visit is before today, oldest first; João visited
    // today.
    EXPECT_EQ(names(), "CARLA NUNES, ANA SOUZA, BRUNO LIMA");
    EXPECT_FALSE(window.nextButton()->isVisibleTo(&window));
    // With empty date fields the window falls back to 90 days. Bruno's 05/01/2025 is inside
    // 12/10/2024–10/01/2025, so he drops out, while Ana's 01/09/2024 stays.
    ASSERT_TRUE(window.btnPesquisaClick());
    EXPECT_EQ(text(dialogs.last().text),
              "Um dos campos de data não está preenchido, então irei mostrar dos sem movimentação há mais de 90 dias");
    EXPECT_EQ(names(), "CARLA NUNES, ANA SOUZA");
    window.firstBox()->setText("01/01/2024");
    window.lastBox()->setText("31/01/2024");
    ASSERT_TRUE(window.btnPesquisaClick());
    EXPECT_EQ(names(), "CARLA NUNES");
    window.firstBox()->setText("01/01/2024");
    // A period ending today also lists João, whose visit is today, giving four rows.
    window.lastBox()->setText("10/01/2025");
    ASSERT_TRUE(window.btnPesquisaClick());
    // Opening the details of row 0 is what reveals the navigation button.
    window.showDetails(0);
    EXPECT_TRUE(window.nextButton()->isVisibleTo(&window));
    EXPECT_EQ(text(window.detail("cliente")->text()), "CARLA NUNES");
    EXPECT_EQ(text(window.detail("dtultvisita")->text()), "15/01/2024");
    // From CARLA, three steps reach ANA, BRUNO and JOÃO. The fourth step stays on the last row
    // rather than wrapping, so previous() gives BRUNO.
    window.next();
    window.next();
    window.next();
    window.next();
    EXPECT_EQ(text(window.detail("cliente")->text()), "JOÃO D'ÁVILA");
    window.previous();
    EXPECT_EQ(text(window.detail("cliente")->text()), "BRUNO LIMA");

    print::CapturePrintSink capture;
    window.btnImprimirClick();
    const QString dump = capture.lastText();
    // The labels keep their inner padding spaces, so they are matched exactly.
    for (const char* t : {"Relatório de Alunos Sem Movimentações", "Código:", "Primeiro   Serviço:", "01/03/2023",
                          "Último   Serviço:", "15/01/2024", "Telefone  3:", "JOÃO D'ÁVILA"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(t))) << t << "\n" << text(dump);
}

TEST_F(SalesReportsTest, RankingsOfProductsAndStudents) {
    // One order of 500,00 against four orders totalling 300,00.
    const qint64 dani = addStudent("DANIELA");
    const qint64 edu = addStudent("EDUARDO");
    addOrder(dani, QDate(2025, 1, 2), {{caderno, "1", "500,00", 3}});
    for (const char* v : {"100,00", "100,00", "50,00", "50,00"}) addOrder(edu, QDate(2025, 1, 3), {{caneta, "1", v, 3}});

    // Equal quantities rank by code, so the list is the same on every run.
    TfrmABCProdutos products;
    // CANETA has 3 + 2 + 4 = 9 units for 12,50 + 300,00. CADERNO has 1 + 1 units (Ana's old order
    // lies outside the period) for 15,00 + 500,00. CADERNO and AULA tie at 2, and code 2 comes
    // before code 3.
    EXPECT_EQ(rowsOf(grid(products)),
              "1 | CANETA | 9,0 | 312,50\n"
              "2 | CADERNO | 2,0 | 515,00\n"
              "3 | AULA DE REFORÇO | 2,0 | 160,00\n");
    products.byValue()->setChecked(true);
    ASSERT_TRUE(products.btnPesquisaClick());
    EXPECT_EQ(rowsOf(grid(products)),
              "2 | CADERNO | 2,0 | 515,00\n"
              "1 | CANETA | 9,0 | 312,50\n"
              "3 | AULA DE REFORÇO | 2,0 | 160,00\n");

    TfrmABCClientes students;
    auto ranking = [&] {
        QStringList list;
        for (int r = 0; r < students.model()->rowCount(); ++r)
            list << students.model()->value(r, "cliente").toString() + " " +
                        students.model()->value(r, "visitas").toString() + " " +
                        Money::fromVariant(students.model()->value(r, "valor")).format();
        return text(list.join(", "));
    };
    // The default ranks by value: 500,00, 300,00, 87,50, 80,00, 20,00.
    EXPECT_EQ(ranking(), "DANIELA 1 500,00, EDUARDO 4 300,00, ANA SOUZA 1 87,50, JOÃO D'ÁVILA 1 80,00, BRUNO LIMA 1 20,00");
    students.byVisits()->setChecked(true);
    EXPECT_EQ(ranking().substr(0, 7), "DANIELA");  // a new choice ranks on the next search only
    ASSERT_TRUE(students.btnPesquisarClick());
    // Ranked by visits, Eduardo's four orders lead.
    EXPECT_EQ(ranking().substr(0, 16), "EDUARDO 4 300,00");

    print::CapturePrintSink capture;
    students.btnImprimirClick();
    EXPECT_TRUE(capture.lastText().contains("Relatório de ABC de Clientes"));
    EXPECT_TRUE(capture.lastText().contains("EDUARDO"));

    // With a period after every sale the model is empty, yet printing still produces the column
    // headers.
    students.firstBox()->setText("01/02/2025");
    ASSERT_TRUE(students.btnPesquisarClick());
    EXPECT_EQ(students.model()->rowCount(), 0);
    students.btnImprimirClick();
    EXPECT_TRUE(capture.lastText().contains("Cliente"));
}

TEST_F(SalesReportsTest, EachReportRunsTheSameStatementsWhateverItsRowCount) {
    db().exec("insert ignore into cadmoeda (codmoeda, moeda, tipo) values (51, 'DINHEIRO ESCOLA', 'D')");
    addAccount(3, "MATERIAL ESCOLAR");
    // What one search of every report sends to the server.
    auto statements = [&] {
        QList<qint64> counts;
        auto count = [&](const std::function<void()>& work) {
            const qint64 before = statementsSent();
            work();
            counts << statementsSent() - before - 1;
        };
        print::CapturePrintSink capture;
        TfrmResultadoEmpresa result;
        // The start date 01/01/2024 takes in the 09/01/2025 rows seeded later.
        result.firstBox()->setText("01/01/2024");
        count([&] { result.btnPesquisarClick(); });
        TfrmRelatorioVendasTipoPagamento means;
        means.firstBox()->setText("01/01/2024");
        count([&] { means.btnPesquisarClick(); });
        // The window is built inside the counted work, so its opening queries count too.
        count([] { TfrmRelEstoque stock; stock.btnImprimirClick(); });
        count([] { TfrmRelHistoricoClientes history; history.showOrdersOf(0); history.showItemsOf(0); });
        TfrmRelacaoVendas sales;
        count([&] { sales.btnPesquisarClick(); sales.print(SalesBy::Student); });
        TfrmRelacaoComissao commission;
        count([&] { commission.btnPesquisarClick(); commission.btnImprimirClick(); });
        TfrmRelacaoPrecos prices;
        count([&] { prices.btnListarClick(); prices.btnImprimirClick(); });
        TfrmRelatorioClientesSemMovimentacao visits;
        visits.firstBox()->setText("01/01/2000");
        visits.lastBox()->setText("10/01/2025");
        count([&] { visits.btnPesquisaClick(); visits.btnImprimirClick(); });
        TfrmABCProdutos products;
        count([&] { products.btnPesquisaClick(); products.btnImprimirClick(); });
        TfrmABCClientes students;
        count([&] { students.btnPesquisarClick(); students.btnImprimirClick(); });
        return counts;
    };
    const QList<qint64> few = statements();
    // The seq_1_to_60 tables yield the numbers 1 to 60, so each statement adds sixty rows.
    db().exec("insert into cadcliente (cliente, dtultvisita) select concat('ALUNO ', seq), '2024-06-01' from seq_1_to_60");
    db().exec("insert into cadprod (descricao, revenda, punit, qtestoque) select concat('ITEM ', seq), 'S', 1, seq "
              "from seq_1_to_60");
    db().exec("insert into pedido (codcli, dtpedido, dtfatura, vlliquido) select codcli, '2025-01-09', '2025-01-09', 10 "
              "from cadcliente");
    // Items spread over the sixty products and alternate between sellers 3 and 4.
    db().exec("insert into pedidoitens (numped, codprod, codfunc, qt, vlliq, vlcomissao) "
              "select numped, 1 + numped % 60, 3 + numped % 2, 1, 10, 1 from pedido");
    db().exec("insert into cadcontagerencial (codconta, descricao) select 100 + seq, concat('CONTA ', seq) from seq_1_to_60");
    db().exec("insert into contasreceber (codcli, codconta, vlliq, dtfaturamento, dtquitacao, moedaorig) "
              "select codcli, 101 + codcli % 60, 10, '2025-01-09', '2025-01-09', '51' from cadcliente");
    db().exec("insert into contaspagar (codconta, vlpago, dtpagamento) select codconta, 5, '2025-01-09' from cadcontagerencial");
    const QList<qint64> many = statements();
    // Equal lists mean no report sends statements per row, whatever the row count.
    EXPECT_EQ(few, many);
    // Confirms the second run really saw more than sixty orders.
    EXPECT_GT(db().scalar("select count(*) from pedido").toInt(), 60);
}

/*
 * Builds a read-only report card for one student in one class and year. The constructor runs three
 * queries with a shared parameter set: the class's `peso2`, the header data of the student's
 * enrolment, and one row per class discipline joined to the student's grade row. It then fills a
 * nine-column table with grades formatted to two decimals. The points column is computed by
 * `ReportCardPoints` from the four bimester grades and `peso2`. `headerText` lets callers read the
 * header values back by object name.
 */
#include "transcripts/TfrmConsultaBoletim.h"

#include "core/Fixed4.h"
#include "db/Database.h"
#include "transcripts/TranscriptEditing.h"
#include "transcripts/TranscriptGradeFields.h"
#include "ui/Grid.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly::transcripts {

namespace {
// A NULL grade becomes an empty cell rather than a zero; any other value is shown with two decimal
// places.
QString CardGrade(const QVariant& v) { return v.isNull() ? QString() : Fixed4::fromVariant(v).format(2); }
}  // namespace

TfrmConsultaBoletim::TfrmConsultaBoletim(int codcli, int codturma, int year, QWidget* parent) : BaseWindow(parent) {
    setObjectName(QStringLiteral("frmConsultaBoletim"));
    setWindowTitle(QStringLiteral("Consulta de Boletim"));
    resize(1000, 560);
    addTitle(QStringLiteral("Consulta de Boletim"));
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &QDialog::reject);

    db::Database& db = db::Database::main();
    // One parameter set serves all three queries, and each query uses only the names it contains.
    const db::Params params{{QStringLiteral("c"), codcli}, {QStringLiteral("t"), codturma}, {QStringLiteral("ano"), year}};
    const QString peso2 =
        db.scalar(QStringLiteral("select peso2 from cadturmas where codturmas = :t"), params).toString();
    // Takes the first "Cursando" enrolment by call number; with none, the empty row leaves the
    // name and class labels blank.
    const auto student = db.first(QStringLiteral("select c.cliente aluno, t.turma, p.descricao serie from cadmatricula m "
                                                 "join cadcliente c on c.codcli = m.codcli "
                                                 "join cadturmas t on t.codturmas = m.codturma "
                                                 "left join cadprod p on p.codprod = t.serie "
                                                 "where m.codcli = :c and m.codturma = :t and m.periodoletivo = :ano "
                                                 "and m.status = 'Cursando' order by m.numchamada limit 1"),
                                  params)
                             .value_or(db::Row{});
    // One row per discipline of the class with a grade row of the student in that year (the first).
    const QList<db::Row> rows = db.rows(
        QStringLiteral("select cd.disciplina, n.m1, n.m2, n.m3, n.m4, n.recuperacao, n.media, n.situacao "
                       "from disciplinas d join caddisciplina cd on cd.coddisciplina = d.coddisciplina "
                       "join notas n on n.codnota = (select min(x.codnota) from notas x "
                       "join cadmatricula m on m.codmatricula = x.codmatricula and m.codcli = :c and m.status = 'Cursando' "
                       "where x.codturma = :t and x.coddisciplina = d.coddisciplina and x.codcli = :c "
                       "and x.codperiodo = :ano) "
                       "where d.codturma = :t order by cd.ordemboletim, cd.disciplina"),
        params);

    auto* layout = new QVBoxLayout(workArea());
    auto* head = new QGridLayout;
    const struct {
        const char* caption;
        const char* name;
        QString value;
    } header[] = {{"Aluno(a):", "lblAluno", student.value("aluno").toString()},
                  {"Turma..:", "lblTurma", student.value("turma").toString()},
                  {"Período:", "lblPeriodo", QString::number(year)}};
    // Each value label gets an object name (`lblAluno`, `lblTurma`, `lblPeriodo`) so `headerText`
    // can find it; the caption labels get none.
    for (int k = 0; k < 3; ++k) {
        head->addWidget(new QLabel(QString::fromUtf8(header[k].caption), workArea()), k, 0);
        head->addWidget(TranscriptValueLabel(workArea(), QString::fromLatin1(header[k].name), header[k].value), k, 1);
    }
    head->setColumnStretch(1, 1);
    layout->addLayout(head);

    grid_ = new QTableWidget(workArea());
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setColumnCount(9);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Disciplina"), QStringLiteral("1º Bimestre"),
                                      QStringLiteral("2º Bimestre"), QStringLiteral("3º Bimestre"),
                                      QStringLiteral("4º Bimestre"), QStringLiteral("Recuperação"),
                                      QStringLiteral("Média"), QStringLiteral("Situacção"), QStringLiteral("Pontos")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Rows are sized up front from the query result; a discipline with no grade row for the
    // student is absent because of the inner join on `notas`.
    grid_->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const db::Row& row = rows.at(r);
        std::array<Fixed4, 4> m;
        // The four bimester grades are collected separately from their formatted text because
        // `ReportCardPoints` needs the numbers, not the display strings.
        for (int k = 0; k < 4; ++k) m[size_t(k)] = Fixed4::fromVariant(row.value(QStringLiteral("m%1").arg(k + 1)));
        const QString cells[] = {row.value("disciplina").toString(),
                                 CardGrade(row.value("m1")),
                                 CardGrade(row.value("m2")),
                                 CardGrade(row.value("m3")),
                                 CardGrade(row.value("m4")),
                                 CardGrade(row.value("recuperacao")),
                                 CardGrade(row.value("media")),
                                 row.value("situacao").toString(),
                                 ReportCardPoints(m, peso2).format(2)};
        for (int c = 0; c < 9; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Numeric columns are right-aligned; only the discipline name (column 0) and the
            // situation text (column 7) keep the default alignment.
            if (c > 0 && c != 7) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    }
    layout->addWidget(grid_, 1);
}

// Searches the window's children for a label with that object name and returns an empty string
// when there is none.
QString TfrmConsultaBoletim::headerText(const QString& objectName) const {
    const auto* l = findChild<QLabel*>(objectName);
    return l ? l->text() : QString();
}

}  // namespace tessaly::transcripts

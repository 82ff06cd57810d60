/*
 * Employee registry over cadfunc keyed by codfunc, built on RegistryWindow: a name-start search
 * list, the form fields, and the newRowValues and checkRow hooks. The "Tipo" radio group sets the
 * list's where clause (active, inactive or all) and the print button's caption. Printing reruns
 * the list's statement for the current search text and shows StaffListReport. An event filter
 * watches the CPF box: leaving it checks validity and duplicates and enables or disables "Salvar",
 * and checkRow repeats the duplicate check when saving. Deletion is switched off.
 */
#include "payables/staff/TfrmCadastroDeFuncionarios.h"

#include "core/Clock.h"
#include "core/TaxId.h"
#include "core/Text.h"
#include "payables/RegistryParts.h"
#include "print/PrintSink.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/LeaveCheck.h"
#include "ui/ShownValue.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QRegularExpression>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaly::payables {

namespace {
// The two masks are handed to the fields unchanged.
const char* const kStaffPhoneMask = "!\\(99\\)0000-0000;1;_";
const char* const kStaffDateMask = "!99/99/0000;1;_";
// Shown both when leaving the CPF box and when saving.
const char* const kDuplicateCpf = "Este CPF já foi informado anteriormente em um outro cadastro.";

}  // namespace

TfrmCadastroDeFuncionarios::TfrmCadastroDeFuncionarios(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadastroDeFuncionarios"));
    setWindowTitle(QStringLiteral("Cadastro de Funcionários"));
    setTable(QStringLiteral("cadfunc"), QStringLiteral("codfunc"));
    resize(1100, 660);
    // The window opens on the form rather than on the list.
    setStartOnDetails(true);
    // Deleting is never allowed, and its button is hidden to match.
    setDeleteWhen(DeleteWhen::Never);
    button(Button::Delete)->hide();

    // The search matches the start of nome.
    setList({{"codfunc", QStringLiteral("Código")},
             {"nome", QStringLiteral("Nome")},
             {"endereco", QStringLiteral("Endereço")},
             {"bairro", QStringLiteral("Bairro")},
             {"cidade", QStringLiteral("Cidade")},
             {"cep", QStringLiteral("Cep")},
             {"cpf", QStringLiteral("Cpf")},
             {"identidade", QStringLiteral("Identidade")},
             {"ctps", QStringLiteral("CTPS")},
             {"pis", QStringLiteral("PIS")},
             {"titulo", QStringLiteral("Tíitulo de Eleitor")},
             {"reservista", QStringLiteral("Reservista")},
             {"sro", QStringLiteral("SRO")},
             {"dtnascimento", QStringLiteral("Dt. Nascimento"), ui::ColumnFormat::Date},
             {"dtadmissao", QStringLiteral("Dt. Admissão"), ui::ColumnFormat::Date},
             {"dtdemissao", QStringLiteral("Dt. Demissão"), ui::ColumnFormat::Date},
             {"sexo", QStringLiteral("Sexo")},
             {"funcao", QStringLiteral("Função")},
             {"dtcadastro", QStringLiteral("Dt. Cadastro"), ui::ColumnFormat::Date},
             // Read for the printed list only.
             {"tel1", {}, ui::ColumnFormat::Text, {}, true},
             {"tel2", {}, ui::ColumnFormat::Text, {}, true},
             {"tel3", {}, ui::ColumnFormat::Text, {}, true}},
            {QStringLiteral("nome")}, ui::SearchMatch::StartsWith);
    // codfunc after nome keeps employees with the same name in a fixed order.
    listQuery().orderBy = QStringLiteral("nome, codfunc");
    setSearchCaption(QStringLiteral("Digite um nome de funcionário: "));
    searchEdit()->setObjectName(QStringLiteral("edtBuscaFuncionario"));

    // "Tipo:" and the print button beside the search box.
    auto* tipo = new QGroupBox(QStringLiteral("Tipo:"), listPage());
    tipo->setObjectName(QStringLiteral("rgTipo"));
    auto* tipoRow = new QHBoxLayout(tipo);
    rgTipo_ = new QButtonGroup(this);
    const QStringList kinds{QStringLiteral("Ativo"), QStringLiteral("Inativo"), QStringLiteral("Todos")};
    for (int i = 0; i < kinds.size(); ++i) {
        auto* b = new QRadioButton(kinds[i], tipo);
        rgTipo_->addButton(b, i);
        tipoRow->addWidget(b);
    }
    btnImprimir_ = new QPushButton(listPage());
    btnImprimir_->setObjectName(QStringLiteral("btnImprimir"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(tipo);
    bar->addWidget(btnImprimir_);
    bar->addStretch();
    // The bar is placed above the list only when the list page's layout is a QVBoxLayout; with a
    // layout of any other kind it is not added.
    if (auto* box = qobject_cast<QVBoxLayout*>(listPage()->layout())) box->insertLayout(0, bar);
    // The button id, taken from the order of kinds, is cast to Kind and indexes the tables in
    // rgTipoClick, so that order and those tables must agree.
    connect(rgTipo_, &QButtonGroup::idClicked, this, [this](int id) { rgTipoClick(Kind(id)); });
    connect(btnImprimir_, &QPushButton::clicked, this, &TfrmCadastroDeFuncionarios::btnImprimirClick);

    // Read-only: the form never edits the key.
    addField(ui::Field::integer(QStringLiteral("codfunc")).label(QStringLiteral("Código:")).readOnly());
    addField(ui::Field::text(QStringLiteral("nome")).label(QStringLiteral("Nome:")).upper().maxLength(50).required());
    addField(ui::Field::text(QStringLiteral("apelido")).label(QStringLiteral("Apelido:")).upper().maxLength(40));
    addField(ui::Field::text(QStringLiteral("endereco")).label(QStringLiteral("Endereço:")).upper().maxLength(50));
    addField(ui::Field::text(QStringLiteral("bairro")).label(QStringLiteral("Bairro:")).upper().maxLength(30));
    addField(ui::Field::text(QStringLiteral("cidade")).label(QStringLiteral("Cidade:")).upper().maxLength(30));
    addField(ui::Field::text(QStringLiteral("Uf")).label(QStringLiteral("UF")).upper().maxLength(2));
    addField(ui::Field::masked(QStringLiteral("cep"), QStringLiteral("99.999-999")).label(QStringLiteral("Cep:")));
    addField(ui::Field::masked(QStringLiteral("cpf"), QStringLiteral("999.999.999-99"))
                 .label(QStringLiteral("CPF:"))
                 .name(QStringLiteral("edtCpfFuncionario")));
    // Six document columns, each added as upper-case text with its own caption and maximum length.
    const struct {
        const char* column;
        const char* caption;
        int length;
    } documents[] = {{"identidade", "Identidade:", 30}, {"ctps", "CTPS:", 30},       {"pis", "PIS:", 20},
                     {"titulo", "Título Eleitor:", 30}, {"reservista", "Reservista:", 20}, {"sro", "SRO:", 10}};
    for (const auto& d : documents)
        addField(ui::Field::text(QString::fromLatin1(d.column)).label(QString::fromUtf8(d.caption)).upper().maxLength(d.length));
    addField(ui::Field::date(QStringLiteral("dtnascimento")).label(QStringLiteral("Data Nascimento:")).mask(QString::fromLatin1(kStaffDateMask)));
    addField(ui::Field::date(QStringLiteral("dtadmissao")).label(QStringLiteral("Data Admissão:")).mask(QString::fromLatin1(kStaffDateMask)));
    addField(ui::Field::date(QStringLiteral("dtdemissao")).label(QStringLiteral("Data Demissão:")).mask(QString::fromLatin1(kStaffDateMask)));
    // Read-only here; its value comes from newRowValues and checkRow.
    addField(ui::Field::date(QStringLiteral("dtcadastro")).label(QStringLiteral("Data Cadastro:")).readOnly());
    addField(ui::Field::text(QStringLiteral("funcao")).label(QStringLiteral("Função:")).upper().maxLength(50));
    // tel1 to tel3 share one mask and are captioned "Telefone 1:" to "Telefone 3:".
    for (int i = 1; i <= 3; ++i)
        addField(ui::Field::masked(QStringLiteral("tel%1").arg(i), QString::fromLatin1(kStaffPhoneMask))
                     .label(QStringLiteral("Telefone %1:").arg(i)));
    addField(ui::Field::text(QStringLiteral("email")).label(QStringLiteral("E-Mail:")).maxLength(100));
    addField(ui::Field::radio(QStringLiteral("sexo"), {{QStringLiteral("Masculino"), QStringLiteral("M")},
                                                        {QStringLiteral("Feminino"), QStringLiteral("F")}})
                 .label(QStringLiteral("Sexo:")));
    // A new employee starts as active.
    addField(ui::Field::check(QStringLiteral("ativo")).label(QStringLiteral("Ativo")).initial(QStringLiteral("S")));
    addField(ui::Field::check(QStringLiteral("Professor")).label(QStringLiteral("Professor (a)")));

    SpreadFormRows(detailForm(), 2);
    texts().required = QStringLiteral("Por favor, informe o nome do funcionário.");
    // Lets eventFilter see the moment the CPF box is left.
    binder().widget(QStringLiteral("cpf"))->installEventFilter(this);
    FitColumnsOnLoad(listView());
    // Opens with "Ativo" checked and the list limited to ativo = 'S'.
    rgTipo_->button(int(Kind::Active))->setChecked(true);
    rgTipoClick(Kind::Active);
}

// Valid from the constructor on, since one button is always checked there.
TfrmCadastroDeFuncionarios::Kind TfrmCadastroDeFuncionarios::kind() const { return Kind(rgTipo_->checkedId()); }

void TfrmCadastroDeFuncionarios::rgTipoClick(Kind kind) {
    // Checking the button here keeps the radio group in step when the method is called from code.
    rgTipo_->button(int(kind))->setChecked(true);
    static const char* const conditions[] = {"ativo = 'S'", "ativo = 'N'", ""};
    static const char* const captions[] = {"Imprimir Ativos", "Imprimir Inativos", "Imprimir Todos"};
    listQuery().where = QString::fromLatin1(conditions[int(kind)]);
    btnImprimir_->setText(QString::fromLatin1(captions[int(kind)]));
    // Reruns the list with the new where clause.
    refreshList();
}

void TfrmCadastroDeFuncionarios::btnImprimirClick() {
    // Built from the same list query as the screen list, with its kind condition and order, plus
    // the search box text, so the printout holds the rows of the current search.
    const auto statement = listQuery().statement(searchEdit()->text());
    try {
        const auto rows = database().rows(statement.first, statement.second);
        // An empty result still gives a report; StaffListReport prints a message for it.
        print::Preview(StaffListReport(rows));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmCadastroDeFuncionarios::eventFilter(QObject* watched, QEvent* event) {
    // The CPF is checked only while editing and only when the user leaves that box. The event is
    // passed to the base class in every case.
    if (isEditing() && LeftByUser(event) && watched == binder().widget(QStringLiteral("cpf"))) edtCpfFuncionarioExit();
    return ui::RegistryWindow::eventFilter(watched, event);
}

// Counts other employees with the same CPF; codfunc <> :f leaves out the row itself. A new row
// passes an invalid key, which becomes 0, so every matching row with a nonzero codfunc counts.
bool TfrmCadastroDeFuncionarios::CpfInUse(db::Database& db, const QString& cpf, const QVariant& codfunc) {
    return db.scalar(QStringLiteral("select count(*) from cadfunc where cpf = :cpf and codfunc <> :f"),
                     {{QStringLiteral("cpf"), cpf}, {QStringLiteral("f"), codfunc.isValid() ? codfunc.toLongLong() : 0}})
               .toInt() > 0;
}

bool TfrmCadastroDeFuncionarios::edtCpfFuncionarioExit() {
    auto* edit = qobject_cast<QLineEdit*>(binder().widget(QStringLiteral("cpf")));
    const QString text = edit->text();
    if (TypedCharacters(edit).isEmpty()) return true;  // nothing typed: nothing checked, "Salvar" as it was
    // The CPF as it was stored, left alone (or typed back): the save keeps it as it is, whatever it is (a
    // number another employee has too, an older wrong one), so nothing is asked and "Salvar" is offered.
    if (state() == State::Editing && !ui::EditedSinceShown(edit)) {
        button(Button::Save)->setEnabled(true);
        return true;
    }
    // Tracks validity only. The answer to the question is not read, and an invalid CPF does not
    // disable "Salvar".
    bool good = true;
    if (!IsValidCpf(text)) {
        good = false;
        ui::Dialogs::show(ui::DialogKind::Question, QStringLiteral("CPF Inválido. Deseja corrigí-lo?"),
                          ui::Dialogs::attention(), this);
        // Yes puts the focus back; a wrong CPF does not by itself block saving.
    }
    bool duplicate = false;
    try {
        // The row's own key is left out only once the row is stored. On a database error the error
        // is shown, duplicate stays false and "Salvar" stays enabled.
        duplicate = CpfInUse(database(), text, rowStored() ? currentKey() : QVariant());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    if (duplicate) ui::Dialogs::info(QString::fromUtf8(kDuplicateCpf), ui::Dialogs::attention(), this);
    // "Salvar" stays disabled while the CPF is in use elsewhere; checkRow repeats the check when
    // saving.
    button(Button::Save)->setEnabled(!duplicate);
    // The focus goes back only for an invalid CPF; a duplicate leaves it where the user moved it.
    if (!good) ui::TakeFocusBack(edit);
    // True only for a CPF that is both valid and not in use by another employee.
    return good && !duplicate;
}

// Defaults shown on the form of a new employee: today as dtcadastro and a special commission of 0.
void TfrmCadastroDeFuncionarios::newRowValues(db::Row& values) {
    values.insert(QStringLiteral("dtcadastro"), Clock::today());
    values.insert(QStringLiteral("comissaoespecial"), 0);
}

bool TfrmCadastroDeFuncionarios::checkRow(db::Row& values, bool isNew) {
    if (isNew) {
        // The registration date (shown read-only) and the special commission of a new employee.
        values.insert(QStringLiteral("dtcadastro"), Clock::today());
        values.insert(QStringLiteral("comissaoespecial"), 0);
    }
    // An empty or blank ativo is saved as "S".
    if (ui::RowValue(values, QStringLiteral("ativo")).toString().trimmed().isEmpty())
        values.insert(QStringLiteral("ativo"), QStringLiteral("S"));
    // A CPF typed is looked at again at every save; one left as stored is kept as it is.
    if (!isNew && !binder().changed(values, QStringLiteral("cpf"))) return true;
    const QString cpf = ui::RowValue(values, QStringLiteral("cpf")).toString();
    // Only a CPF with at least one digit is checked, so an untouched mask never counts as a
    // duplicate of another blank CPF. A DbError from CpfInUse is not caught here.
    if (cpf.contains(QRegularExpression(QStringLiteral("\\d"))) && CpfInUse(database(), cpf, isNew ? QVariant() : currentKey())) {
        ui::Dialogs::info(QString::fromUtf8(kDuplicateCpf), ui::Dialogs::attention(), this);
        // Puts the focus on the CPF box; returning false stops the save.
        binder().widget(QStringLiteral("cpf"))->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Builds an A4 landscape report. Each page gets a header with the title, a page counter and a
// rule. Each employee gets a band 17 high, with three lines of fields at heights 0, 5 and 10 and a
// thin rule at 16.
print::PageReport StaffListReport(const QList<db::Row>& rows) {
    using print::ReportFont;
    print::PageReport report(QPageSize::A4, QPageLayout::Landscape);
    report.setTitle(QStringLiteral("Relação de Funcionários"));
    report.setPageHeader(14, [](print::Band& b) {
        b.text(0, 0, b.width(), 8, QStringLiteral("Relação de Funcionários"), {14, print::Bold}, Qt::AlignCenter);
        b.pageCounter(b.width() - 50, 0, 50, 8, {9});
        b.line(0, 11, b.width(), 11);
    });
    const auto val = [](const db::Row& r, const char* c) { return r.value(QString::fromLatin1(c)).toString(); };
    const ReportFont label{8, print::Bold};
    const ReportFont value{9};
    for (const db::Row& r : rows) {
        print::Band b = report.band(17);
        b.text(0, 0, 22, 5, QStringLiteral("Nome:"), label);
        b.text(22, 0, 140, 5, val(r, "nome"), value);
        b.text(170, 0, 30, 5, QStringLiteral("Dt. Nascimento:"), label);
        // Formatted as dd/MM/yyyy; a missing or invalid date prints as empty.
        b.text(200, 0, 30, 5, r.value(QStringLiteral("dtnascimento")).toDate().toString(QStringLiteral("dd/MM/yyyy")), value);
        b.text(0, 5, 22, 5, QStringLiteral("Endereço:"), label);
        b.text(22, 5, 100, 5, val(r, "endereco"), value);
        b.text(125, 5, 18, 5, QStringLiteral("Bairro:"), label);
        b.text(143, 5, 50, 5, val(r, "bairro"), value);
        b.text(195, 5, 18, 5, QStringLiteral("Cidade:"), label);
        b.text(213, 5, 60, 5, val(r, "cidade"), value);
        b.text(0, 10, 22, 5, QStringLiteral("CPF:"), label);
        b.text(22, 10, 40, 5, val(r, "cpf"), value);
        b.text(65, 10, 10, 5, QStringLiteral("RG:"), label);
        b.text(75, 10, 45, 5, val(r, "identidade"), value);
        b.text(125, 10, 18, 5, QStringLiteral("Fones:"), label);
        // Only phones that contain a digit are kept, joined by two spaces. With tel2 holding
        // nothing but its mask, tel1 and tel3 print as "tel1  tel3".
        b.text(143, 10, 130, 5,
               QStringList{val(r, "tel1"), val(r, "tel2"), val(r, "tel3")}.filter(QRegularExpression(QStringLiteral("\\d"))).join(QStringLiteral("  ")),
               value);
        b.line(0, 16, b.width(), 16, 0.1);
    }
    // An empty list gets one band with a message, so the report is never blank.
    if (rows.isEmpty()) report.band(8).text(0, 0, 120, 6, QStringLiteral("Nenhum funcionário na lista."));
    return report;
}

}  // namespace tessaly::payables

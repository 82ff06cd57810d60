/*
 * Creates every widget of the student registry, tab by tab, and binds each data box to its column
 * with addField so that the registry's binder loads and saves it. ClientesFormGrid lays the boxes
 * out in label and box column pairs, and names each box "edt" plus its column unless a name is
 * given; the event filters, actions and buttons handled in the window's other files are connected
 * here. Each build method inserts its page at its Tab index, so the constructor must call them in
 * enum order with buildList last. loadColegios fills the school combo box from cadcolegio and
 * keeps the current choice by its key.
 */
#include "students/TfrmCadastroClientes.h"

#include "students/Announcements.h"
#include "students/ListWindowParts.h"
#include "ui/Grid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::students {

// The student registry's widgets, tab by tab in the order of the tabs; what they do lives in the
// window's other files.

namespace {

// Masks in the old edit-mask notation ("0" a required digit, "9" an optional one).
const QString kStudentCpfMask = QStringLiteral("000.000.000-00;1;_");
const QString kStudentCepMask = QStringLiteral("00.000-000;1;_");
const QString kStudentPhoneMask = QStringLiteral("!\\(99\\)00000-0000;1;_");
const QString kBirthDateMask = QStringLiteral("!99/99/0000;1;_");
const QString kImeiHint = QStringLiteral("PARA DESCOBRIR O IMEI DO CELULAR DIGITE:  *#06#");

// The box is created without a parent; adding it to the grid's layout reparents it to the layout's
// widget.
QLineEdit* clientesEdit(const QString& objectName) {
    auto* e = new QLineEdit;
    e->setObjectName(objectName);
    return e;
}

// Labelled boxes laid out in rows of `perRow` pairs; the boxes bound to columns of the student are
// fields of the window (named "edt" + column unless a name is given).
class ClientesFormGrid {
public:
    // The layout is created on host, so host owns it; window_ receives the field bindings.
    ClientesFormGrid(ui::RegistryWindow* window, QWidget* host, int perRow)
        : window_(window), grid_(new QGridLayout(host)), perRow_(perRow) {}
    QGridLayout* layout() const { return grid_; }
    // Creates and places the box with its span, then binds the column as text: upper case unless
    // upper is false, and limited to maxLength characters.
    QLineEdit* text(const QString& column, const QString& label, int maxLength, int span = 1, bool upper = true,
                    const QString& objectName = {}) {
        QLineEdit* e = box(column, label, objectName, span);
        window_->addField(ui::Field::text(column, e).label(label).upper(upper).maxLength(maxLength));
        return e;
    }
    QLineEdit* masked(const QString& column, const QString& label, const QString& mask,
                      const QString& objectName = {}) {
        QLineEdit* e = box(column, label, objectName);
        // A masked box always spans one pair and has no length limit of its own here.
        window_->addField(ui::Field::masked(column, mask, e).label(label));
        return e;
    }
    // Without a mask of its own the box takes the binder's plain date mask.
    QLineEdit* date(const QString& column, const QString& label, const QString& objectName = {},
                    const QString& mask = {}) {
        // Unlike text, a date box always spans one pair; an empty mask is passed through to the
        // field as given.
        QLineEdit* e = clientesEdit(objectName.isEmpty() ? QStringLiteral("edt") + column : objectName);
        add(label, e);
        window_->addField(ui::Field::date(column, e).label(label).mask(mask));
        return e;
    }
    // Each pair takes two grid columns: the label at col*2 and the box at col*2+1. A span covers
    // 2*span-1 columns, so it ends just before where the next label would stand. A pair that would
    // pass perRow starts a new row; for example, with perRow 3 and col 2, a span of 2 wraps to a
    // new row with its label in grid column 0 and its box in columns 1 to 3.
    void add(const QString& label, QWidget* widget, int span = 1) {
        if (col_ + span > perRow_) newRow();
        // An empty label leaves its cell empty, but the box still sits in its own column.
        if (!label.isEmpty()) grid_->addWidget(new QLabel(label), row_, col_ * 2);
        grid_->addWidget(widget, row_, col_ * 2 + 1, 1, span * 2 - 1);
        col_ += span;
    }
    // Takes a full row of perRow*2 columns. It first starts a fresh row if the current one already
    // has boxes, and it always leaves the next row fresh.
    void whole(QWidget* widget) {
        if (col_ > 0) newRow();
        grid_->addWidget(widget, row_, 0, 1, perRow_ * 2);
        newRow();
    }
    void newRow() {
        ++row_;
        col_ = 0;
    }
    // The boxes share the width; the labels keep theirs.
    void finish() {
        // A stretch on the row after the last one gathers spare height below, so the rows stay at
        // the top.
        grid_->setRowStretch(row_ + 1, 1);
        for (int c = 0; c < perRow_; ++c) grid_->setColumnStretch(c * 2 + 1, 1);
    }

private:
    QLineEdit* box(const QString& column, const QString& label, const QString& objectName, int span = 1) {
        QLineEdit* e = clientesEdit(objectName.isEmpty() ? QStringLiteral("edt") + column : objectName);
        add(label, e, span);
        return e;
    }

    ui::RegistryWindow* window_;
    QGridLayout* grid_;
    int perRow_;
    int row_ = 0;
    int col_ = 0;
};

// The IMEI boxes: light yellow, with the hint that tells how to find the number.
void clientesImei(QLineEdit* edit) {
    edit->setToolTip(kImeiHint);
    ui::BaseWindow::paintEdit(edit, QColor(255, 255, 204));
}

// The memo's height is capped at 60 pixels unless asked otherwise.
QPlainTextEdit* clientesMemo(const QString& objectName, int height = 60) {
    auto* m = new QPlainTextEdit;
    m->setObjectName(objectName);
    m->setMaximumHeight(height);
    return m;
}

// The group gets a horizontal layout and no buttons of its own; the group itself is what
// Field::radio is given.
QGroupBox* clientesRadioGroup(const QString& title, const QString& objectName) {
    auto* g = new QGroupBox(title);
    g->setObjectName(objectName);
    new QHBoxLayout(g);
    return g;
}

// Shared by the read-only marital status radios of the mother, the father and the guardian.
const QList<ui::Choice> kParentMaritalStatus{{QStringLiteral("Amasiado"), QStringLiteral("AMASIADO(A)")},
                                             {QStringLiteral("Casado"), QStringLiteral("CASADO(A)")},
                                             {QStringLiteral("Divorciado"), QStringLiteral("DIVOCIADO(A)")},
                                             {QStringLiteral("Solteiro"), QStringLiteral("SOLTEIRO(A)")}};

// Shared grid set-up. The model is made by the caller with the window as its parent.
QTableView* clientesGrid(const QString& objectName, ui::QueryModel* model) {
    auto* view = new QTableView;
    view->setObjectName(objectName);
    ui::SetupGrid(view);
    view->setModel(model);
    return view;
}

}  // namespace

// ---------------------------------------------------------------- layout

void TfrmCadastroClientes::buildDetails() {
    // The toolkit's form stays empty: the boxes go into a grid of our own, beside the photo.
    auto* host = new QWidget;
    auto* outer = new QHBoxLayout(host);
    auto* boxes = new QWidget;
    ClientesFormGrid form(this, boxes, 3);
    outer->addWidget(boxes, 1);
    // Placed first in the detail page with stretch 1; the cast requires that page's layout to be a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(detailPage()->layout())->insertWidget(0, host, 1);

    // The code and the registration date are placed without binding by form.add, then bound
    // read-only by addField; the code is shown with the "00000" picture.
    auto* codigo = clientesEdit(QStringLiteral("edtCodigo"));
    auto* cadastro = clientesEdit(QStringLiteral("edtCadastro"));
    form.add(QStringLiteral("Código:"), codigo);
    form.add(QStringLiteral("Cadastro:"), cadastro);
    addField(ui::Field::integer(QStringLiteral("codcli"), codigo)
                 .label(QStringLiteral("Código:"))
                 .picture("00000")
                 .readOnly());
    addField(ui::Field::date(QStringLiteral("dtcadastro"), cadastro).label(QStringLiteral("Cadastro:")).readOnly());
    // The first row holds only these two pairs.
    form.newRow();

    // These lambdas take the object name second, unlike the grid's own methods, and forward it in
    // the grid's order.
    auto text = [&](const QString& column, const QString& objectName, const QString& label, int maxLength, int span = 1,
                    bool upper = true) { return form.text(column, label, maxLength, span, upper, objectName); };
    auto masked = [&](const QString& column, const QString& objectName, const QString& label, const QString& mask) {
        return form.masked(column, label, mask, objectName);
    };
    auto date = [&](const QString& column, const QString& objectName, const QString& label,
                    const QString& mask = {}) { return form.date(column, label, objectName, mask); };
    // The check boxes are created into this container, laid out in their own grid and placed later
    // as one whole row.
    auto* checks = new QWidget;
    auto check = [&](const QString& column, const QString& objectName, const QString& caption) {
        auto* box = new QCheckBox(caption, checks);
        box->setObjectName(objectName);
        // Every check starts with "N" as its initial value.
        addField(ui::Field::check(column, box).initial(QStringLiteral("N")));
        return box;
    };

    text("rg", "edtRG", QStringLiteral("Registro de Nascimento:"), 20);
    masked("cpf", "edtCpf", QStringLiteral("CPF:"), kStudentCpfMask);
    form.newRow();
    // Spans all three pairs: one label column plus five box columns.
    text("cliente", "edtNome", QStringLiteral("Nome:"), 80, 3);
    text("endereco", "edtEndereco", QStringLiteral("Endereço:"), 50, 2);
    text("bairro", "edtBairro", QStringLiteral("Bairro:"), 30);
    text("cidade", "edtCidade", QStringLiteral("Cidade:"), 30);
    text("uf", "edtUf", QStringLiteral("UF"), 2);
    masked("cep", "edtCep", QStringLiteral("CEP:"), kStudentCepMask);
    masked("tel1", "edtTel1", QStringLiteral("Telefone 1:"), kStudentPhoneMask);
    masked("tel2", "edtTel2", QStringLiteral("Telefone 2:"), kStudentPhoneMask);
    masked("tel3", "edtTel3", QStringLiteral("Telefone 3:"), kStudentPhoneMask);
    date("dtnascimento", "edtDtNascimento", QStringLiteral("Data Nascimento:"), kBirthDateMask);
    text("nacionalidade", "edtNacionalidade", QStringLiteral("Nacionalidade:"), 30);
    text("naturalidade", "edtNaturalidade", QStringLiteral("Naturalidade:"), 30);
    text("EstadoOrigem", "edtEstadoOrigem", QStringLiteral("Estado Origem:"), 30);
    // The e-mail is not forced to upper case (upper is false), and TypeInLowerCase is applied to
    // the box.
    QLineEdit* email = text("email", "edtEmail", QStringLiteral("E-Mail:"), 30, 1, false);
    TypeInLowerCase(email);
    text("nis", "edtNis", QStringLiteral("NIS:"), 15);

    colegio_ = new QComboBox;
    colegio_->setObjectName(QStringLiteral("cbxColegio"));
    form.add(QStringLiteral("Colégio:"), colegio_, 2);
    // The school is bound through custom read and write functions. Read gives the chosen item's
    // codcolegio as a number, or 0 when nothing is chosen or the key is null. Write selects the
    // item whose key matches as text, and selects nothing (index -1) for a null or unknown key.
    addField(ui::Field::custom(
                 QStringLiteral("codcolegio"), colegio_,
                 [this]() -> QVariant {
                     const QVariant key = colegio_->currentIndex() >= 0 ? colegio_->currentData() : QVariant();
                     return key.isValid() && !key.isNull() ? key.toLongLong() : 0;
                 },
                 [this](const QVariant& value) {
                     int index = -1;
                     // Keys are compared as strings, so an integer from the row matches item data
                     // of any numeric type; if keys repeat, the last match wins.
                     for (int i = 0; i < colegio_->count(); ++i)
                         if (!value.isNull() && colegio_->itemData(i).toString() == value.toString()) index = i;
                     colegio_->setCurrentIndex(index);
                 })
                 .label(QStringLiteral("Colégio:")));
    date("dttransferencia", "edtDtTransferencia", QStringLiteral("Transferência:"));

    auto* situacao = clientesRadioGroup(QStringLiteral("Estado Civil dos Pais:"), QStringLiteral("rgpSituacaoCasal"));
    form.whole(situacao);
    // Each status is stored as one letter, and the field starts as "C" (Casado).
    addField(ui::Field::radio(QStringLiteral("situacaocasal"),
                              {{QStringLiteral("Amasiado"), QStringLiteral("A")},
                               {QStringLiteral("Casado"), QStringLiteral("C")},
                               {QStringLiteral("Divorciado"), QStringLiteral("D")},
                               {QStringLiteral("Órfão"), QStringLiteral("O")},
                               {QStringLiteral("Solteiro"), QStringLiteral("S")}},
                              situacao)
                 .initial(QStringLiteral("C")));

    auto* checkGrid = new QGridLayout(checks);
    checkGrid->setContentsMargins(0, 0, 0, 0);
    checkGrid->addWidget(
        check("NescEspeciais", "chkNescEspeciais", QStringLiteral("Necessidades Educacionais Especiais")), 0, 0);
    checkGrid->addWidget(check("bolsista", "chkBolsista", QStringLiteral("Aluno Bolsita")), 0, 1);
    checkGrid->addWidget(check("EducReligiosa", "chkEducReligiosa", QStringLiteral("Opção por Educação Religiosa")), 1,
                         0);
    checkGrid->addWidget(
        check("BolsaFamilia", "chkBolsaFamilia", QStringLiteral("Participa do programa Bolsa Família")), 1, 1);
    checkGrid->addWidget(
        check("PortEnfermidade", "chkPortEnfermidade", QStringLiteral("É portador de alguma enfermidade? ")), 2, 0);
    checkGrid->addWidget(check("TratSaude", "chkTratSaude", QStringLiteral("Faz algum tratamento de saúde?")), 2, 1);
    form.whole(checks);
    text("Enfermidade", "edtEnfermidade", QStringLiteral("Qual Enfermidade:"), 255, 3);
    text("Tratamento", "edtTratamento", QStringLiteral("Qual Tratamento:"), 255, 3);

    auto* motivo = clientesRadioGroup(QStringLiteral("Qual o motivo levou pedir transferência da escola anterior:"),
                                      QStringLiteral("rgpMotivoTransf"));
    form.whole(motivo);
    // Here the stored texts are kept exactly as written, including the trailing spaces of two of
    // them, so any existing data compares equal to them.
    addField(ui::Field::radio(QStringLiteral("MotivoTransf"),
                              {{QStringLiteral("Mudança de endereço"), QStringLiteral("Mudança de endereço")},
                               {QStringLiteral("Repetência"), QStringLiteral("Repetência  ")},
                               {QStringLiteral("Não frequentou"), QStringLiteral("Não frequentou  ")},
                               {QStringLiteral("Indisciplina"), QStringLiteral("Indisciplina")},
                               {QStringLiteral("Outros"), QStringLiteral("Outros")}},
                              motivo));
    form.finish();

    // Photo, its buttons and the enrolment history.
    auto* side = new QWidget;
    // A fixed-width column of 260 pixels holds the photo, its buttons and the enrolment history.
    side->setFixedWidth(260);
    auto* sideLayout = new QVBoxLayout(side);
    auto* photoBox = new QGroupBox(QStringLiteral("Foto do(a) Aluno(a)."));
    auto* photoLayout = new QVBoxLayout(photoBox);
    photo_ = new QLabel;
    photo_->setObjectName(QStringLiteral("imgFoto"));
    // The label's fixed size is what showPhoto scales each image into.
    photo_->setFixedSize(180, 220);
    photo_->setAlignment(Qt::AlignCenter);
    photoLayout->addWidget(photo_, 0, Qt::AlignHCenter);
    auto* photoButtons = new QGridLayout;
    btnFoto_ = new QPushButton(QStringLiteral("Procurar"));
    btnFoto_->setObjectName(QStringLiteral("btnFoto"));
    btnWebCam_ = new QPushButton(QStringLiteral("Web Cam"));
    btnWebCam_->setObjectName(QStringLiteral("btnWebCam"));
    btnMapa_ = new QPushButton(QStringLiteral("Traçar Mapa"));
    // The map button's object name is SpeedButton6, the same as its slot's name.
    btnMapa_->setObjectName(QStringLiteral("SpeedButton6"));
    // setAutoDefault(false) keeps these buttons from becoming the default button when they take
    // focus.
    for (QPushButton* b : {btnFoto_, btnWebCam_, btnMapa_}) b->setAutoDefault(false);
    photoButtons->addWidget(btnFoto_, 0, 0);
    photoButtons->addWidget(btnWebCam_, 0, 1);
    photoButtons->addWidget(btnMapa_, 1, 0, 1, 2);
    photoLayout->addLayout(photoButtons);
    sideLayout->addWidget(photoBox);
    connect(btnFoto_, &QPushButton::clicked, this, &TfrmCadastroClientes::btnFotoClick);
    connect(btnWebCam_, &QPushButton::clicked, this, &TfrmCadastroClientes::btnWebCamClick);
    connect(btnMapa_, &QPushButton::clicked, this, &TfrmCadastroClientes::SpeedButton6Click);

    // Only created here; rowShown closes the model when there is no stored student.
    historyModel_ = new ui::QueryModel(this);
    historyView_ = clientesGrid(QStringLiteral("DBGrid3"), historyModel_);
    historyView_->setMaximumHeight(170);
    sideLayout->addWidget(historyView_);
    lblDesde_ = new QLabel(QStringLiteral("Aluno Desde: "));
    lblDesde_->setObjectName(QStringLiteral("lblAlunoDesde"));
    lblStatus_ = new QLabel(QStringLiteral("Status Atual:"));
    lblStatus_->setObjectName(QStringLiteral("lblStatusAtual"));
    lblStatus_->setWordWrap(true);
    sideLayout->addWidget(lblDesde_);
    sideLayout->addWidget(new QLabel(QStringLiteral("Status Atual:")));
    sideLayout->addWidget(lblStatus_);
    sideLayout->addStretch(1);
    outer->addWidget(side);

    // Only these three boxes, plus the two parents' CPF boxes in buildParents, get this window's
    // event filter, and eventFilter runs their exit checks by these names. They are found because
    // the grid has already placed them inside the window.
    for (const char* name : {"edtNome", "edtCpf", "edtRG"})
        findChild<QLineEdit*>(QString::fromLatin1(name))->installEventFilter(this);
}

void TfrmCadastroClientes::buildParents() {
    responsaveis_ = new QTabWidget;
    responsaveis_->setObjectName(QStringLiteral("PageControl2"));
    // Inserted at index Responsaveis. The list page has been removed and Detalhes stays at 0, so
    // this page lands at index 1.
    tabs()->insertTab(Responsaveis, responsaveis_, QStringLiteral("Detalhes dos Responsáveis"));

    struct Parent {
        QString tab;
        QString suffix;  // "mae" / "pai"
        QString name;    // column of the name
        QString email, imei, estCivil, telEmp;
        QString menuName;
    };
    const Parent parents[2] = {
        {QStringLiteral("Dados da Mãe"), QStringLiteral("mae"), QStringLiteral("mae"), QStringLiteral("emailMae"),
         QStringLiteral("IMEIMae"), QStringLiteral("Mae_EstCivil"), QStringLiteral("telampmae"),
         QStringLiteral("MesmoEndereodoAluno1")},
        {QStringLiteral("Dados do Pai"), QStringLiteral("pai"), QStringLiteral("pai"), QStringLiteral("emailPae"),
         QStringLiteral("IMEIPai"), QStringLiteral("Pai_EstCivil"), QStringLiteral("telemppai"),
         QStringLiteral("MesmoEndereo1")},
    };
    for (const Parent& p : parents) {
        auto* page = new QWidget;
        // The object name comes from the tab title's third word: "Dados da Mãe" gives "tbsMãe" and
        // "Dados do Pai" gives "tbsPai".
        page->setObjectName(QStringLiteral("tbs") + p.tab.section(' ', 2));
        ClientesFormGrid form(this, page, 3);
        // The suffix builds every column name. For example, "endereco" plus "mae" gives
        // enderecomae, which is one of the columns that MesmoEndereodoAluno1Click and
        // DadosdaMe1Click read or write.
        const bool mother = p.suffix == QLatin1String("mae");
        const QString who = mother ? QStringLiteral("Mãe") : QStringLiteral("Pai");
        auto text = [&](const QString& column, const QString& label, int maxLength, int span = 1, bool upper = true) {
            return form.text(column, label, maxLength, span, upper);
        };
        text(p.name, QStringLiteral("Nome ") + who + QStringLiteral(":"), 80, 3);
        // The CPF boxes get the fixed names edtCpfMae and edtCpfPai, which eventFilter and the
        // exit slots look up.
        QLineEdit* cpf =
            form.masked(QStringLiteral("cpf") + p.suffix, QStringLiteral("CPF ") + who + QStringLiteral(":"),
                        kStudentCpfMask, mother ? QStringLiteral("edtCpfMae") : QStringLiteral("edtCpfPai"));
        cpf->installEventFilter(this);
        text(QStringLiteral("identidade") + p.suffix, QStringLiteral("Identidade:"), 20);
        form.date(QStringLiteral("dtnascimento") + p.suffix, QStringLiteral("Data Nascimento:"));
        text(QStringLiteral("endereco") + p.suffix, QStringLiteral("Endereço:"), 50, 2);
        text(QStringLiteral("numero") + p.suffix, QStringLiteral("Número ") + who + QStringLiteral(":"), 10);
        text(QStringLiteral("bairro") + p.suffix, QStringLiteral("Bairro:"), 30);
        text(QStringLiteral("cidade") + p.suffix, QStringLiteral("Cidade:"), 30);
        text(QStringLiteral("uf") + p.suffix, QStringLiteral("UF:"), 2);
        form.masked(QStringLiteral("cep") + p.suffix, QStringLiteral("CEP:"), kStudentCepMask);
        form.masked(QStringLiteral("tel") + p.suffix, QStringLiteral("Telefone:"), kStudentPhoneMask);
        form.masked(QStringLiteral("telcontato") + p.suffix, QStringLiteral("Tel. Contato:"), kStudentPhoneMask);
        text(QStringLiteral("contato") + p.suffix, QStringLiteral("Contato:"), 50);
        // The mother's work phone uses the phone mask; the father's is plain text of up to 20
        // characters.
        if (mother)
            form.masked(p.telEmp, QStringLiteral("Tel. Empresa:"), kStudentPhoneMask);
        else
            text(p.telEmp, QStringLiteral("Tel. Empresa:"), 20);
        text(QStringLiteral("profissao") + p.suffix, QStringLiteral("Profissão:"), 30);
        text(QStringLiteral("empresa") + p.suffix, QStringLiteral("Empresa:"), 50);
        TypeInLowerCase(text(p.email, QStringLiteral("E-Mail:"), 100, 2, false));
        clientesImei(text(p.imei, QStringLiteral("IMEI:"), 50, 1, false));
        auto* estCivil = clientesRadioGroup(QStringLiteral("Estado Civil:"), QStringLiteral("rgp") + p.estCivil);
        form.whole(estCivil);
        // The marital status of each parent is bound read-only, with the shared choices.
        addField(ui::Field::radio(p.estCivil, kParentMaritalStatus, estCivil).readOnly());
        form.finish();

        // With ActionsContextMenu, a right click on the page shows its actions; here that is the
        // one that copies the student's address.
        auto* action = new QAction(QStringLiteral("Mesmo Endereço do Aluno"), page);
        action->setObjectName(p.menuName);
        page->addAction(action);
        page->setContextMenuPolicy(Qt::ActionsContextMenu);
        if (mother)
            connect(action, &QAction::triggered, this, &TfrmCadastroClientes::MesmoEndereodoAluno1Click);
        else
            connect(action, &QAction::triggered, this, &TfrmCadastroClientes::MesmoEndereo1Click);
        responsaveis_->addTab(page, p.tab);
    }

    // The guardian responsible for the enrolment.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tbsResponsavel"));
    ClientesFormGrid form(this, page, 3);
    auto text = [&](const QString& column, const QString& label, int maxLength, int span = 1, bool upper = true) {
        return form.text(column, label, maxLength, span, upper);
    };
    auto masked = [&](const QString& column, const QString& label, const QString& mask) {
        return form.masked(column, label, mask);
    };
    // The column name reponsavel is used as it stands; kGuardianColumns writes into this same
    // column.
    text(QStringLiteral("reponsavel"), QStringLiteral("Responsável:"), 80, 3);
    text(QStringLiteral("resp_end"), QStringLiteral("Endereço:"), 80, 2);
    text(QStringLiteral("resp_numero"), QStringLiteral("Número:"), 10);
    text(QStringLiteral("resp_bairro"), QStringLiteral("Bairro:"), 50);
    text(QStringLiteral("resp_cidade"), QStringLiteral("Cidade:"), 50);
    masked(QStringLiteral("resp_cep"), QStringLiteral("CEP:"), kStudentCepMask);
    // The guardian's UF allows 20 characters, unlike the parents' 2.
    text(QStringLiteral("resp_uf"), QStringLiteral("UF:"), 20);
    form.date(QStringLiteral("resp_dtnascimento"), QStringLiteral("Data Nascimento:"));
    masked(QStringLiteral("resp_cpf"), QStringLiteral("CPF:"), kStudentCpfMask);
    text(QStringLiteral("resp_rg"), QStringLiteral("RG:"), 20);
    masked(QStringLiteral("resp_fone"), QStringLiteral("Telefone:"), kStudentPhoneMask);
    masked(QStringLiteral("resp_celular"), QStringLiteral("Celular:"), kStudentPhoneMask);
    text(QStringLiteral("resp_naturalidade"), QStringLiteral("Naturalidade:"), 50);
    text(QStringLiteral("resp_nacionalidade"), QStringLiteral("Nacionalidade:"), 80);
    text(QStringLiteral("resp_profissao"), QStringLiteral("Profissão:"), 80);
    text(QStringLiteral("resp_parentesco"), QStringLiteral("Parentesco:"), 30);
    TypeInLowerCase(text(QStringLiteral("emailResponsavel"), QStringLiteral("E-Mail:"), 100, 2, false));
    clientesImei(text(QStringLiteral("IMEIResponsavel"), QStringLiteral("IMEI:"), 50, 1, false));
    auto* estCivil = clientesRadioGroup(QStringLiteral("Estado Civil:"), QStringLiteral("rgpresp_EstCivil"));
    form.whole(estCivil);
    addField(ui::Field::radio(QStringLiteral("resp_EstCivil"), kParentMaritalStatus, estCivil).readOnly());
    form.finish();
    // A right click on the guardian page offers the father's data and then the mother's, in the
    // order they are added.
    auto* fromFather = new QAction(QStringLiteral("Dados do Pai"), page);
    fromFather->setObjectName(QStringLiteral("DadosdoPai1"));
    auto* fromMother = new QAction(QStringLiteral("Dados da Mãe"), page);
    fromMother->setObjectName(QStringLiteral("DadosdaMe1"));
    page->addAction(fromFather);
    page->addAction(fromMother);
    page->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(fromFather, &QAction::triggered, this, &TfrmCadastroClientes::DadosdoPai1Click);
    connect(fromMother, &QAction::triggered, this, &TfrmCadastroClientes::DadosdaMe1Click);
    responsaveis_->addTab(page, QStringLiteral("Responsável pela Matrícula"));
}

void TfrmCadastroClientes::buildOthers() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tbsObservacoes"));
    auto* layout = new QVBoxLayout(page);
    auto* obs = new QPlainTextEdit;
    obs->setObjectName(QStringLiteral("memObs"));
    layout->addWidget(obs);
    // checkRow limits typed notes to 1000 characters and, on refusal, puts the focus back on this
    // box through the name memObs.
    addField(ui::Field::memo(QStringLiteral("obs"), obs).label(QStringLiteral("Observações")));
    tabs()->insertTab(Observacoes, page, QStringLiteral("Observações"));
}

void TfrmCadastroClientes::buildOccurrences() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tbsOcorrencias"));
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    occurrenceModel_ = new ui::QueryModel(this);
    // The headers name the five columns of the occurrence list.
    occurrenceModel_->setHeaders({QStringLiteral("CÓDIGO"), QStringLiteral("DATA"), QStringLiteral("HORA"),
                                  QStringLiteral("CÓD.USUÁRIO"), QStringLiteral("AVISOU RESPOSÁVEL")});
    occurrenceView_ = clientesGrid(QStringLiteral("DBGrid2"), occurrenceModel_);
    occurrenceView_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The delete action is owned by the grid and appears on a right click there.
    auto* remove = new QAction(QStringLiteral("EXCLUIR OCORRÊNCIA"), occurrenceView_);
    remove->setObjectName(QStringLiteral("EXCLUIROCORRNCIA1"));
    occurrenceView_->addAction(remove);
    connect(remove, &QAction::triggered, this, &TfrmCadastroClientes::EXCLUIROCORRNCIA1Click);
    // A double click and Enter (through handleKey) both open the current occurrence for editing.
    connect(occurrenceView_, &QTableView::doubleClicked, this, &TfrmCadastroClientes::DBGrid2DblClick);
    // The selection model exists only after setModel in clientesGrid, so this connection must
    // follow it. Moving to another row refreshes the two read-only memos.
    connect(occurrenceView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showOccurrenceRow(); });
    top->addWidget(occurrenceView_, 1);
    auto* shown = new QVBoxLayout;
    occurrenceShown_ = clientesMemo(QStringLiteral("memOcorrenciaAtual"), 120);
    measureShown_ = clientesMemo(QStringLiteral("memAplicacaoAtual"), 120);
    // The two memos show the current occurrence and its measure, read-only on a pale background.
    for (QPlainTextEdit* m : {occurrenceShown_, measureShown_}) {
        m->setReadOnly(true);
        QPalette pal = m->palette();
        pal.setColor(QPalette::Base, QColor(255, 255, 225));
        m->setPalette(pal);
    }
    shown->addWidget(occurrenceShown_);
    shown->addWidget(measureShown_);
    top->addLayout(shown, 1);
    layout->addLayout(top, 1);

    auto* entry = new QWidget;
    // One pair per row, with the label column and the box column.
    ClientesFormGrid form(this, entry, 1);
    occurrenceText_ = clientesMemo(QStringLiteral("memOcorrencia"));
    occurrenceDate_ = clientesEdit(QStringLiteral("edtDataOcorrencia"));
    occurrenceDate_->setInputMask(QStringLiteral("00/00/0000;_"));
    occurrenceTime_ = clientesEdit(QStringLiteral("edtHoraOcorrencia"));
    occurrenceTime_->setInputMask(QStringLiteral("00:00;_"));
    occurrenceDate_->setMaximumWidth(110);
    occurrenceTime_->setMaximumWidth(70);
    measureText_ = clientesMemo(QStringLiteral("memAplicacao"));
    occurrenceTold_ = new QCheckBox(QStringLiteral("Os pais ou responsáveis foram informados"));
    occurrenceTold_->setObjectName(QStringLiteral("chkAvisou"));
    auto* when = new QWidget;
    auto* whenLine = new QHBoxLayout(when);
    whenLine->setContentsMargins(0, 0, 0, 0);
    whenLine->addWidget(occurrenceDate_);
    whenLine->addSpacing(12);
    whenLine->addWidget(new QLabel(QStringLiteral("Hora")));
    whenLine->addWidget(occurrenceTime_);
    whenLine->addStretch(1);
    form.add(QStringLiteral("Ocorrência:"), occurrenceText_);
    form.add(QStringLiteral("Data"), when);
    form.add(QStringLiteral("Disciplina Aplicada:"), measureText_);
    form.whole(occurrenceTold_);
    // finish() is not used here: only the box column stretches, and no spare-row stretch is added.
    form.layout()->setColumnStretch(1, 1);
    layout->addWidget(entry);
    auto* buttons = new QHBoxLayout;
    btnInclOcorr_ = new QPushButton(QStringLiteral("Incluir"));
    btnInclOcorr_->setObjectName(QStringLiteral("btnInclOcorr"));
    btnSalOcorr_ = new QPushButton(QStringLiteral("Salvar"));
    btnSalOcorr_->setObjectName(QStringLiteral("btnSalOcorr"));
    btnCancelOcorr_ = new QPushButton(QStringLiteral("Cancelar"));
    btnCancelOcorr_->setObjectName(QStringLiteral("btnCancelOcorr"));
    for (QPushButton* b : {btnInclOcorr_, btnSalOcorr_, btnCancelOcorr_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(btnInclOcorr_, &QPushButton::clicked, this, &TfrmCadastroClientes::btnInclOcorrClick);
    connect(btnSalOcorr_, &QPushButton::clicked, this, &TfrmCadastroClientes::btnSalOcorrClick);
    connect(btnCancelOcorr_, &QPushButton::clicked, this, &TfrmCadastroClientes::btnCancelOcorrClick);
    tabs()->insertTab(Ocorrencias, page, QStringLiteral("Ocorrencias"));
    // The entry boxes start locked until Incluir or a double click.
    setOccurrenceEditing(false);
}

void TfrmCadastroClientes::buildAnnouncements() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tbsComunicados"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("COMUNICADO")));
    announcementText_ = clientesMemo(QStringLiteral("memComunicado"), 90);
    layout->addWidget(announcementText_);
    auto* insert = new QPushButton(QStringLiteral("Inserir"));
    insert->setObjectName(QStringLiteral("btnInserirComunicado"));
    insert->setAutoDefault(false);
    connect(insert, &QPushButton::clicked, this, &TfrmCadastroClientes::btnInserirComunicadoClick);
    layout->addWidget(insert, 0, Qt::AlignLeft);
    announcementModel_ = new ui::QueryModel(this);
    announcementModel_->setHeaders({QStringLiteral("CÓDIGO"), QStringLiteral("COMUNICADO"), QStringLiteral("DATA"),
                                    QStringLiteral("HORA"), QStringLiteral("ATIVO")});
    announcementView_ = clientesGrid(QStringLiteral("DBGrid4"), announcementModel_);
    // Four widths are given for the five columns.
    KeepColumnWidths(announcementView_, {70, 520, 90, 80});
    announcementView_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built at each right click so that its first caption follows the current row's
    // Ativo value through ToggleCaption; with no current row, ToggleCaption gets an empty string.
    // The choice is compared by pointer, and closing the menu without a choice does nothing.
    connect(announcementView_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        const QModelIndex index = announcementView_->currentIndex();
        // Uses the grid's current index, not the cell under the click.
        const QString ativo = index.isValid() ? announcementModel_->value(index.row(), "Ativo").toString() : QString();
        QAction* toggle = menu.addAction(ToggleCaption(ativo));
        QAction* remove = menu.addAction(QStringLiteral("Excluir Comunicado"));
        QAction* chosen = menu.exec(announcementView_->viewport()->mapToGlobal(at));
        if (chosen == toggle)
            AtivarComunicadoClick();
        else if (chosen == remove)
            ExcluirComunicadoClick();
    });
    layout->addWidget(announcementView_, 1);
    tabs()->insertTab(Comunicados, page, QStringLiteral("Comunicados"));
}

void TfrmCadastroClientes::buildFinancial() {
    auto* inner = new QTabWidget;
    inner->setObjectName(QStringLiteral("PageControl3"));
    // Builds one panel into f. The object names take the suffix, for example grdEmAberto,
    // grdMoedaEmAberto, lblTotalEmAberto and lblQuantidadeEmAberto.
    auto build = [&](const QString& caption, const QString& suffix, FinancialPanel& f) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("tbs") + suffix);
        auto* layout = new QVBoxLayout(page);
        f.model = new ui::QueryModel(this);
        f.view = clientesGrid(QStringLiteral("grd") + suffix, f.model);
        layout->addWidget(f.view, 1);
        auto* bottom = new QHBoxLayout;
        f.totalsModel = new ui::QueryModel(this);
        f.totalsModel->setHeaders({QStringLiteral("MOEDA"), QStringLiteral("TOTAL")});
        f.totalsView = clientesGrid(QStringLiteral("grdMoeda") + suffix, f.totalsModel);
        f.totalsView->setMaximumHeight(130);
        bottom->addWidget(f.totalsView, 1);
        auto* labels = new QVBoxLayout;
        f.total = new QLabel;
        f.total->setObjectName(QStringLiteral("lblTotal") + suffix);
        f.count = new QLabel;
        f.count->setObjectName(QStringLiteral("lblQuantidade") + suffix);
        labels->addWidget(f.total);
        labels->addWidget(f.count);
        labels->addStretch(1);
        bottom->addLayout(labels, 1);
        layout->addLayout(bottom);
        inner->addTab(page, caption);
    };
    build(QStringLiteral("Em Aberto"), QStringLiteral("EmAberto"), open_);
    build(QStringLiteral("Quitado"), QStringLiteral("Quitado"), paid_);
    // The inner tab widget is itself the page at index HistoricoFinanceiro.
    tabs()->insertTab(HistoricoFinanceiro, inner, QStringLiteral("Histórico Financeiro"));
}

void TfrmCadastroClientes::buildList() {
    // The columns shown with their captions and formats, then the three columns searched by the
    // incremental search: the student, the mother and the father.
    setList({{QStringLiteral("codcli"), QStringLiteral("Código"), ui::ColumnFormat::Code, QStringLiteral("00000")},
             {QStringLiteral("cliente"), QStringLiteral("Aluno")},
             {QStringLiteral("pai"), QStringLiteral("Pai")},
             {QStringLiteral("mae"), QStringLiteral("Mãe")},
             {QStringLiteral("cidade"), QStringLiteral("Cidade")},
             {QStringLiteral("bairro"), QStringLiteral("Bairro")},
             {QStringLiteral("endereco"), QStringLiteral("Endereço")},
             {QStringLiteral("uf"), QStringLiteral("UF")},
             {QStringLiteral("cep"), QStringLiteral("Cep")},
             {QStringLiteral("cpf"), QStringLiteral("CPF")},
             {QStringLiteral("tel1"), QStringLiteral("Telefone1")},
             {QStringLiteral("tel2"), QStringLiteral("Telefone2")},
             {QStringLiteral("tel3"), QStringLiteral("Telefone3")},
             {QStringLiteral("dtnascimento"), QStringLiteral("Dt.Nascimento"), ui::ColumnFormat::Date}},
            {QStringLiteral("cliente"), QStringLiteral("mae"), QStringLiteral("pai")});
    // Sorted by name, then by key, so students with the same name keep a fixed order.
    listQuery().orderBy = QStringLiteral("cliente, codcli");
    setSearchCaption(QStringLiteral("Digite o nome do Aluno ou  Mãe ou Pai:"));
    searchEdit()->setObjectName(QStringLiteral("edtlocalizacliente"));
    auto* print = new QPushButton(QStringLiteral("Imprimir"));
    print->setObjectName(QStringLiteral("btnMapNotas"));
    print->setAutoDefault(false);
    connect(print, &QPushButton::clicked, this, &TfrmCadastroClientes::btnMapNotasClick);
    // Inserted at position 2 of the list page's layout; the cast requires a QVBoxLayout.
    static_cast<QVBoxLayout*>(listPage()->layout())->insertWidget(2, print, 0, Qt::AlignLeft);
    // A click passes the clicked row to DBGrid1CellClick, which loads that student's side panels.
    connect(listView(), &QTableView::clicked, this,
            [this](const QModelIndex& index) { DBGrid1CellClick(index.row()); });
    // Code, names, town, district, street, UF, CEP, CPF, three phones, birth date.
    KeepColumnWidths(listView(), {60, 280, 230, 230, 130, 150, 240, 35, 85, 105, 110, 110, 110, 95});
    // Appended last, so the list ends up at index Listagem.
    tabs()->addTab(listPage(), QStringLiteral("Listagem"));
}

void TfrmCadastroClientes::loadColegios() {
    // The current key is read before clear(), which empties the box and resets its index.
    const QVariant current = colegio_->currentIndex() >= 0 ? colegio_->currentData() : QVariant();
    colegio_->clear();
    try {
        for (const db::Row& r :
             database().rows(QStringLiteral("select codcolegio, colegio from cadcolegio order by colegio")))
            colegio_->addItem(r.value("colegio").toString(), r.value("codcolegio"));
    } catch (const db::DbError&) {
        // No schools registered here: the box stays empty and the student keeps school 0.
    }
    // The choice is matched again by key as text after the reload; the last match wins, and no
    // match leaves the box with nothing selected.
    int index = -1;
    for (int i = 0; i < colegio_->count(); ++i)
        if (current.isValid() && colegio_->itemData(i).toString() == current.toString()) index = i;
    colegio_->setCurrentIndex(index);
}

}  // namespace tessaly::students

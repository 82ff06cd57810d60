/*
 * Edits the single row of school parameters over five tab pages. The constructor binds each column
 * to a field, using tables for the yes/no flags and the account, bank and currency codes, and it
 * keeps two extra edits in step with the interest and late-fee fields. When a row is saved,
 * checkRow looks only at columns the user changed: it refuses negative charges and bad
 * science-subject lists, and turns a "0" code into no code. The college list reloads its choices
 * when it is clicked.
 */
#include "shell/TfrmParametros.h"

#include "shell/SchoolSettings.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace tessaly::shell {

namespace {

using ui::Field;

// Shown when a code field reports notFound, chosen by the field's kind in addCode.
const char* const kAccountNotFound =
    "Não foi encontrada a conta desejada, por favor, verifique se digitou o código correto e tente de novo.";
const char* const kBankNotFound =
    "Não foi encontrado o banco desejado, por favor, verifique se digitou o código correto e tente de novo.";
const char* const kCurrencyNotFound =
    "Não foi encontrada a moeda desejada, por favor, verifique se digitou o código correto e tente de novo.";

}  // namespace

// The page order matters: checkRow switches to pages by index, so Financeiro has to stay fourth
// and the school switches fifth.
TfrmParametros::TfrmParametros(QWidget* parent) : SingleRowWindow(parent) {
    setObjectName(QStringLiteral("frmParametros"));
    setWindowTitle(QStringLiteral("Parâmetros"));
    resize(820, 600);
    setTable(QStringLiteral("cadparametos"));

    // ---- "Parâmetros Escolares"
    QFormLayout* school = addPage(QStringLiteral("Parâmetros Escolares"), QStringLiteral("tbsEscolares"));
    place(school, Field::decimal("maximanota", 2).label(QStringLiteral("Máxima Nota")));
    place(school, Field::decimal("minimanota", 2).label(QStringLiteral("Mínima Nota")));
    place(school, Field::decimal("percfrequencia", 2).label(QStringLiteral("% Frequência")));
    place(school, Field::decimal("mediabimestre", 2).label(QStringLiteral("Média Bimestral")));
    place(school, Field::decimal("mediaanual", 2).label(QStringLiteral("Média Anual")));
    place(school, Field::decimal("pontuacaoanual", 2).label(QStringLiteral("Pontuação Anual \n(PREMIO):")));
    place(school, Field::integer("diasdevlivro").label(QStringLiteral("Dias devolução de livro")));
    place(school, Field::date("dataultmatricula").label(QStringLiteral("Data Últ. Matrícula")));
    QFormLayout* terms = addGroup(school, QStringLiteral("Controle dos Bimestres:"));
    // Produces eight date columns, b1_inicio to b4_fim, each pair labelled with its term number.
    for (int b = 1; b <= 4; ++b) {
        place(terms,
              Field::date(QStringLiteral("b%1_inicio").arg(b)).label(QStringLiteral("Início do %1º Bimestre:").arg(b)));
        place(terms,
              Field::date(QStringLiteral("b%1_fim").arg(b)).label(QStringLiteral("Fim do %1º Bimestre:").arg(b)));
    }
    QFormLayout* entry = addGroup(school, QStringLiteral("Início de Digitação das Notas:"));
    for (int b = 1; b <= 4; ++b)
        place(entry,
              Field::date(QStringLiteral("DtDigBimestre%1").arg(b)).label(QStringLiteral("%1º Bimestre:").arg(b)));
    place(entry, Field::date("DtDigResultadoFinal").label(QStringLiteral("Recuperação:")));
    place(entry, Field::date("DtLimDigPremio").label(QStringLiteral("Dt.Limite Digitação Prêmio:")));
    place(school, Field::radio("QtDigNotas", {{QStringLiteral("1"), 1}, {QStringLiteral("2"), 2}})
                      .label(QStringLiteral("Qt. Dígitos das Notas:")));
    // Only RecuperacaoSemestral has a hint; an entry with a null hint gets a plain check box.
    const struct {
        const char* column;
        const char* caption;
        const char* hint;
    } flags[] = {
        {"UsaRegPremioPontAnual", "Usa a regra de Prêmio Pontuação Anual", nullptr},
        {"ImpCupomParc", "Impressão Modelo Impressora Térmica", nullptr},
        {"Usa3Notas", "Usa 3 notas por Bimestre quando a turma não for pêso 2?", nullptr},
        {"premiovelunda", "Usa a regra de Prêmio do Velunda", nullptr},
        {"RecuperacaoSemestral", "Usa a recuperação Semestral",
         "Use somente no caso de haver uma recuperação para os alunos que não obtiveram média semestral maior que a "
         "informada no campo Média Bimestral"},
        {"RETIDO", "Trocar o nome de REPROVADO no histórico por RETIDO", nullptr},
        {"DEPENDENCIA", "Trocar o nome de DEPENDÊNCIA no histórico por PROGRESSÃO PARCIAL", nullptr},
        {"UsaFiltroNotasProfessor", "Usa filtro de Disciplinas por Professor X Turmas", nullptr},
        {"UsaMediasBimestrais", "Usar somente as Médias Bimestrais e não lancar as notas das provas", nullptr},
        {"Arrendondar", "Arredondar Notas do Histórico", nullptr},
    };
    for (const auto& f : flags) {
        Field field = Field::check(QLatin1String(f.column)).label(QString::fromUtf8(f.caption));
        if (f.hint) field.hint(QString::fromUtf8(f.hint));
        place(school, field);
    }
    place(school,
          Field::text("fotos").maxLength(60).label(QStringLiteral("Local onde armazenamos as fotos: Ex.: C:\\bkp\\")));

    // ---- "Parâmetros Escolares 2"
    QFormLayout* documents = addPage(QStringLiteral("Parâmetros Escolares 2"), QStringLiteral("tbsEscolares2"));
    place(documents, Field::text("parecer").maxLength(10).label(QStringLiteral("Parecer:")));
    place(documents, Field::date("validadeparecer").label(QStringLiteral("Validade Parecer:")));
    place(documents, Field::date("EmissaoParecer").label(QStringLiteral("Emissão Parecer:")));
    place(documents, Field::text("secretario").maxLength(80).label(QStringLiteral("Secretário(a):")));
    place(documents, Field::text("diretor").maxLength(80).label(QStringLiteral("Diretor(a):")));
    place(documents, Field::text("mantenedor").maxLength(80).label(QStringLiteral("Mantenedor(a):")));
    cbxColegio_ = new QComboBox;
    cbxColegio_->setObjectName(QStringLiteral("DBLookupComboBox1"));
    place(documents,
          Field::lookup("codcolegio", QStringLiteral("select codcolegio, colegio from cadcolegio order by colegio"),
                        cbxColegio_)
              .label(QStringLiteral("Colégio do Cadastro de Histórico:")));
    // Schools added elsewhere appear when the list is opened with the mouse.
    cbxColegio_->installEventFilter(this);
    place(documents, Field::radio("MolHistorico", {{QStringLiteral("Modelo 1"), 1}, {QStringLiteral("Modelo 2"), 2}})
                         .label(QStringLiteral("Modelo do Histórico:")));

    // ---- "Parâmetros Gerais"
    QFormLayout* general = addPage(QStringLiteral("Parâmetros Gerais"), QStringLiteral("tbsGerais"));
    // The codes in the order of the tab; the two late-charge edits stand after the sales account.
    const struct {
        const char* column;  // nullptr: the late-charge edits
        const char* caption;
        CodeKind kind;
    } codes[] = {
        {"contacomissao", "Conta de comissão:", CodeKind::Account},
        {"contavale", "Conta de Vales:", CodeKind::Account},
        {"contaadmcartao", "Conta de Taxa Adm. Cartão:", CodeKind::Account},
        {"contajurospagos", "Conta de Juros Pagos:", CodeKind::Account},
        {"contajurosrecebidos", "Conta de Juros Recebidos:", CodeKind::Account},
        {"contadescontosconcedidos", "Conta de descontos Concedidos:", CodeKind::Account},
        {"contamatricula", "Conta de Matrícula de Alunos:", CodeKind::Account},
        {"CodContaRecebimentoAvulso", "Conta de Recebimento Avulso:", CodeKind::Account},
        {"contcompramercadoria", "Compra de Mercadorias:", CodeKind::Account},
        {"contavendamerc", "Conta Venda de Mercadoria:", CodeKind::Account},
        {nullptr, nullptr, CodeKind::Account},
        {"bancorecebimentocartao", "Banco do Cartão de Crédito:", CodeKind::Bank},
        {"moedadinheiro", "Código Moeda Dinheiro:", CodeKind::CashCurrency},
        {"contadispensamensalidade", "Conta de Dispensa de Mensalidade", CodeKind::Account},
        {"moedacarne", "Moeda Carnê:", CodeKind::BookletCurrency},
        {"codcontataxa", "Recebimento de Taxas:", CodeKind::Account},
        {"CodContFolha", "Conta de Folha de Pagamento", CodeKind::Account},
    };
    // The entry with a null column is where the two mirror edits go, just after the sales-of-goods
    // account; its kind is never read. Without it, edtJurosMes_ and edtMoraDia_ would stay null
    // for the loop that links them further down.
    for (const auto& c : codes) {
        if (c.column) {
            addCode(general, QLatin1String(c.column), QString::fromUtf8(c.caption), c.kind);
            continue;
        }
        // These edits are bound to no column; they show and edit PercJuros and VlMora from the
        // general page.
        edtJurosMes_ = mirror(QStringLiteral("edtJurosMes"));
        general->addRow(QStringLiteral("% Juros Mês:"), edtJurosMes_);
        edtMoraDia_ = mirror(QStringLiteral("edtMoraDia"));
        general->addRow(QStringLiteral("Vl. Mora Dia:"), edtMoraDia_);
    }
    // The stored values are the letters S and N, not booleans.
    place(general, Field::radio("permitevenderqqpreco", {{QStringLiteral("Sim"), QStringLiteral("S")},
                                                         {QStringLiteral("Não"), QStringLiteral("N")}})
                       .label(QStringLiteral("Permite vender abaixo do menor preço?")));

    // ---- "Financeiro"
    QFormLayout* finance = addPage(QStringLiteral("Financeiro"), QStringLiteral("tbsFinanceiro"));
    QFormLayout* charges = addGroup(finance, QStringLiteral("Parâmetros Financeiros:"));
    place(charges, Field::decimal("PercJuros", 4).label(QStringLiteral("% Juros:")));
    place(charges, Field::money("VlMora").label(QStringLiteral("Vl. Mora:")));
    place(charges, Field::money("VlMulta").label(QStringLiteral("Vl. Multa:")));
    place(charges, Field::money("MultaDiaContrato").label(QStringLiteral("Vl. Multa/Dia Contrato:")));
    QFormLayout* days = addGroup(finance, QStringLiteral("Dia Limite para pagamento:"));
    place(days, Field::integer("DiaLimDesconto").maxLength(2).label(QStringLiteral("Dias para DESCONTO")));
    place(days, Field::integer("DiaLimProtesto").maxLength(2).label(QStringLiteral("Dias para PROTESTO")));
    // This has to run after the Financeiro fields are placed, because binder().widget only finds a
    // column once it is bound. textEdited fires only for typing, so a setText from the other side
    // does not echo back. The check in the second handler skips a needless setText when both edits
    // already agree.
    for (QLineEdit* m : {edtJurosMes_, edtMoraDia_}) {
        const QString column = m == edtJurosMes_ ? QStringLiteral("PercJuros") : QStringLiteral("VlMora");
        auto* bound = qobject_cast<QLineEdit*>(binder().widget(column));
        connect(m, &QLineEdit::textEdited, bound, [bound](const QString& text) { bound->setText(text); });
        connect(bound, &QLineEdit::textChanged, m, [m](const QString& text) {
            if (m->text() != text) m->setText(text);
        });
    }

    // ---- the school switches
    QFormLayout* switches = addPage(QStringLiteral("Configurações da Escola"), QStringLiteral("tbsConfiguracoes"));
    // There is one check box per entry of SchoolSwitches, in its order.
    for (const SchoolSwitch& s : SchoolSwitches()) place(switches, Field::check(s.column).label(s.caption));
    place(switches, Field::text("DisciplinasCiencias")
                        .maxLength(255)
                        .label(QStringLiteral("Disciplinas de Ciências (códigos separados por vírgula):"))
                        .hint(QStringLiteral("As disciplinas que o boletim e a ata agrupam na coluna CIÊNCIAS.")));
    place(switches, Field::integer("TurmaCiencias").label(QStringLiteral("Turma das Ciências na Ata (código):")));
}

TfrmParametros::~TfrmParametros() = default;

// Each kind sets how a typed code is looked up and which column gives the name shown; the account
// and bank kinds use a fixed query, and the two currency kinds use a finder.
ui::CodeField* TfrmParametros::addCode(QFormLayout* form, const QString& column, const QString& caption,
                                       CodeKind kind) {
    auto* code = new ui::CodeField;
    switch (kind) {
        case CodeKind::Account:
            code->setLookup(
                QStringLiteral("select codconta, descricao from cadcontagerencial where codconta = :codigo"),
                QStringLiteral("descricao"));
            break;
        case CodeKind::Bank:
            code->setLookup(QStringLiteral("select codbanco, banco from cadbanco where codbanco = :codigo"),
                            QStringLiteral("banco"));
            break;
        case CodeKind::CashCurrency:
        case CodeKind::BookletCurrency: {
            // Typed, only a payment means of the right kind is found; a stored code shows its name
            // whatever its kind.
            const QString wanted = kind == CodeKind::CashCurrency ? QStringLiteral("D") : QStringLiteral("CN");
            code->setFinder(
                [this, wanted](const QString& typed) -> std::optional<db::Row> {
                    // The query runs each time a code is looked up, so a currency added elsewhere
                    // is found without reopening the window.
                    std::optional<db::Row> row = database().first(
                        QStringLiteral("select codmoeda, moeda, tipo from cadmoeda where codmoeda = :codigo"),
                        {{QStringLiteral("codigo"), typed}});
                    // While a stored row is being loaded, the type test is skipped. A typed code
                    // whose tipo differs from the wanted one returns no row, the same answer as a
                    // code missing from cadmoeda.
                    if (row && !isLoadingRow() && row->value(QStringLiteral("tipo")).toString() != wanted)
                        return std::nullopt;
                    return row;
                },
                QStringLiteral("moeda"));
            break;
        }
    }
    // Both currency kinds share the currency message.
    const QString message = QString::fromUtf8(kind == CodeKind::Account ? kAccountNotFound
                                              : kind == CodeKind::Bank  ? kBankNotFound
                                                                        : kCurrencyNotFound);
    connect(code, &ui::CodeField::notFound, this,
            [this, message] { ui::Dialogs::error(message, QStringLiteral("Atenção!"), this); });
    place(form, Field::code(column, code).label(caption));
    // The edit inside the field is named "edt" plus the column, for example edtcontavale.
    code->edit()->setObjectName(QStringLiteral("edt") + column);
    codeFields_ << code;
    return code;
}

// The maximum width is about seventeen average characters plus sixteen pixels, measured in the
// edit's own font.
QLineEdit* TfrmParametros::mirror(const QString& objectName) {
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * 17 + 16);
    addDataControl(edit);
    return edit;
}

ui::CodeField* TfrmParametros::codeField(const QString& column) const {
    // binder() is reached through a const_cast because this method is const; the result is null
    // when the column's widget is not a CodeField.
    return qobject_cast<ui::CodeField*>(const_cast<TfrmParametros*>(this)->binder().widget(column));
}

// Only what the user typed is checked and put into its stored form: a stored value nobody touched is
// written back as it was, even one this window would not accept typed.
bool TfrmParametros::checkRow(db::Row& values, bool isNew) {
    (void)isNew;
    // An empty interest rate is stored as 0.
    if (values.value(QStringLiteral("PercJuros")).isNull())
        values.insert(QStringLiteral("PercJuros"), QStringLiteral("0.0000"));
    // Interest, late fees and fines are charged, never given back.
    for (const char* column : {"PercJuros", "VlMora", "VlMulta", "MultaDiaContrato"}) {
        const QString name = QLatin1String(column);
        // A charge the user did not touch is skipped, so an old negative value is saved again
        // without a warning.
        if (!binder().changed(values, name)) continue;
        // The value is trimmed first, so " -2" is refused too. For VlMora typed as "-1,50", the
        // label "Vl. Mora:" loses its colon, the warning names "Vl. Mora", focus goes to that
        // field and the save stops.
        if (!values.value(name).toString().trimmed().startsWith(QLatin1Char('-'))) continue;
        const ui::Field* field = binder().find(name);
        QString label = field ? field->definition().label : name;
        label.remove(QLatin1Char(':'));
        // Index 3 is the fourth page added, Financeiro, which holds all four charge fields.
        pages()->setCurrentIndex(3);
        ui::Dialogs::warn(QStringLiteral("O campo \"%1\" não aceita valor negativo.").arg(label),
                          ui::Dialogs::attention(), this);
        if (field && field->widget()) field->widget()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A code left empty becomes "0" on leaving its edit; it is stored as no code at all, so the
    // actions that need it still find it missing.
    for (ui::CodeField* code : codeFields_) {
        // Each code field's object name is used as its column name.
        const QString column = code->objectName();
        if (binder().changed(values, column) && values.value(column).toString().trimmed() == QLatin1String("0"))
            values.insert(column, QVariant());
    }
    const QString sciences = QStringLiteral("DisciplinasCiencias");
    if (binder().changed(values, sciences)) {
        QList<int> codes;
        // A list that cannot be parsed sends the user to the fifth page, Configurações da Escola,
        // and stops the save.
        if (!ParseCodeList(values.value(sciences).toString(), &codes)) {
            pages()->setCurrentIndex(4);
            ui::Dialogs::warn(QStringLiteral("Informe os códigos das disciplinas de ciências separados por vírgula."),
                              ui::Dialogs::attention(), this);
            if (QWidget* w = binder().widget(sciences)) w->setFocus(Qt::OtherFocusReason);
            return false;
        }
        // The stored text is rebuilt from the parsed codes, not kept as typed.
        values.insert(sciences, CodeListText(codes));
    }
    return true;
}

void TfrmParametros::afterSave(bool isNew) {
    (void)isNew;
    // This is called only after a row has been saved; checkRow returning false never leads here.
    ui::Dialogs::info(QStringLiteral("Alterações salvas com sucesso."), ui::Dialogs::information(), this);
}

bool TfrmParametros::eventFilter(QObject* watched, QEvent* event) {
    // A press on the college combo reloads the lookups before the list opens; a database error is
    // shown and the press still goes through.
    if (watched == cbxColegio_ && event->type() == QEvent::MouseButtonPress) {
        try {
            binder().refreshLookups();
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
        }
    }
    // Every event, including that press, is passed on to the base filter, so the combo still
    // opens.
    return SingleRowWindow::eventFilter(watched, event);
}

}  // namespace tessaly::shell

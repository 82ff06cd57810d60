/*
 * Sets up the school-year registry, whose key is the year the user types. Deletion is disabled and
 * its button hidden. The detail widgets are built and laid out here and then bound to fields.
 * newRowValues fills a new year with the current year and its first and last days. stateChanged
 * keeps the details enabled only while editing, which the constructor matches by disabling them at
 * the start.
 */
#include "students/TfrmCadastroPeriodoLetivo.h"

#include "core/Clock.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace tessaly::students {

TfrmCadastroPeriodoLetivo::TfrmCadastroPeriodoLetivo(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadastroPeriodoLetivo"));
    setWindowTitle(QStringLiteral("Criar Período Letivo"));
    setTable(QStringLiteral("cadperiodoletivo"), QStringLiteral("codletivo"), false);
    setDeleteWhen(DeleteWhen::Never);
    button(Button::Delete)->hide();
    button(Button::Exit)->setToolTip(QStringLiteral("SAIR [ESC]"));
    setStartOnFirstRow(true);

    setList({{"codletivo", QStringLiteral("Ano")},
             {"descricao", QStringLiteral("Descrição")},
             {"inicio", QStringLiteral("Início"), ui::ColumnFormat::Date},
             {"fim", QStringLiteral("Fim"), ui::ColumnFormat::Date}},
            {});
    // The newest year is listed first.
    listQuery().orderBy = QStringLiteral("codletivo desc");
    searchEdit()->hide();
    // With no search columns given, both search widgets are hidden.
    searchLabel()->hide();

    // Laid out in the window's order; the description comes first in the field list so that a new
    // year starts there.
    auto* ano = new QLineEdit;
    ano->setObjectName(QStringLiteral("edtAno"));
    auto* descricao = new QLineEdit;
    auto* inicio = new QLineEdit;
    auto* fim = new QLineEdit;
    detailForm()->addRow(QStringLiteral("Ano Letivo"), ano);
    detailForm()->addRow(QStringLiteral("Descrição:"), descricao);
    detailForm()->addRow(QStringLiteral("Inicio:"), inicio);
    detailForm()->addRow(QStringLiteral("Fim:"), fim);
    addField(ui::Field::text(QStringLiteral("descricao"), descricao)
                 .label(QStringLiteral("Descrição:"))
                 .upper()
                 .maxLength(30));
    addField(ui::Field::integer(QStringLiteral("codletivo"), ano)
                 .label(QStringLiteral("Ano Letivo"))
                 .required()
                 .picture("0000"));
    // Qt input mask: the day and month digits are optional, the four year digits required, and "_"
    // shows the blanks.
    const QString dateMask = QStringLiteral("!99/99/0000;1;_");
    addField(ui::Field::date(QStringLiteral("inicio"), inicio).label(QStringLiteral("Inicio:")).mask(dateMask));
    addField(ui::Field::date(QStringLiteral("fim"), fim).label(QStringLiteral("Fim:")).mask(dateMask));
    tabs()->setTabText(tabs()->indexOf(detailPage()), QStringLiteral("Detalhes"));
    detailPage()->setEnabled(false);
}

void TfrmCadastroPeriodoLetivo::newRowValues(db::Row& values) {
    // For a current year Y, a new row gets code Y, start Y-01-01 and end Y-12-31.
    const int year = Clock::today().year();
    values.insert(QStringLiteral("codletivo"), year);
    values.insert(QStringLiteral("inicio"), QDate(year, 1, 1));
    values.insert(QStringLiteral("fim"), QDate(year, 12, 31));
}

// Called when the edit state changes; the details can be typed into only while a record is being
// edited.
void TfrmCadastroPeriodoLetivo::stateChanged() { detailPage()->setEnabled(isEditing()); }

}  // namespace tessaly::students

/*
 * Builds the registry window for the school's disciplines on the caddisciplina table. The list is
 * searched by name prefix, and the detail page holds the code, the name, the transcript discipline
 * and the report-card order. A button tied to a registered action opens the transcript-discipline
 * registry. Pressing the transcript combo reloads the lookups, so entries just added there can be
 * picked. checkRow refuses to save a discipline without a transcript discipline, and stateChanged
 * leaves the detail page editable only while a row is being edited.
 */
#include "students/TfrmCadDisciplinas.h"

#include "students/ListWindowParts.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace tessaly::students {

namespace {
const char* const kDisciplinaHistoricoAction = "CadDisciplinaHistorico";
}

TfrmCadDisciplinas::TfrmCadDisciplinas(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadDisciplinas"));
    setWindowTitle(QStringLiteral("Cadastro de Disciplinas"));
    setTable(QStringLiteral("caddisciplina"), QStringLiteral("coddisciplina"));
    setDeleteWhen(DeleteWhen::Never);
    button(Button::Delete)->hide();
    CaptionsWithoutKeys(this);

    // The registry of transcript disciplines, through its action (caption and rights from there).
    const ui::ActionDef* action = ui::ActionRegistry::find(QString::fromLatin1(kDisciplinaHistoricoAction));
    // When the action is not in the registry, the fixed caption is used; the enabled state is
    // still asked of the registry.
    btnHistorico_ =
        new QPushButton(action ? action->caption : QStringLiteral("Cadastro de Disciplinas do Histórico"), topBar());
    btnHistorico_->setObjectName(QStringLiteral("btnDisciplinaHistorico"));
    btnHistorico_->setAutoDefault(false);
    btnHistorico_->setFocusPolicy(Qt::ClickFocus);
    btnHistorico_->setEnabled(ui::ActionRegistry::isEnabled(QString::fromLatin1(kDisciplinaHistoricoAction)));
    // Inserted ahead of the last two widgets of the button bar.
    buttonBar()->insertWidget(buttonBar()->count() - 2, btnHistorico_);
    connect(btnHistorico_, &QPushButton::clicked, this,
            [this] { ui::ActionRegistry::trigger(QString::fromLatin1(kDisciplinaHistoricoAction), this); });

    setList({{"coddisciplina", QStringLiteral("CÓDIGO")}, {"disciplina", QStringLiteral("DISCIPLINA")}},
            {QStringLiteral("disciplina")}, ui::SearchMatch::StartsWith);
    // Disciplines with the same name are ordered by code, so the list order does not vary between
    // loads.
    listQuery().orderBy = QStringLiteral("disciplina, coddisciplina");
    setSearchCaption(QStringLiteral("DIGITE A DISCIPLINA DESEJADA"));

    historico_ = new QComboBox;
    historico_->setObjectName(QStringLiteral("cbxDisciplinaHistorico"));
    // The window watches this combo's events; eventFilter reloads the lookup list when it is
    // pressed.
    historico_->installEventFilter(this);
    addField(ui::Field::integer(QStringLiteral("coddisciplina")).label(QStringLiteral("CÓDIGO")).readOnly());
    addField(ui::Field::text(QStringLiteral("disciplina")).label(QStringLiteral("DISCIPLINA")).upper().maxLength(30));
    addField(ui::Field::lookup(QStringLiteral("coddisciplinah"),
                               QStringLiteral("select coddisciplinah, disciplinah from caddisciplinahistorico "
                                              "order by disciplinah, coddisciplinah"),
                               historico_)
                 .label(QStringLiteral("DISCIPLINA NO HISTÓRICO")));
    addField(ui::Field::integer(QStringLiteral("ordemboletim")).label(QStringLiteral("ORDEM NO BOLETIM")));
    tabs()->setTabText(tabs()->indexOf(detailPage()), QStringLiteral("Detalhe da Disciplina"));
    // Starts disabled; stateChanged enables it while a row is being edited.
    detailPage()->setEnabled(false);
}

bool TfrmCadDisciplinas::checkRow(db::Row& values, bool isNew) {
    (void)isNew;
    // A null or empty lookup value converts to 0, so both count as no transcript discipline
    // chosen.
    if (values.value(QStringLiteral("coddisciplinah")).toInt() == 0) {
        ui::Dialogs::warn(QStringLiteral("Por favor, indique a disciplina correspondente ao histórico."),
                          ui::Dialogs::attention(), this);
        return false;
    }
    return true;
}

void TfrmCadDisciplinas::stateChanged() { detailPage()->setEnabled(isEditing()); }

void TfrmCadDisciplinas::refreshTranscriptDisciplines() {
    // Transcript disciplines registered meanwhile (through the button) appear; the choice stays.
    try {
        binder().refreshLookups();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmCadDisciplinas::eventFilter(QObject* watched, QEvent* event) {
    // Only presses on an enabled combo trigger the reload, and the event is then handed on to the
    // base filter rather than consumed here.
    if (watched == historico_ && event->type() == QEvent::MouseButtonPress && historico_->isEnabled())
        refreshTranscriptDisciplines();
    return ui::RegistryWindow::eventFilter(watched, event);
}

}  // namespace tessaly::students

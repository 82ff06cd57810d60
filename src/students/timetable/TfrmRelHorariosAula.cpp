/*
 * Shows the lessons of one class, chosen in a combo box filled with the classes that have lessons,
 * and previews them as a printed list. The constructor loads the classes once, fills the combo
 * with its signals blocked, then calls showLessons itself for the first class; every later index
 * change reloads the query model with ClassLessonsSql for the chosen class. The print button and
 * F3 both go through btnImprimirClick, which gathers the model's rows and hands them to
 * LessonListReport.
 */
#include "students/timetable/TfrmRelHorariosAula.h"

#include "print/PageReport.h"
#include "print/PrintSink.h"
#include "students/ListWindowParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

namespace tessaly::students {

namespace {
class TimeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Ignores the locale and always renders the time value as "HH:mm".
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        (void)locale;
        return value.toTime().toString(QStringLiteral("HH:mm"));
    }
};
}  // namespace

TfrmRelHorariosAula::TfrmRelHorariosAula(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelHorariosAula"));
    setWindowTitle(QStringLiteral("Relatório do Horários de Aula"));
    resize(1000, 600);
    AddExitButton(this, QStringLiteral("Sair [ESC]"));

    auto* tabs = new QTabWidget(workArea());
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Relação de Horários de Aulas"));
    auto* outer = new QVBoxLayout(workArea());
    outer->addWidget(tabs);
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Turma:"), page));
    turma_ = new QComboBox(page);
    turma_->setObjectName(QStringLiteral("cbTurma"));
    turma_->setMinimumWidth(280);
    row->addWidget(turma_);
    row->addStretch(1);
    imprimir_ = new QPushButton(QStringLiteral("Imprimir [F3]"), page);
    imprimir_->setObjectName(QStringLiteral("btnImprimir"));
    imprimir_->setAutoDefault(false);
    row->addWidget(imprimir_);
    layout->addLayout(row);

    model_ = new ui::QueryModel(this);
    view_ = NewListGrid(page, model_,
                        {QStringLiteral("Ano letivo"), QStringLiteral("Dia"), QStringLiteral("Disciplina"),
                         QStringLiteral("Início"), QStringLiteral("Fim"), QStringLiteral("C.H."),
                         QStringLiteral("Professor"), QStringLiteral("Turma"), QString()},
                        {70, 110, 180, 60, 60, 50, 200, 140});
    // Columns 3 and 4 are "Início" and "Fim", the slot's start and end times.
    for (int c : {3, 4}) view_->setItemDelegateForColumn(c, new TimeDelegate(view_));
    layout->addWidget(view_, 1);

    connect(turma_, &QComboBox::currentIndexChanged, this, &TfrmRelHorariosAula::showLessons);
    connect(imprimir_, &QPushButton::clicked, this, &TfrmRelHorariosAula::btnImprimirClick);
    try {
        // On a database error classes_ stays empty, so the combo gets no items and showLessons
        // closes the model.
        classes_ = ClassesWithLessons(db::Database::main());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    {
        // Blocks currentIndexChanged while items are added, so showLessons does not run once per
        // added item; the explicit call below shows the first class instead.
        const QSignalBlocker block(turma_);
        for (const LessonClass& c : classes_) turma_->addItem(c.shown, c.codturmas);
    }
    showLessons();
}

void TfrmRelHorariosAula::showLessons() {
    const int i = turma_->currentIndex();
    try {
        // The index is -1 when the combo is empty, that is, no class has lessons or the class load
        // failed; closing the model leaves the view blank.
        if (i < 0 || i >= classes_.size()) {
            model_->close();
            return;
        }
        model_->load(ClassLessonsSql(), {{"codturma", classes_.at(i).codturmas}});
        // Column 8 carries aulas.numdia and has an empty header; it is hidden again after every
        // load.
        view_->setColumnHidden(8, true);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmRelHorariosAula::btnImprimirClick() {
    const int i = turma_->currentIndex();
    if (i < 0 || i >= classes_.size()) {
        ui::Dialogs::warn(QStringLiteral("Não há turma com aulas para imprimir."), ui::Dialogs::attention(), this);
        return;
    }
    // Fetches every remaining row first, so the report gets all of the class's lessons and not
    // only the rows already fetched for the view.
    model_->fetchAll();
    QList<db::Row> lessons;
    for (int r = 0; r < model_->rowCount(); ++r) lessons.append(model_->rowAt(r));
    const auto report = LessonListReport(classes_.at(i), lessons);
    print::Preview(*report);
}

bool TfrmRelHorariosAula::handleKey(QKeyEvent* event) {
    // Accepts F3 alone or from the keypad; F3 with Shift, Ctrl or Alt goes to the base window's
    // handling.
    if (event->key() == Qt::Key_F3 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        btnImprimirClick();
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::students

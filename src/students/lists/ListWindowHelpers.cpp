/*
 * Shared parts of the list windows. ClassChooser keeps the class rows it loaded in the same order
 * as its items, so item i maps to classes_.at(i) and the accessors read the chosen row from there.
 * The free functions build the top bar and year box, keep a grid's visible columns, and pull every
 * row out of a QueryModel (ModelRows calls FetchAll first). They also load a statement with any
 * error shown in a dialog, and save and open an exported spreadsheet.
 */
#include "students/lists/ListWindowHelpers.h"

#include "core/Clock.h"
#include "core/Paths.h"
#include "print/PrintSink.h"
#include "print/Spreadsheet.h"
#include "ui/BaseWindow.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableView>

namespace tessaly::students {

ClassChooser::ClassChooser(ClassListKind kind, QWidget* parent) : QComboBox(parent), kind_(kind) {
    setObjectName(QStringLiteral("dblTurma"));
    setMinimumContentsLength(24);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // QComboBox::activated fires only on a user's pick, not on setCurrentIndex, so load() stays
    // silent and choose() emits chosen itself.
    connect(this, &QComboBox::activated, this, [this] { emit chosen(); });
}

void ClassChooser::load(int year) {
    // Items and rows are both cleared first so they stay parallel even when ClassRows throws and
    // the box is left empty.
    clear();
    classes_.clear();
    try {
        classes_ = ClassRows(db::Database::main(), year, kind_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    for (const db::Row& c : classes_) addItem(c.value(QStringLiteral("turma")).toString().trimmed());
    // Nothing is chosen after a load: current() then gives an empty row and codturma() 0.
    setCurrentIndex(-1);
}

db::Row ClassChooser::current() const {
    const int i = currentIndex();
    // The bound check covers index -1 and any index past the loaded rows.
    return i >= 0 && i < classes_.size() ? classes_.at(i) : db::Row{};
}

int ClassChooser::codturma() const { return current().value(QStringLiteral("codturmas")).toInt(); }
QString ClassChooser::turma() const { return current().value(QStringLiteral("turma")).toString().trimmed(); }
QString ClassChooser::turno() const { return current().value(QStringLiteral("turno")).toString().trimmed(); }

bool ClassChooser::choose(int codturma) {
    // Linear search on codturmas; with duplicate codes the first one is chosen.
    for (int i = 0; i < classes_.size(); ++i) {
        if (classes_.at(i).value(QStringLiteral("codturmas")).toInt() == codturma) {
            setCurrentIndex(i);
            emit chosen();
            return true;
        }
    }
    return false;
}

QHBoxLayout* TopBarLayout(ui::BaseWindow* window) {
    auto* bar = new QHBoxLayout(window->topBar());
    bar->setContentsMargins(4, 4, 4, 4);
    return bar;
}

QSpinBox* NewYearBox(QWidget* parent, int year, const QString& objectName) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(objectName);
    box->setRange(1, 3000);
    box->setValue(year);
    box->setMinimumWidth(80);
    return box;
}

void ShowFirstColumns(QTableView* view, int count) {
    // Hides every column at index count or above; with count 3 and 5 columns, columns 3 and 4 are
    // hidden. A view without a model is left alone.
    auto apply = [view, count] {
        if (!view->model()) return;
        for (int c = 0; c < view->model()->columnCount(); ++c) view->setColumnHidden(c, c >= count);
    };
    // Reapplied after every reset and layout change, so a reloaded statement, which may bring
    // other columns, is trimmed again.
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, view, apply);
    QObject::connect(view->model(), &QAbstractItemModel::layoutChanged, view, apply);
    apply();
}

int FetchAll(ui::QueryModel* model) {
    while (model->canFetchMore()) model->fetchMore();
    return model->rowCount();
}

QList<db::Row> ModelRows(ui::QueryModel* model) {
    FetchAll(model);
    QList<db::Row> rows;
    // Reserved after FetchAll, so rowCount() is already the full count.
    rows.reserve(model->rowCount());
    for (int r = 0; r < model->rowCount(); ++r) rows.append(model->rowAt(r));
    return rows;
}

bool LoadGrid(QTableView* view, ui::QueryModel* model, const Statement& statement, QWidget* parent) {
    try {
        model->load(statement.first, statement.second);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, parent);
        return false;
    }
    // Only when rows exist, since index(0, 0) of an empty model is invalid.
    if (model->rowCount() > 0) view->setCurrentIndex(model->index(0, 0));
    return true;
}

QString SaveAndOpenSheet(const print::Spreadsheet& book, const QString& baseName, QWidget* parent) {
    const QString folder = QDir(WorkFolder()).filePath(QStringLiteral("planilhas"));
    // A class name may hold "/" or other characters a file name cannot.
    QString name;
    // Characters other than letters, digits, space and '-' become '_', so "5A/B" gives "5A_B".
    for (const QChar c : baseName)
        name += c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') ? c : QLatin1Char('_');
    QDir().mkpath(folder);
    // The moment, to the second, keeps repeated exports under the same name from writing over each
    // other.
    const QString path = QDir(folder).filePath(
        QStringLiteral("%1 %2.xlsx").arg(name, Clock::now().toString(QStringLiteral("yyyy-MM-dd hhmmss"))));
    QString error;
    // On failure the error is shown, nothing is opened and the empty path is returned.
    if (!book.save(path, &error)) {
        ui::Dialogs::error(error, ui::Dialogs::attention(), parent);
        return {};
    }
    print::OpenFile(path);
    return path;
}

}  // namespace tessaly::students

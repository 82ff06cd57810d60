/*
 * Builds the shared pieces of the receivable reports: masked date boxes and the reading of one
 * date or a period with a Portuguese error message, a period row for a layout, a query grid, a
 * capitals-only name box, the column list of settled titles, Portuguese month labels and a
 * percentage text. The readers return an empty optional on bad input, so the caller stops before
 * running any query.
 */
#include "receivables/reports/ReceivableReportParts.h"

#include "core/Dates.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace tessaly::receivables {

QLineEdit* ReportDateBox(QWidget* parent, const QString& objectName, const QDate& value) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setInputMask(ui::EditMask(QStringLiteral("!99/99/0000;1;_")).inputMask());
    box->setMaximumWidth(110);
    box->setText(BrDate(value));
    return box;
}

std::optional<QDate> ReadReportDate(QLineEdit* box, QWidget* parent) {
    bool ok = false;
    // A parse that reports success can still give an invalid date, so both are checked before the
    // date is accepted.
    const QDate date = ParseBrDate(box->text(), &ok);
    if (ok && date.isValid()) return date;
    QString typed = box->text().trimmed();
    // `typed` loses its slashes before the blank test, so a box holding only separators and spaces
    // gets the "type the date" message; the other message quotes the box's full text.
    ui::Dialogs::error(typed.remove(QLatin1Char('/')).trimmed().isEmpty()
                           ? QStringLiteral("Digite a data do período como dd/mm/aaaa.")
                           : QStringLiteral("\"%1\" não é uma data válida. Digite a data como dd/mm/aaaa.")
                                 .arg(box->text()),
                       ui::Dialogs::attention(), parent);
    // The focus moves to the bad box so the user can retype at once.
    box->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

std::optional<std::pair<QDate, QDate>> ReadReportPeriod(QLineEdit* from, QLineEdit* to, QWidget* parent) {
    const auto first = ReadReportDate(from, parent);
    // The second box is read only when the first is good, so at most one message is shown per
    // attempt.
    if (!first) return std::nullopt;
    const auto last = ReadReportDate(to, parent);
    if (!last) return std::nullopt;
    return std::make_pair(*first, *last);
}

void AddPeriodRow(QBoxLayout* layout, QWidget* parent, const QString& caption, QLineEdit* from, QLineEdit* to) {
    if (!caption.isEmpty()) layout->addWidget(new QLabel(caption, parent));
    layout->addWidget(from);
    layout->addWidget(new QLabel(QStringLiteral("a"), parent));
    layout->addWidget(to);
}

QTableView* ReportGrid(QWidget* parent, QObject* owner, ui::QueryModel** model) {
    auto* view = new QTableView(parent);
    ui::SetupGrid(view);
    *model = new ui::QueryModel(owner);
    view->setModel(*model);
    return view;
}

void UpperCaseNameBox(QLineEdit* box, std::function<void()> changed) {
    // textEdited fires only on the user's edits, so the setText below does not trigger this
    // handler again.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText moves the cursor to the end; putting it back keeps typing in the middle of
            // the name in place.
            const int at = box->cursorPosition();
            box->setText(upper);
            box->setCursorPosition(at);
        }
    });
    ui::FollowText(box, std::move(changed), ui::FollowedSearch::Changes::Typed);
}

const QList<ui::ListColumn>& SettledTitleColumns() {
    // Built on first use and shared by every caller after that.
    static const QList<ui::ListColumn> columns = {
        {"dtvencimento", QStringLiteral("Vencimento"), ui::ColumnFormat::Date},
        {"dtquitacao", QStringLiteral("Quitação"), ui::ColumnFormat::Date},
        {"atraso", QStringLiteral("Atraso")},
        {"cliente", QStringLiteral("Aluno(a)")},
        {"codrec", QStringLiteral("Lançamento")},
        {"parcela", QStringLiteral("Parc")},
        {"vlliq", QStringLiteral("Valor"), ui::ColumnFormat::Money},
        {"descricao", QStringLiteral("Histórico")},
        {"codcli", QString(), ui::ColumnFormat::Text, QString(), true},
        {"numped", QString(), ui::ColumnFormat::Text, QString(), true},
        {"dtfaturamento", QString(), ui::ColumnFormat::Text, QString(), true},
    };
    return columns;
}

QString MonthName(int month) {
    static const char* const names[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Any month outside 1..12 gives an empty string; the names are UTF-8 so "Março" keeps its
    // cedilla.
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString MonthLabel(const QDate& date) {
    // An invalid date gives an empty label rather than a month name.
    return date.isValid() ? MonthName(date.month()) + QLatin1Char('/') + QString::number(date.year()) : QString();
}

QString PercentText(const Money& part, const Money& whole) {
    if (whole.cents() == 0) return QStringLiteral("0,00 %");
    // Centavos of the percentage, rounded half away from zero once, here.
    const qint64 num = part.cents() * 10000;
    const qint64 den = whole.cents();
    qint64 q = num / den;
    const qint64 r = num % den;
    // Rounds half away from zero: 2 of 3 centavos gives 6666 remainder 2; 2×2 ≥ 3 adds one, so
    // "66,67 %", while 1 of 3 stays "33,33 %".
    if (2 * (r < 0 ? -r : r) >= (den < 0 ? -den : den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
    return Money::fromCents(q).format() + QStringLiteral(" %");
}

}  // namespace tessaly::receivables

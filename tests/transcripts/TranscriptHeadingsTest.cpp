// The discipline names that run up the transcript's column headings stay in their cells: over the
// group abbreviation ("NC", "PD") and the level's grey band, never across them. The header's last
// line, the maintainer's, keeps above the title's grey bar.
#include "print/PageReport.h"
#include "transcripts/TranscriptLayouts.h"

#include <QHash>
#include <QRectF>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tessaly;
using namespace tessaly::transcripts;
using print::PageReport;
using print::ReportItem;

namespace {

// Where the ink of a text lies on the sheet, in millimetres: its advance in the reading direction,
// one line across it, placed by its alignment and cut at its box when the item is clipped.
QRectF drawnRect(const ReportItem& item, const QString& text) {
    const double advance = PageReport::textWidth(text, item.font);
    const double line = PageReport::lineHeight(item.font);
    const QRectF& r = item.rect;
    const bool upwards = item.rotation == 90;
    const double along = upwards ? r.height() : r.width();
    double start = 0;  // from where reading starts
    if (item.align & Qt::AlignHCenter)
        start = (along - advance) / 2;
    else if (item.align & Qt::AlignRight)
        start = along - advance;
    QRectF ink = upwards ? QRectF(r.center().x() - line / 2, r.bottom() - start - advance, line, advance)
                         : QRectF(r.left() + start, r.center().y() - line / 2, advance, line);
    if (item.clip) ink = ink.intersected(r);
    return ink;
}

// How much of a drawn name is shown: 1 when whole.
double shownShare(const ReportItem& item, const QString& text) {
    return drawnRect(item, text).height() / PageReport::textWidth(text, item.font);
}

const QStringList kNames = {"LÍNGUA PORTUGUESA", "EDUCAÇÃO FÍSICA", "LÍNGUA INGLESA", "ENSINO RELIGIOSO",
                            "MATEMÁTICA"};
// Far longer than any heading cell, even in the smallest type.
const QString kTooLong = QStringLiteral("FORMAÇÃO PARA A CIDADANIA E OS DIREITOS HUMANOS NA ESCOLA");

QHash<QString, QString> headingParameters() {
    QHash<QString, QString> params;
    const QStringList names = kNames + QStringList{kTooLong};
    for (int i = 1; i <= 21; ++i) {
        const QString name = names.at((i - 1) % names.size());
        const QString group = i % 2 ? QStringLiteral("NC") : QStringLiteral("PD");
        params.insert(QStringLiteral("d%1").arg(i), name);
        params.insert(QStringLiteral("tp%1").arg(i), group);
        params.insert(QStringLiteral("2d%1").arg(i), name);
        params.insert(QStringLiteral("2tp%1").arg(i), group);
    }
    for (int k = 1; k <= 5; ++k) params.insert(QStringLiteral("disc%1").arg(k), names.at(k - 1));
    params.insert(QStringLiteral("DEPENDENCIA"), QStringLiteral("PROGRESSÃO PARCIAL"));
    return params;
}

// Checks every turned heading of one page: it crosses no other text and no grey band, a usual name is
// printed whole in type no smaller than the floor, and only a name no cell can hold is cut.
void checkHeadings(const PageReport& report, int page, int expectedNames) {
    SCOPED_TRACE("página " + std::to_string(page + 1));
    const QList<ReportItem>& items = report.items(page);
    QList<QRectF> bands;
    for (const ReportItem& it : items)
        if (it.kind == ReportItem::Box && it.fill.isValid() && it.rect.width() > 150) bands << it.rect;
    ASSERT_FALSE(bands.isEmpty());

    const QSet<QString> headingTexts = [] {
        QSet<QString> s(kNames.cbegin(), kNames.cend());
        s << kTooLong << QStringLiteral("PROGRESSÃO PARCIAL");
        return s;
    }();
    int names = 0;
    for (int i = 0; i < items.size(); ++i) {
        const ReportItem& name = items.at(i);
        if (name.kind != ReportItem::Text || name.rotation != 90 || !headingTexts.contains(name.text)) continue;
        ++names;
        SCOPED_TRACE(name.text.toStdString());
        const QRectF ink = drawnRect(name, name.text);
        for (const QRectF& band : bands) EXPECT_FALSE(ink.intersects(band)) << "over the grey band";
        for (int j = 0; j < items.size(); ++j) {
            const ReportItem& other = items.at(j);
            if (j == i || other.kind != ReportItem::Text || other.text.trimmed().isEmpty()) continue;
            const QRectF otherInk = drawnRect(other, report.printedText(page, other));
            EXPECT_FALSE(ink.intersects(otherInk)) << "over \"" << other.text.toStdString() << "\"";
        }
        EXPECT_GE(name.font.size, 5.0);
        if (name.text == kTooLong) {
            EXPECT_LT(shownShare(name, name.text), 1.0);
            EXPECT_EQ(name.font.size, 5.0);
        } else {
            EXPECT_DOUBLE_EQ(shownShare(name, name.text), 1.0) << "cut";
        }
    }
    EXPECT_EQ(names, expectedNames);
}

LayoutSources sources() {
    LayoutSources s;
    s.cliente = QStringLiteral("ANA MARIA");
    s.cidade = QStringLiteral("RECIFE");
    s.today = QDate(2025, 12, 10);
    return s;
}

TEST(TranscriptHeadings, NamesFitTheirCellsOnThePage) {
    const QHash<QString, QString> params = headingParameters();
    const auto one = Model1Layout(params, sources());
    checkHeadings(*one, 0, 21);
    const auto two = Model2Layout(params, sources());
    ASSERT_EQ(two->pageCount(), 2);
    checkHeadings(*two, 0, 21 + 5 + 1);  // disciplines, owed disciplines and their heading
    checkHeadings(*two, 1, 21 + 5 + 1);
}

TEST(TranscriptHeadings, AFittingNameKeepsTheLayoutsType) {
    // A short name stays in the size the layout gives it; a long one gets smaller type, not a cut.
    const QHash<QString, QString> params = headingParameters();
    const auto one = Model1Layout(params, sources());
    const ReportItem* shortName = nullptr;
    const ReportItem* longName = nullptr;
    for (const ReportItem& it : one->items(0)) {
        if (it.rotation != 90) continue;
        if (it.text == QStringLiteral("MATEMÁTICA")) shortName = &it;
        if (it.text == QStringLiteral("LÍNGUA PORTUGUESA")) longName = &it;
    }
    ASSERT_NE(shortName, nullptr);
    ASSERT_NE(longName, nullptr);
    EXPECT_EQ(shortName->font.size, 10.0);
    EXPECT_LT(longName->font.size, 10.0);
    EXPECT_DOUBLE_EQ(shownShare(*longName, longName->text), 1.0);
}

}  // namespace

TEST(TranscriptHeadings, TheMaintainerLineSitsOverTheTitleBarNotUnderIt) {
    // The header's last line, 1.22 in down its band, between the telephone line and the title's grey bar.
    QHash<QString, QString> params = headingParameters();
    params.insert(QStringLiteral("mantenedor"), QStringLiteral("ASSOCIAÇÃO JUQUIÁ DE ENSINO (AJE)"));
    const QString line = QStringLiteral("Mantenedor(a): ASSOCIAÇÃO JUQUIÁ DE ENSINO (AJE)");
    const auto one = Model1Layout(params, sources());
    const auto two = Model2Layout(params, sources());
    for (const PageReport* report : {one.get(), two.get()}) {
        SCOPED_TRACE(report == one.get() ? "modelo 1" : "modelo 2");
        const ReportItem* maintainer = nullptr;
        const ReportItem* phone = nullptr;
        const ReportItem* bar = nullptr;
        for (const ReportItem& it : report->items(0)) {
            if (it.kind == ReportItem::Text && it.text == line) maintainer = &it;
            if (it.kind == ReportItem::Text && it.text.startsWith(QStringLiteral("Fone: "))) phone = &it;
            if (it.kind == ReportItem::Box && it.fill.isValid() && it.rect.width() > 150 && !bar) bar = &it;
        }
        ASSERT_NE(maintainer, nullptr);
        ASSERT_NE(phone, nullptr);
        ASSERT_NE(bar, nullptr);
        const QRectF ink = drawnRect(*maintainer, line);
        EXPECT_LE(ink.bottom(), bar->rect.top() + 1e-6) << "under the grey bar";
        EXPECT_GE(ink.top(), drawnRect(*phone, phone->text).bottom()) << "over the telephone";
        EXPECT_NEAR(ink.top(), (0.14 + 1.22) * 25.4, 0.3);
        EXPECT_EQ(maintainer->font.size, 8.0);
        EXPECT_TRUE(maintainer->align & Qt::AlignHCenter);
    }
}

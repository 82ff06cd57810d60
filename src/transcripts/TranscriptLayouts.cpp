#include "transcripts/TranscriptLayouts.h"

#include "transcripts/TranscriptRules.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace tessaly::transcripts {

using print::Bold;
using print::Italic;
using print::Plain;
using print::ReportFont;
using print::TextFlag;

namespace {

constexpr double kMmPerInch = 25.4;
const QColor kShade(192, 192, 192);  // silver
// The smallest type a discipline heading is set in before it is cut (the legends' size).
constexpr double kHeadingFloor = 5;
// The height a group abbreviation ("NC", 8 pt) takes above the names, with a small gap, in inches.
constexpr double kGroupRoom = 0.17;

// Places the layout's elements on one sheet in inches, relative to the current band origin.
class Sheet {
public:
    explicit Sheet(print::PageReport& report) : band_(report.band(297)) {}
    void origin(double left, double top) {
        ox_ = left;
        oy_ = top;
    }
    static double mm(double inches) { return inches * kMmPerInch; }
    static double height(double size) { return size * 0.3528 * 1.35; }

    void text(double left, double top, double width, const QString& s, double size, TextFlag flags = Plain,
              Qt::Alignment align = Qt::AlignLeft) {
        band_.text(mm(ox_ + left), mm(oy_ + top), mm(width), height(size), s, ReportFont(size, flags),
                   align | Qt::AlignVCenter);
    }
    // One line of text whose line box (accents and descenders included) ends at `bottom`.
    void textAbove(double left, double bottom, double width, const QString& s, double size, TextFlag flags = Plain,
                   Qt::Alignment align = Qt::AlignLeft) {
        const ReportFont font(size, flags);
        const double line = print::PageReport::lineHeight(font);
        band_.text(mm(ox_ + left), mm(oy_ + bottom) - line, mm(width), line, s, font, align | Qt::AlignVCenter);
    }
    // A text that runs upwards from (left, top), `length` long.
    void turned(double left, double top, double length, const QString& s, double size, TextFlag flags = Plain,
                Qt::Alignment align = Qt::AlignLeft) {
        // A name longer than its box is cut at the box, as the column heading has no more room.
        band_.text(mm(ox_ + left), mm(oy_ + top - length), height(size), mm(length), s, ReportFont(size, flags),
                   align | Qt::AlignVCenter, 90)
            .clip = true;
    }
    // A heading that runs upwards in its cell, from `bottom` up to `top`: in `size` when it fits, else in
    // the largest smaller type that does, down to `floor`; beyond that it is cut at the cell. The column
    // keeps its width whatever the type, so a smaller name stays centred over its column.
    void turnedInCell(double left, double bottom, double top, const QString& s, double size, double floor,
                      TextFlag flags = Plain, Qt::Alignment align = Qt::AlignLeft) {
        const double room = mm(bottom - top);
        double fitted = size;
        while (fitted - 0.5 >= floor && print::PageReport::textWidth(s, ReportFont(fitted, flags)) > room)
            fitted -= 0.5;
        band_.text(mm(ox_ + left), mm(oy_ + top), height(size), room, s, ReportFont(fitted, flags),
                   align | Qt::AlignVCenter, 90)
            .clip = true;
    }
    void shade(double left, double top, double width, double h) {
        band_.box(mm(ox_ + left), mm(oy_ + top), mm(width), mm(h), 0, kShade);
    }
    void frame(double left, double top, double width, double h) {
        band_.box(mm(ox_ + left), mm(oy_ + top), mm(width), mm(h), 0.25);
    }
    void line(double x1, double y1, double x2, double y2) {
        band_.line(mm(ox_ + x1), mm(oy_ + y1), mm(ox_ + x2), mm(oy_ + y2), 0.2);
    }
    void picture(double left, double top, double width, double h, const QImage& image) {
        if (image.isNull()) return;
        // Stretched to its box, as the layout asks.
        band_.picture(mm(ox_ + left), mm(oy_ + top), mm(width), mm(h),
                      image.scaled(qMax(1, int(mm(width) * 8)), qMax(1, int(mm(h) * 8)), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation));
    }
    // Wrapped, justified text in a box; what does not fit the box is not printed.
    void justified(double left, double top, double width, double h, const QString& s, double size) {
        const ReportFont font(size);
        const double lineH = print::PageReport::lineHeight(font);
        const int maxLines = int(mm(h) / lineH);
        int used = 0;
        const double widthMm = mm(width) - 2;
        for (const QString& paragraph : s.split('\n')) {
            const QStringList words = paragraph.simplified().split(' ', Qt::SkipEmptyParts);
            QStringList current;
            auto flushLine = [&](bool last) {
                if (used >= maxLines) return;
                auto& item = band_.text(mm(ox_ + left) + 1, mm(oy_ + top) + 1 + used * lineH, widthMm, lineH,
                                        current.join(' '), font, Qt::AlignLeft | Qt::AlignVCenter);
                item.justify = !last;
                ++used;
            };
            for (const QString& w : words) {
                QStringList tryLine = current;
                tryLine << w;
                if (!current.isEmpty() && print::PageReport::textWidth(tryLine.join(' '), font) > widthMm) {
                    flushLine(false);
                    current = {w};
                } else {
                    current = tryLine;
                }
            }
            if (!current.isEmpty()) flushLine(true);
        }
    }

private:
    print::Band band_;
    double ox_ = 0;
    double oy_ = 0;
};

QString p(const QHash<QString, QString>& params, const QString& name) {
    // Parameter names match without regard to case; one never set prints empty.
    const auto it = params.constFind(name);
    if (it != params.constEnd()) return *it;
    for (auto i = params.constBegin(); i != params.constEnd(); ++i)
        if (i.key().compare(name, Qt::CaseInsensitive) == 0) return i.value();
    return {};
}

QString date(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

std::unique_ptr<print::PageReport> newReport() {
    auto report = std::make_unique<print::PageReport>(QPageSize::A4);
    report->setMargins(0);
    report->setTitle(QStringLiteral("Histórico Escolar"));
    return report;
}

QString recognition(const LayoutSources& s) {
    return QStringLiteral("Reconhecimento pelo parecer nº") + s.parecer + QStringLiteral(" válido até ") +
           date(s.validadeparecer);
}

void legends(Sheet& sh, double left, double top, double lineLeft, double firstLine) {
    sh.text(left, top, 0.7, QStringLiteral("Legendas:"), 8);
    const char* const lines[] = {"PD = PARTE DIVERSIFICADA", "NC = BASE NACIONAL COMUM - LEI 9394/96",
                                 "PR = PROFISSIONALIZANTE"};
    for (int k = 0; k < 3; ++k) sh.text(lineLeft, firstLine + 0.10 * k, 2.5, QString::fromUtf8(lines[k]), 5);
}

// The company header shared by both models; `model2` takes the address from the parameters.
void header(Sheet& sh, const QHash<QString, QString>& params, const LayoutSources& s, bool model2) {
    sh.picture(model2 ? 0.14 : 0.10, 0.12, 1.51, 0.78, s.logo);
    sh.text(1.74, 0.10, 4.52, p(params, "escola"), 12, Plain, Qt::AlignHCenter);
    sh.text(1.75, 0.33, 4.50, s.mensagem, 9, Italic, Qt::AlignHCenter);
    sh.text(1.75, 0.52, 4.50, "CNPJ: " + p(params, "cnpj"), 8, Plain, Qt::AlignHCenter);
    const QString address = model2 ? p(params, "endereco") + " - " + p(params, "bairro") + " - " + p(params, "cep")
                                   : s.endereco + " - " + s.bairro + " - " + s.cep;
    sh.text(1.75, 0.70, 4.50, address, 8, Plain, Qt::AlignHCenter);
    sh.text(1.75, 0.87, 4.50, s.cidade + " - " + s.uf, 8, Plain, Qt::AlignHCenter);
    sh.text(1.75, 1.05, 4.50, "Fone: " + s.telefone, 8, Plain, Qt::AlignHCenter);
    // The header's last line, from 1.22 down to the title's shaded bar, which starts 0.01 above the
    // band's foot (1.35): the whole line keeps above the bar, none of it under the grey.
    sh.textAbove(0.10, 1.34, 7.80, "Mantenedor(a): " + p(params, "mantenedor"), 8, Plain, Qt::AlignHCenter);
    if (model2) sh.picture(6.86, 0.08, 0.86, 1.01, CoatOfArms());
}

// Title, student and identity block at the top of the body band.
void studentBlock(Sheet& sh, const QHash<QString, QString>& params, const LayoutSources& s, bool model2) {
    sh.shade(0.00, -0.01, model2 ? 7.88 : 8.0, 0.27);
    sh.text(model2 ? 1.30 : 1.05, -0.02, 5.90, p(params, "titulo"), 14, Bold, Qt::AlignHCenter);
    sh.text(1.52, 0.25, 4.96, QStringLiteral("Aluno(a)"), 8, Italic, Qt::AlignHCenter);
    sh.text(1.45, 0.36, 5.10, s.cliente, 9, Bold, Qt::AlignHCenter);
    const double lefts[] = {0.06, 1.55, 3.75, 5.94};
    const QString headings[] = {QStringLiteral("Data de Nascimento"), QStringLiteral("Nacionalidade"),
                                QStringLiteral("Naturalidade"), QStringLiteral("Identidade")};
    const QString values[] = {date(s.dtnascimento), s.nacionalidade,
                              model2 ? p(params, "NATURALIDADE") : s.naturalidade, s.rg};
    for (int k = 0; k < 4; ++k) {
        sh.text(lefts[k], 0.55, 1.9, headings[k], 8, Bold, Qt::AlignHCenter);
        sh.text(lefts[k], 0.69, 1.9, values[k], 8, Plain, Qt::AlignHCenter);
    }
    sh.text(0.06, 0.92, 3.9, QStringLiteral("Pai: ") + s.pai, 8, Italic);
    sh.text(4.04, 0.92, 3.9, QStringLiteral("Mãe: ") + s.mae, 8, Italic);
    sh.shade(0.00, 1.10, model2 ? 7.88 : 8.0, 0.31);
    sh.text(model2 ? 0.16 : 0.07, 1.19, 3.85, recognition(s), 8);
    legends(sh, 4.70, 1.18, 5.38, 1.12);
}

}  // namespace

QImage CoatOfArms() {
    // A plain shield: a field divided in two, a star, a laurel ring and a scroll, in the state's colours.
    QImage image(177, 232, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath shield;
    shield.moveTo(28, 20);
    shield.lineTo(149, 20);
    shield.lineTo(149, 120);
    shield.quadTo(149, 180, 88.5, 205);
    shield.quadTo(28, 180, 28, 120);
    shield.closeSubpath();
    g.setPen(QPen(QColor(20, 20, 20), 3));
    g.setBrush(QColor(0, 70, 140));
    g.drawPath(shield);
    g.save();
    g.setClipPath(shield);
    g.fillRect(QRectF(28, 110, 121, 100), QColor(0, 120, 60));
    g.restore();
    g.drawPath(shield.translated(0, 0));
    QPolygonF star;
    for (int k = 0; k < 10; ++k) {
        const double r = k % 2 ? 12 : 28;
        const double a = -M_PI / 2 + k * M_PI / 5;
        star << QPointF(88.5 + r * std::cos(a), 68 + r * std::sin(a));
    }
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(240, 200, 30));
    g.drawPolygon(star);
    g.setPen(QPen(QColor(240, 200, 30), 4));
    g.setBrush(Qt::NoBrush);
    g.drawArc(QRectF(48, 115, 81, 60), 200 * 16, 140 * 16);
    g.setPen(QPen(QColor(20, 20, 20), 2));
    g.setBrush(QColor(250, 245, 225));
    g.drawRect(QRectF(18, 206, 141, 18));
    return image;
}

std::unique_ptr<print::PageReport> Model1Layout(const QHash<QString, QString>& params, const LayoutSources& s) {
    auto report = newReport();
    Sheet sh(*report);
    sh.origin(0.14, 0.14);
    header(sh, params, s, false);

    sh.origin(0.14, 0.14 + 1.35);
    studentBlock(sh, params, s, false);
    sh.picture(0.12, 1.43, 1.14, 1.33, CoatOfArms());

    auto columnX = [](int i) { return 1.39 + 0.3005 * (i - 1); };
    sh.shade(7.68, 1.42, 0.32, 8.37 - 1.42);
    for (int i = 1; i <= kDisciplineColumns; ++i) {
        sh.text(columnX(i), 1.43, 0.28, p(params, QStringLiteral("tp%1").arg(i)), 8, Bold, Qt::AlignHCenter);
        // The name fills its cell between the group abbreviation and the "ENSINO FUNDAMENTAL" band.
        sh.turnedInCell(1.59 + 0.3005 * (i - 1) - 0.12, 2.79, 1.43 + kGroupRoom,
                        p(params, QStringLiteral("d%1").arg(i)), 10, kHeadingFloor);
        sh.line(columnX(i) - 0.01, 1.42, columnX(i) - 0.01, 8.37);
    }
    sh.turned(7.89 - 0.12, 2.60, 1.30, QStringLiteral("RESULTADO"), 10, Bold);
    sh.shade(0.0, 2.81, 8.0, 0.20);
    sh.text(3.20, 2.82, 1.60, QStringLiteral("ENSINO FUNDAMENTAL"), 10, Bold, Qt::AlignHCenter);
    sh.shade(0.0, 6.89, 8.0, 0.20);
    sh.text(3.20, 6.90, 1.60, QStringLiteral("ENSINO MÉDIO"), 10, Bold, Qt::AlignHCenter);

    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const double y = slot <= 9 ? 3.04 + 0.429 * (slot - 1) : 7.10 + 0.431 * (slot - 10);
        const int serie = SlotAt(slot).serie;
        sh.frame(0.0, y, 8.0, 0.43);
        sh.line(1.08, y + 0.143, 7.68, y + 0.143);
        sh.line(1.08, y + 0.286, 7.68, y + 0.286);
        sh.text(0.07, y, 0.92, QStringLiteral("%1ª Série - ").arg(serie) + p(params, QStringLiteral("an%1").arg(slot)), 7);
        sh.text(0.07, y + 0.14, 0.92, p(params, QStringLiteral("col%1").arg(slot)), 5);
        sh.text(0.07, y + 0.27, 0.92, p(params, QStringLiteral("cid%1").arg(slot)), 5);
        const char* const labels[] = {"Aval", "CH", "Freq"};
        const char* const prefixes[] = {"m", "c", "f"};
        for (int k = 0; k < 3; ++k) {
            sh.text(1.08, y + 0.143 * k, 0.24, QString::fromLatin1(labels[k]), 7, Plain, Qt::AlignHCenter);
            for (int i = 1; i <= kDisciplineColumns; ++i)
                sh.text(columnX(i), y + 0.143 * k, 0.28,
                        p(params, QStringLiteral("%1%2col%3").arg(QLatin1String(prefixes[k])).arg(slot).arg(i)), 7,
                        Plain, Qt::AlignRight);
        }
        sh.text(7.69, y + 0.02, 0.29, p(params, QStringLiteral("r%1").arg(slot)), 5);
        sh.text(7.69, y + 0.143, 0.29, p(params, QStringLiteral("ch%1").arg(slot)), 7, Plain, Qt::AlignRight);
    }

    sh.text(0.04, 8.48, 3.10, s.cidade + ", " + LongDate(s.today), 8);
    sh.text(0.05, 9.17, 3.10, QStringLiteral("Secretário(a):"), 8, Bold);
    sh.text(4.20, 9.17, 3.10, QStringLiteral("Diretor(a):"), 8, Bold);
    sh.text(0.05, 9.32, 3.10, p(params, "secretario"), 8, Bold);
    sh.text(4.20, 9.32, 3.10, p(params, "diretor"), 8, Bold);
    return report;
}

namespace {

// One slot block of the two-page model. `dx` moves the whole block (the second page lies 0.11 to
// the right of the first), `columnStep` is the step of the grade cells.
void model2Slot(Sheet& sh, const QHash<QString, QString>& params, int slot, double y, double dx, double columnStep,
                double separatorX, double owedX) {
    const int serie = SlotAt(slot).serie;
    sh.frame(0.06 + dx, y, slot <= 9 ? 7.87 : 7.90, 0.43);
    sh.text(0.07 + dx, y, 0.92, QStringLiteral("%1º ANO").arg(serie), 10, Plain, Qt::AlignHCenter);
    sh.text(0.07 + dx, y + 0.20, 0.92, p(params, QStringLiteral("an%1").arg(slot)), 10, Plain, Qt::AlignHCenter);
    sh.text(1.07 + dx, y + 0.01, 0.27, QStringLiteral("Conceito"), 5, Plain, Qt::AlignHCenter);
    sh.shade(separatorX, y, 0.24, 0.14);
    sh.line(1.07 + dx, y + 0.14, 0.06 + dx + 7.87, y + 0.14);
    for (int i = 1; i <= kDisciplineColumns; ++i)
        sh.text(1.39 + dx + columnStep * (i - 1), y, 0.19, p(params, QStringLiteral("m%1col%2").arg(slot).arg(i)), 7,
                Plain, Qt::AlignRight);
    for (int k = 1; k <= kOwedColumns; ++k)
        sh.text(owedX + 0.24 * (k - 1), y, 0.19, p(params, QStringLiteral("dep%1col%2").arg(slot).arg(k)), 7, Plain,
                Qt::AlignRight);
    sh.text(1.18 + dx, y + 0.16, 0.85, p(params, QStringLiteral("r%1").arg(slot)), 7, Plain, Qt::AlignHCenter);
    sh.text(2.31 + dx, y + 0.16, 3.20, p(params, QStringLiteral("col%1").arg(slot)), 7, Plain, Qt::AlignHCenter);
    sh.text(5.75 + dx, y + 0.16, 1.59, p(params, QStringLiteral("cid%1").arg(slot)), 7, Plain, Qt::AlignHCenter);
    sh.text(7.48 + dx, y + 0.16, 0.41, p(params, QStringLiteral("ch%1").arg(slot)), 7, Plain, Qt::AlignHCenter);
    const double captions[] = {1.10, 2.72, 5.96, 7.48};
    const char* const texts[] = {"RESULTADO", "ESTABELECIMENTO", "CIDADE", "C. H."};
    const double widths[] = {0.85, 2.40, 1.20, 0.41};
    for (int k = 0; k < 4; ++k)
        sh.text(captions[k] + dx, y + 0.28, widths[k], QString::fromLatin1(texts[k]), 7, Plain, Qt::AlignHCenter);
}

// The 21 discipline headings of one level of the two-page model: group over the turned name, and the
// lines between the columns. `prefix` is "" for Ensino Fundamental, "2" for Ensino Médio. A name fills
// its cell between the group abbreviation and the level's band at `gridBottom`.
void disciplineHeadings(Sheet& sh, const QHash<QString, QString>& params, const QString& prefix, double firstX,
                        double groupTop, double gridTop, double gridBottom) {
    for (int i = 1; i <= kDisciplineColumns; ++i) {
        const double x = firstX + 0.244 * (i - 1);
        sh.text(x, groupTop, 0.21, p(params, QStringLiteral("%1tp%2").arg(prefix).arg(i)), 8, Bold, Qt::AlignHCenter);
        sh.turnedInCell(x + 0.03, gridBottom - 0.02, groupTop + kGroupRoom,
                        p(params, QStringLiteral("%1d%2").arg(prefix).arg(i)), 7, kHeadingFloor);
        sh.line(x - 0.02, gridTop, x - 0.02, gridBottom);
    }
}

// The owed-discipline heading runs up the shaded separator column, the owed names over their columns;
// each fills the heading area from `top` to `bottom`.
void owedHeadings(Sheet& sh, const QHash<QString, QString>& params, double headingX, double firstX, double top,
                  double bottom) {
    sh.turnedInCell(headingX, bottom - 0.01, top, p(params, "DEPENDENCIA"), 10, kHeadingFloor, Plain,
                    Qt::AlignHCenter);
    for (int k = 1; k <= kOwedColumns; ++k)
        sh.turnedInCell(firstX + 0.24 * (k - 1) - 0.10, bottom - 0.02, top + 0.02,
                        p(params, QStringLiteral("disc%1").arg(k)), 7, kHeadingFloor);
}

}  // namespace

std::unique_ptr<print::PageReport> Model2Layout(const QHash<QString, QString>& params, const LayoutSources& s) {
    auto report = newReport();
    {
        Sheet sh(*report);
        sh.origin(0.14, 0.14);
        header(sh, params, s, true);
        sh.origin(0.14, 0.14 + 1.35);
        studentBlock(sh, params, s, true);
        sh.text(0.07, 2.00, 1.26, QStringLiteral("DISCIPLINAS"), 14, Plain, Qt::AlignHCenter);
        sh.shade(6.49, 1.42, 0.24, 1.38);
        disciplineHeadings(sh, params, QString(), 1.39, 1.43, 1.42, 2.81);
        owedHeadings(sh, params, 6.51, 6.90, 1.42, 2.81);
        sh.shade(0.06, 2.81, 7.88, 0.20);
        sh.text(3.20, 2.82, 1.60, QStringLiteral("ENSINO FUNDAMENTAL"), 10, Bold, Qt::AlignHCenter);
        const double tops[] = {3.04, 3.76, 4.48, 5.22, 5.94, 6.68, 7.39, 8.11, 8.84};
        for (int slot = 1; slot <= 9; ++slot) model2Slot(sh, params, slot, tops[slot - 1], 0, 0.244, 6.49, 6.76);
    }
    {
        Sheet sh(*report);  // the second page: one band over the whole sheet, no company header
        sh.origin(0, 0);
        sh.shade(0.18, 0.98, 7.90, 0.31);
        sh.text(0.24, 1.07, 3.85, recognition(s), 8);
        legends(sh, 4.82, 1.06, 5.50, 1.00);
        sh.text(0.20, 1.84, 1.26, QStringLiteral("DISCIPLINAS"), 14, Plain, Qt::AlignHCenter);
        sh.shade(6.61, 1.30, 0.24, 1.64);
        disciplineHeadings(sh, params, QStringLiteral("2"), 1.52, 1.31, 1.30, 2.94);
        owedHeadings(sh, params, 6.63, 7.01, 1.30, 2.94);
        sh.shade(0.18, 2.94, 7.90, 0.19);
        sh.text(3.20, 2.96, 1.60, QStringLiteral("ENSINO MÉDIO"), 10, Bold, Qt::AlignHCenter);
        const double tops[] = {3.31, 4.05, 4.78};
        for (int slot = 10; slot <= 12; ++slot) model2Slot(sh, params, slot, tops[slot - 10], 0.12, 0.245, 6.61, 6.90);

        sh.text(0.18, 6.10, 1.00, QStringLiteral("Observações:"), 10, Bold);
        sh.frame(0.18, 6.34, 7.90, 2.70);
        sh.justified(0.18, 6.34, 7.90, 2.70, p(params, "obs"), 10);
        sh.text(3.68, 9.15, 4.40, p(params, "data") + ".", 8, Plain, Qt::AlignRight);
        sh.text(0.18, 9.79, 3.79, QStringLiteral("Secretário(a)"), 8, Bold, Qt::AlignHCenter);
        sh.text(4.32, 9.79, 3.76, QStringLiteral("Diretor(a)"), 8, Bold, Qt::AlignHCenter);
        sh.text(0.18, 9.94, 3.79, p(params, "secretario"), 8, Bold, Qt::AlignHCenter);
        sh.text(4.32, 9.94, 3.76, p(params, "diretor"), 8, Bold, Qt::AlignHCenter);
        sh.line(0.40, 9.77, 3.75, 9.77);
        sh.line(4.55, 9.77, 7.85, 9.77);
    }
    return report;
}

}  // namespace tessaly::transcripts

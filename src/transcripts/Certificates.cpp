/*
 * Lays out the school completion certificate on A4 landscape pages. CertificateValues turns the
 * window's input into named strings. CertificateFront prints those strings over the blanks of
 * fixed body lines, among pictures and signature rules. CertificateBack prints the registration
 * page. Positions are written in inches of the sheet and converted to millimetres for the report
 * bands. The decorative pictures are painted here at 1169×827 pixels, the same proportion as the
 * 11.69×8.27-inch box the front fills with them.
 */
#include "transcripts/Certificates.h"

#include "transcripts/TranscriptLayouts.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tessaly::transcripts {

namespace {
// Takes inches and returns millimetres: 11.69 in becomes about 296.9 mm, the width of A4
// landscape.
constexpr double mmAt(double inches) { return inches * 25.4; }

// The flags are set after construction and are unsigned, so combinations such as Bold | Underline
// can be passed in.
print::ReportFont arial(double size, unsigned flags = print::Plain) {
    print::ReportFont f(size, print::Plain, QStringLiteral("Arial"));
    f.flags = flags;
    return f;
}

// A picture drawn at a fraction of its strength over white (watermarks).
QImage faint(const QImage& image, double opacity) {
    // The result is an opaque RGB image the size of the source, drawn at (0,0) without scaling.
    // Transparent parts of the source therefore end up white.
    QImage out(image.size(), QImage::Format_RGB888);
    out.fill(Qt::white);
    QPainter g(&out);
    g.setOpacity(opacity);
    g.drawImage(0, 0, image);
    return out;
}

// The underscore runs are the blanks that put() prints values over. Changing these texts moves the
// blanks, and the coordinates in CertificateFront would then need to move too.
const QString kBodyLine2 = QStringLiteral(
    "certificado a ________________________________________________ , natural de ____________________________________, ");
const QString kBodyLine3 = QStringLiteral("Estado   _____________,   nascido   a  ___ de _____________________ de _________ , "
                                          "tendo em vista haver concluído o Ensino ");
const QString kRights = QStringLiteral(
    "  no  ano  de _______,    para  que possa gozar de todos os direitos,  regalias e prerrogativas concedidas a este "
    "título ");
}  // namespace

QString MonthNameUpper(int month) {
    static const char* const names[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                        "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    // Indexes names[month - 1], so month 3 gives names[2]. fromUtf8 keeps the Ç of MARÇO intact.
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

std::optional<QDate> TypedDate(const QString& text) {
    // Only a two-digit day, a two-digit month and a four-digit year are accepted, with spaces
    // allowed around them; "5/3/2010" fails the pattern.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{2})/(\\d{2})/(\\d{4})\\s*$"));
    const auto m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // QDate takes year, month, day, the reverse of the typed order. A text such as 31/02/2020
    // matches the pattern but gives an invalid date, so nullopt is returned.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString ParecerText(const QString& reconhecimento, const QString& emissao, const QString& validade) {
    return QStringLiteral("Reconhecimento Parecer ") + reconhecimento + QStringLiteral(" de ") + emissao +
           QStringLiteral(" – C.E.C. – Válido até ") + validade;
}

// The keys are spelled exactly as CertificateFront reads them, including "MATENEDOR". A lookup of
// a missing key would print an empty string.
QHash<QString, QString> CertificateValues(const CertificateInput& in) {
    QHash<QString, QString> v;
    v["Tipo"] = in.medio ? QStringLiteral("CERTIFICADO DE CONCLUSÃO DO ENSINO MÉDIO")
                         : QStringLiteral("CERTIFICADO DE CONCLUSÃO DO ENSINO FUNDAMENTAL");
    v["ALUNO"] = in.cliente;
    v["NATURALIDADE"] = in.naturalidade;
    v["ESTADO"] = in.estadoOrigem;
    const bool born = in.dtnascimento.isValid();
    // With no valid birth date, DIA, MES and ANO each hold a single space. Otherwise the day is
    // zero-padded, so 5 becomes "05".
    v["DIA"] = born ? QStringLiteral("%1").arg(in.dtnascimento.day(), 2, 10, QLatin1Char('0')) : QStringLiteral(" ");
    v["MES"] = born ? MonthNameUpper(in.dtnascimento.month()) : QStringLiteral(" ");
    v["ANO"] = born ? QString::number(in.dtnascimento.year()) : QStringLiteral(" ");
    v["ANOLETIVO"] = QString::number(in.anoLetivo);
    v["PARECER"] = ParecerText(in.reconhecimento, in.emissaoParecer, in.validade);
    v["ENDERECO"] = in.endereco;
    v["COLEGIO"] = in.escola;
    v["CIDADE"] = in.cidade;
    v["DIRETOR"] = in.diretor;
    v["MATENEDOR"] = in.mantenedor;
    v["SECRETARIO"] = in.secretario;
    v["EMIS_DIA"] = QStringLiteral("%1").arg(in.emissao.day(), 2, 10, QLatin1Char('0'));
    v["EMIS_MES"] = MonthNameUpper(in.emissao.month());
    v["EMIS_ANO"] = QString::number(in.emissao.year());
    return v;
}

std::unique_ptr<print::PageReport> CertificateFront(const QHash<QString, QString>& v, bool medio, bool alternative,
                                                    const QImage& logo) {
    // Zero margins and one band 8.2 inches tall: every item on the front is placed at absolute
    // coordinates inside that band.
    auto report = std::make_unique<print::PageReport>(QPageSize::A4, QPageLayout::Landscape);
    report->setTitle(v.value("Tipo"));
    report->setMargins(0);
    print::Band b = report->band(mmAt(8.2));
    // The background picture covers the whole sheet, 11.69 by 8.27 inches.
    b.picture(0, 0, mmAt(11.69), mmAt(8.27), alternative ? GlobeBands() : OrnamentalBorder(), Qt::AlignCenter);
    if (!alternative) b.picture(mmAt(4.0), mmAt(2.2), mmAt(3.5), mmAt(4.4), faint(CoatOfArms(), 0.12), Qt::AlignCenter);
    b.picture(mmAt(1.45), mmAt(1.26), mmAt(0.8), mmAt(1.2), CoatOfArms(), Qt::AlignCenter);
    if (alternative)
        b.picture(mmAt(0.22), mmAt(5.5), mmAt(1.7), mmAt(1.2), NationalSeal(), Qt::AlignCenter);
    else
        b.picture(mmAt(8.4), mmAt(1.24), mmAt(1.7), mmAt(1.2), NationalSeal(), Qt::AlignCenter);
    b.picture(mmAt(4.7), mmAt(1.05), mmAt(2.1), mmAt(0.9), logo, Qt::AlignCenter);

    const double left = mmAt(1.6), width = mmAt(8.86);
    const double lineH = mmAt(0.18);
    // Every centred heading shares the same left edge of 1.6 in and width of 8.86 in, so all of
    // them centre on one axis.
    const auto centred = [&](double top, const QString& text, const print::ReportFont& font) {
        b.text(left, mmAt(top), width, lineH, text, font, Qt::AlignCenter);
    };
    centred(2.07, v.value("COLEGIO"), arial(10));
    centred(2.25, QStringLiteral("ESTABELECIMENTO"), arial(7));
    centred(2.47, v.value("PARECER"), arial(10, print::Bold | print::Underline));
    centred(2.70, QStringLiteral("RECONHECIMENTO – ATO – Nº - DATA – ORGÃO EXPEDIDOR – VALIDADE – DIÁRIO OFICIAL"),
            arial(7));
    centred(2.96, v.value("MATENEDOR"), arial(10, print::Bold | print::Underline));
    centred(3.17, QStringLiteral("ENTIDADE MANTENEDORA"), arial(7));
    centred(alternative ? 3.4 : 3.48, v.value("Tipo"), arial(12, print::Bold));

    // The body: fixed lines, each followed by an empty one; the values are printed over the blanks.
    const QString level = medio ? QStringLiteral("Médio") : QStringLiteral("Fundamental");
    // Only the standard Fundamental front moves "pelas" from the end of the fourth line to the
    // start of the fifth.
    const bool longLine4 = !medio && !alternative;
    QStringList lines;
    // In the standard design the first line is empty and the loop skips it. A right-aligned
    // opening line is printed at 3.86 in instead, after the loop.
    lines << (alternative ? QString(46, QLatin1Char(' ')) + "O diretor do " + v.value("COLEGIO") +
                                ", no uso de suas  atribuições  legais,  confere  o  presente  "
                          : QString());
    lines << kBodyLine2 << kBodyLine3 << level + kRights + (longLine4 ? QString() : QStringLiteral("pelas "))
          << (longLine4 ? QStringLiteral("pelas leis do País.") : QStringLiteral("leis do País."));
    const print::ReportFont body = arial(10);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty()) continue;
        print::ReportItem& item = b.text(left, mmAt(3.82 + 0.33 * i), width, lineH, lines[i], body);
        // Every line is justified except the last, which keeps its natural alignment as the end of
        // the paragraph.
        item.justify = i < lines.size() - 1;
    }
    if (!alternative)
        b.text(left, mmAt(3.86), mmAt(9.38) - left, lineH,
               "O(A) diretor(a) do(a) " + v.value("COLEGIO") +
                   ", no uso de suas  atribuições  legais,  confere  o  presente",
               body, Qt::AlignRight | Qt::AlignVCenter);
    const print::ReportFont value = arial(10, print::Bold);
    // Each value item is named after its key, with the text taken from v and printed bold and
    // centred over its blank.
    const auto put = [&](const char* name, double x, double y, double w) {
        b.text(mmAt(x), mmAt(y), mmAt(w), lineH, v.value(QString::fromLatin1(name)), value, Qt::AlignCenter).name =
            QString::fromLatin1(name);
    };
    put("ALUNO", 2.29, 4.13, 3.96);
    put("NATURALIDADE", 6.86, 4.13, 2.89);
    put("ESTADO", 2.09, 4.46, 1.06);
    put("DIA", 4.01, 4.46, 0.25);
    put("MES", 4.49, 4.46, 1.77);
    put("ANO", 6.41, 4.46, 0.73);
    // The fourth line begins with the level word, and "Médio" and "Fundamental" differ in length,
    // so the year blank moves with the level and the design.
    put("ANOLETIVO", medio ? 2.74 : alternative ? 3.36 : 3.28, 4.8, 0.58);

    // Right-aligned to end at 9.59 in, the city and issue date read as "CIDADE, 05 DE MARÇO DE
    // 2024.".
    b.text(left, mmAt(5.28), mmAt(9.59) - left, lineH,
           v.value("CIDADE") + ", " + v.value("EMIS_DIA") + " DE " + v.value("EMIS_MES") + " DE " +
               v.value("EMIS_ANO") + ".",
           body, Qt::AlignRight | Qt::AlignVCenter);
    // Two signature rules, for the secretary on the left and the director on the right. Each has
    // its name in bold and its title under it.
    b.line(mmAt(1.2), mmAt(5.65), mmAt(4.6), mmAt(5.65));
    b.line(mmAt(6.1), mmAt(5.65), mmAt(9.5), mmAt(5.65));
    b.text(mmAt(1.2), mmAt(5.82), mmAt(3.4), lineH, v.value("SECRETARIO"), value, Qt::AlignCenter);
    b.text(mmAt(6.1), mmAt(5.82), mmAt(3.4), lineH, v.value("DIRETOR"), value, Qt::AlignCenter);
    b.text(mmAt(1.2), mmAt(5.99), mmAt(3.4), lineH, QStringLiteral("Secretário(a)"), body, Qt::AlignCenter);
    b.text(mmAt(6.1), mmAt(5.99), mmAt(3.4), lineH, QStringLiteral("Diretor(a)"), body, Qt::AlignCenter);
    b.line(mmAt(4.1), mmAt(6.32), mmAt(7.9), mmAt(6.32));
    b.text(mmAt(4.1), mmAt(6.48), mmAt(3.8), lineH, QStringLiteral("CONCLUDENTE"), body, Qt::AlignCenter);
    return report;
}

std::unique_ptr<print::PageReport> CertificateBack(const QString& instituicao, const QString& folha,
                                                   const QString& livro, const QString& data) {
    // Like the front, the back is A4 landscape with zero margins. The top band's items sit at
    // fixed positions, and the registration text then flows below it.
    auto report = std::make_unique<print::PageReport>(QPageSize::A4, QPageLayout::Landscape);
    report->setTitle(QStringLiteral("Verso do Certificado"));
    report->setMargins(0);
    {
        print::Band top = report->band(mmAt(1.6));
        top.text(mmAt(1.7), mmAt(0.29), mmAt(8.5), mmAt(0.3),
                 QStringLiteral("Curso: ") + QString(60, QLatin1Char('_')), arial(16));
        top.box(mmAt(1.7), mmAt(1.09), mmAt(8.5), mmAt(2.7), 0.4);
        top.box(mmAt(1.7), mmAt(1.09), mmAt(8.5), mmAt(0.4), 0.4, QColor(215, 215, 215));
        top.text(mmAt(1.7), mmAt(1.09), mmAt(8.5), mmAt(0.4), QStringLiteral("ESPAÇO RESERVADO PARA REGISTRO"), arial(16),
                 Qt::AlignCenter);
    }
    report->memo(QStringLiteral("O PRESENTE CERTIFICADO FOI REGISTRADO NA PRÓPRIA INSTITUIÇÃO DE ENSINO, SOB O Nº ") +
                     instituicao + " FOLHA Nº " + folha + " LIVRO Nº " + livro + " DATA " + data + ".",
                 arial(16), Qt::AlignJustify, mmAt(1.85), mmAt(8.2));
    // The lower block starts at 3.2 in, or lower if the registration memo runs past that point.
    const double from = std::max(report->cursor(), mmAt(3.2));
    report->skip(from - report->cursor());
    print::Band rest = report->band(mmAt(8.2) - from);
    // Positions are written as sheet inches minus 3.2 in, which makes them relative to the band.
    // Example: the rule at 3.3 in lies 0.1 in (2.54 mm) into the band, and the whole block moves
    // down if the memo pushed from lower.
    const auto y = [&](double inches) { return mmAt(inches) - mmAt(3.2); };
    rest.line(mmAt(4.2), y(3.3), mmAt(7.7), y(3.3));
    rest.text(mmAt(4.2), y(3.36), mmAt(3.5), mmAt(0.2), QStringLiteral("SECRETÁRIO(A) REG. Nº"), arial(10), Qt::AlignCenter);
    rest.text(mmAt(1.7), y(3.97), mmAt(6), mmAt(0.25), QStringLiteral("OBSERVAÇÃO:"), arial(14));
    // Four writing lines for the observation, each drawn 0.25 in below its listed top, about 0.35
    // in apart.
    for (double top : {4.3, 4.653, 5.007, 5.36}) rest.line(mmAt(1.7), y(top + 0.25), mmAt(10.2), y(top + 0.25));
    rest.text(mmAt(1.7), y(5.67), mmAt(6), mmAt(0.25), QStringLiteral("VISTO DO ÓRGÃO COMPETENTE:"), arial(14));
    return report;
}

QImage OrnamentalBorder() {
    // A double frame with a chain of diamonds between the rules and rosettes in the corners.
    QImage image(1169, 827, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 70, 120);
    g.setPen(QPen(ink, 6));
    g.drawRect(QRectF(20, 20, 1129, 787));
    g.setPen(QPen(ink, 2));
    g.drawRect(QRectF(48, 48, 1073, 731));
    g.setBrush(QColor(190, 160, 80));
    g.setPen(Qt::NoPen);
    const auto diamond = [&](QPointF c, double r) {
        QPolygonF p{{c.x(), c.y() - r}, {c.x() + r, c.y()}, {c.x(), c.y() + r}, {c.x() - r, c.y()}};
        g.drawPolygon(p);
    };
    // The diamond chains run midway between the outer frame at 20 and the inner frame at 48. They
    // begin at 70, which leaves the corners to the rosettes.
    for (double x = 70; x < 1100; x += 24) {
        diamond({x, 34}, 6);
        diamond({x, 793}, 6);
    }
    for (double y = 70; y < 760; y += 24) {
        diamond({34, y}, 6);
        diamond({1135, y}, 6);
    }
    for (QPointF c : {QPointF(34, 34), QPointF(1135, 34), QPointF(34, 793), QPointF(1135, 793)}) {
        g.setBrush(ink);
        g.drawEllipse(c, 14, 14);
        g.setBrush(QColor(190, 160, 80));
        g.drawEllipse(c, 7, 7);
    }
    return image;
}

QImage GlobeBands() {
    // A faint globe in the middle and bands in the national colours across the top and the bottom.
    QImage image(1169, 827, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor green(0, 140, 70), yellow(250, 210, 0), blue(30, 60, 150);
    g.fillRect(QRectF(0, 0, 1169, 30), green);
    g.fillRect(QRectF(0, 30, 1169, 10), yellow);
    g.fillRect(QRectF(0, 40, 1169, 6), blue);
    g.fillRect(QRectF(0, 781, 1169, 6), blue);
    g.fillRect(QRectF(0, 787, 1169, 10), yellow);
    g.fillRect(QRectF(0, 797, 1169, 30), green);
    g.setPen(QPen(QColor(215, 225, 240), 3));
    g.setBrush(Qt::NoBrush);
    const QPointF c(585, 414);
    const double r = 300;
    g.drawEllipse(c, r, r);
    for (int i = 1; i < 6; ++i) {
        // Meridians are ellipses whose horizontal radius is r·cos(i·15°); i = 1 gives about 289.8.
        // Parallels sit at y = r·sin(i·15°) with half-width √(r² − y²), so each line ends on the
        // circle: i = 2 gives y = 150 and a half-width of about 259.8.
        const double w = r * std::cos(i * M_PI / 12);
        g.drawEllipse(c, w, r);
        const double y = r * std::sin(i * M_PI / 12), half = std::sqrt(r * r - y * y);
        g.drawLine(QPointF(c.x() - half, c.y() - y), QPointF(c.x() + half, c.y() - y));
        g.drawLine(QPointF(c.x() - half, c.y() + y), QPointF(c.x() + half, c.y() + y));
    }
    // The equator is drawn separately, because the loop covers only i = 1 to 5.
    g.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    return image;
}

QImage NationalSeal() {
    // A round seal: a blue disc with a white band and a ring of stars, in a laurel-green ring.
    QImage image(170, 120, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    const QPointF c(85, 60);
    g.setPen(QPen(QColor(0, 120, 60), 6));
    g.setBrush(QColor(30, 60, 150));
    g.drawEllipse(c, 52, 52);
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    QPainterPath band;
    band.moveTo(35, 52);
    band.quadTo(85, 40, 135, 62);
    band.lineTo(135, 70);
    band.quadTo(85, 48, 35, 60);
    band.closeSubpath();
    g.drawPath(band);
    // Twelve dots spaced 30° apart on a radius of 38, inside the disc of radius 52.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        g.drawEllipse(QPointF(c.x() + 38 * std::cos(a), c.y() + 38 * std::sin(a)), 2.5, 2.5);
    }
    return image;
}

}  // namespace tessaly::transcripts

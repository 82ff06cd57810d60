/*
 * Builds the printable student ID card: IdCardReport lays the company block, the heading, the
 * student's fields, the photo frame and a Code 39 bar code onto one fixed-height band of an A4
 * PageReport, at fixed coordinates in the report's units. Most values go into items given a name,
 * so the finished report can be searched by name. CompanyLogoFile resolves the logo path inside
 * the photo folder and yields an empty string when the file is not there. IdCardBarcode is the one
 * place the bar code's content is chosen.
 */
#include "students/lists/IdCard.h"

#include "core/Dates.h"
#include "shell/ProgramStart.h"

#include <QFileInfo>

namespace tessaly::students {

namespace {

// All card text is trimmed, so values stored with surrounding blanks neither widen nor shift the
// printed fields.
QString Value(const db::Row& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toString().trimmed();
}

}  // namespace

// The bar code carries the code's plain decimal digits, so 1234 encodes the text "1234" with no
// padding.
print::Barcode IdCardBarcode(qint64 codcli) {
    return print::Barcode::encode(print::Barcode::Code39, QString::number(codcli));
}

QString MissingLogoMessage() { return QStringLiteral("Logomarca da empresa não encontrada, verifique!"); }

// A path comes back only when it names an existing regular file; an empty name, a folder or a
// missing file all give an empty string.
QString CompanyLogoFile(db::Database& db, const db::Row& company) {
    const QString path = shell::PhotoFilePath(shell::PhotoFolder(db), Value(company, "logotipo"));
    if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
    return path;
}

print::PageReport IdCardReport(const db::Row& company, const QImage& logo, const db::Row& student,
                               const QImage& photo) {
    print::PageReport report(QPageSize::A4);
    report.setMargins(10);
    report.setTitle(QStringLiteral("Impressão de Identidade Escolar"));
    constexpr double kHeight = 140;
    print::Band card = report.band(kHeight);
    const double width = card.width();
    card.box(0, 0, width, kHeight, 0.5);

    auto named = [](print::ReportItem& item, const char* name) { item.name = QString::fromLatin1(name); };
    const print::ReportFont label{8};
    const print::ReportFont value{9, print::Bold};

    // The company block beside the logo.
    if (print::ReportItem* picture = card.picture(4, 4, 40, 26, logo, Qt::AlignCenter))
        picture->name = QStringLiteral("fotoempresa");
    // The company block starts right of the logo (4 + 40 + a gap of 4) and keeps 4 free at the
    // right edge, so a band 190 wide gives w = 138.
    const double x = 48;
    const double w = width - x - 4;
    named(card.text(x, 4, w, 7, Value(company, "fantasia"), {12, print::Bold}), "fantasia");
    card.text(x, 11, 12, 5, QStringLiteral("CNPJ:"), label);
    named(card.text(x + 12, 11, 60, 5, Value(company, "cnpj"), label), "cnpj");
    named(card.text(x, 16, w, 5, Value(company, "endereco"), label), "endereco");
    named(card.text(x, 21, 60, 5, Value(company, "bairro"), label), "bairro");
    named(card.text(x + 62, 21, 50, 5, Value(company, "cidade"), label), "cidade");
    named(card.text(x + 114, 21, 10, 5, Value(company, "uf"), label), "uf");
    card.text(x, 26, 10, 5, QStringLiteral("CEP:"), label);
    named(card.text(x + 10, 26, 40, 5, Value(company, "cep"), label), "cep");
    card.text(x + 62, 26, 12, 5, QStringLiteral("Fone:"), label);
    named(card.text(x + 74, 26, 50, 5, Value(company, "telefone"), label), "telefone");
    card.line(0, 33, width, 33);
    card.text(0, 35, width, 8, QStringLiteral("IDENTIFICAÇÃO DO(A) ALUNO(A)"), {12, print::Bold}, Qt::AlignCenter);

    // The student: name, then one labelled field a line.
    constexpr double kLabel = 6;
    constexpr double kValue = 40;
    constexpr double kLine = 7;
    named(card.text(kLabel, 46, 140, 7, Value(student, "cliente"), {11, print::Bold}), "cliente");
    // Fields start at 54, below the name at 46, and each takes 7: Código at 54, Nascimento at 61,
    // and so on, with Turma/Turno at 103 and Observação at 110, leaving y at 117.
    double y = 54;
    auto field = [&](const QString& caption, const QString& text, const char* name) {
        card.text(kLabel, y, kValue - kLabel, 6, caption, label);
        named(card.text(kValue, y, 100, 6, text, value), name);
        y += kLine;
    };
    field(QStringLiteral("Código:"), Value(student, "codcli"), "codcli");
    field(QStringLiteral("Nascimento.......:"), BrDate(student.value(QStringLiteral("dtnascimento")).toDate()),
          "dtnascimento");
    field(QStringLiteral("Tel.Residencial:"), Value(student, "tel1"), "tel1");
    field(QStringLiteral("Nome do Pai......:"), Value(student, "pai"), "pai");
    field(QStringLiteral("Telefone do Pai..:"), Value(student, "telpai"), "telpai");
    field(QStringLiteral("Nome da Mãe......:"), Value(student, "mae"), "mae");
    field(QStringLiteral("Telefone da Mãe:"), Value(student, "telmae"), "telmae");
    // Turma and Turno share one line, so this line is written by hand and y is stepped once for
    // both.
    card.text(kLabel, y, kValue - kLabel, 6, QStringLiteral("Turma.:"), label);
    named(card.text(kValue, y, 50, 6, Value(student, "turma"), value), "turma");
    card.text(kValue + 52, y, 14, 6, QStringLiteral("Turno.:"), label);
    named(card.text(kValue + 66, y, 40, 6, Value(student, "turno"), value), "turno");
    y += kLine;
    field(QStringLiteral("Observação.......:"), Value(student, "obs"), "observacao");

    // The photo in its frame at the right.
    const QRectF frame(width - 40, 46, 34, 44);
    // The frame sits 6 in from the right edge; the picture is inset by 1 on every side so it does
    // not cover the frame's lines.
    card.box(frame.x(), frame.y(), frame.width(), frame.height(), 0.3);
    print::ReportItem* picture =
        card.picture(frame.x() + 1, frame.y() + 1, frame.width() - 2, frame.height() - 2, photo, Qt::AlignCenter);
    // When no picture item is made, the caption "FOTO" fills the empty frame under the same name
    // "fotocli", so that name exists in both cases.
    if (picture)
        picture->name = QStringLiteral("fotocli");
    else
        named(card.text(frame.x(), frame.y(), frame.width(), frame.height(), QStringLiteral("FOTO"), label,
                        Qt::AlignCenter),
              "fotocli");

    // The bar code of the student code under the fields.
    const print::Barcode barcode = IdCardBarcode(student.value(QStringLiteral("codcli")).toLongLong());
    // The bar code goes 2 below the last field: with y at 117 it spans 119 to 131, inside the
    // band's height of 140.
    const QSizeF codeSize(70, 12);
    if (print::ReportItem* code =
            card.picture(kLabel, y + 2, codeSize.width(), codeSize.height(), barcode.picture(codeSize, 300)))
        code->name = QStringLiteral("codigobarras");
    return report;
}

}  // namespace tessaly::students

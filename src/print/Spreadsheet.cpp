/*
 * Holds a workbook in memory and writes it as .xlsx through libxlsxwriter. Each Worksheet keeps
 * cells and column widths in ordered maps keyed from 1, and addSheet makes every name acceptable
 * and unique. save() walks each sheet row by row, shifts keys to the library's 0-based indices,
 * shares one library format per distinct style and cell type, and deletes the partial file when
 * the library reports an error.
 */
#include "print/Spreadsheet.h"

#include "core/SystemErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <xlsxwriter.h>

namespace tessaly::print {

// Keeps the exact centavos in cents_ and the value in reais in number_, which is what save()
// writes; 12345 becomes 123.45.
Cell Cell::money(qint64 cents) {
    Cell cell;
    cell.type_ = Money;
    cell.cents_ = cents;
    cell.number_ = double(cents) / 100.0;
    return cell;
}

void Worksheet::write(int row, int column, const Cell& cell, const CellStyle& style) {
    // Positions outside 1..1048576 rows and 1..16384 columns, the limits of the .xlsx grid, are
    // dropped without notice; writing the same position again replaces the earlier entry.
    if (row < 1 || column < 1 || row > 1048576 || column > 16384) return;
    cells_[row][column] = Entry{cell, style};
}

void Worksheet::writeRow(int row, const QList<Cell>& cells, const CellStyle& style, int firstColumn) {
    for (int i = 0; i < cells.size(); ++i) write(row, firstColumn + i, cells.at(i), style);
}

void Worksheet::setColumnWidth(int column, double width) {
    if (column >= 1 && column <= 16384) widths_[column] = width;
}

int Worksheet::lastRow() const { return cells_.isEmpty() ? 0 : cells_.lastKey(); }

Spreadsheet::Spreadsheet() = default;
Spreadsheet::~Spreadsheet() = default;

Worksheet& Spreadsheet::addSheet(const QString& name) {
    // Backslash, slash, question mark, asterisk, brackets and colon each become an underscore
    // before trimming and cutting to 31 characters, so "A/B" becomes "A_B".
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/?*\\[\\]:]"));
    QString clean = name;
    clean.replace(forbidden, QStringLiteral("_"));
    clean = clean.trimmed().left(31);
    // Only when nothing is left; the number is the position the new sheet will take, so a third
    // unnamed sheet is "Planilha3".
    if (clean.isEmpty()) clean = QStringLiteral("Planilha%1").arg(sheets_.size() + 1);
    QString unique = clean;
    // Names are compared without regard to case; while the candidate is taken, the base is cut to
    // leave room for " (n)" within 31 characters, so a second "Alunos" becomes "Alunos (2)".
    for (int n = 2;; ++n) {
        bool taken = false;
        for (const auto& s : sheets_) taken = taken || s->name().compare(unique, Qt::CaseInsensitive) == 0;
        if (!taken) break;
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        unique = clean.left(31 - suffix.size()) + suffix;
    }
    // Sheets are held by shared pointer, so the returned reference stays valid when later sheets
    // are appended.
    sheets_.append(std::make_shared<Worksheet>(unique));
    return *sheets_.last();
}

Worksheet& Spreadsheet::sheet(int index) { return *sheets_.at(index); }

namespace {

lxw_color_t XlsxColour(const QColor& c) {
    const lxw_color_t rgb = (lxw_color_t(c.red()) << 16) | (lxw_color_t(c.green()) << 8) | lxw_color_t(c.blue());
    // libxlsxwriter reads 0 as "no colour": black has a value of its own.
    return rgb == 0 ? LXW_COLOR_BLACK : rgb;
}

// One key per combination of every style field and the cell type; the type is part of it because
// Money and date cells get a number format of their own.
QString XlsxStyleKey(const CellStyle& s, Cell::Type type) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(s.font)
        .arg(s.size)
        .arg(unsigned(s.flags))
        .arg(s.colour.isValid() ? s.colour.name() : QString())
        .arg(s.background.isValid() ? s.background.name() : QString())
        .arg(int(s.align))
        .arg(int(type));
}

// Why the library refused the workbook, in Portuguese; its own words (English) go to the log.
QString XlsxErrorReason(lxw_error error, const QString& path) {
    // A file that could not be created is explained by FileErrorReason, without the log line
    // written for the other errors.
    const QString said = QString::fromUtf8(lxw_strerror(error));
    switch (error) {
        case LXW_ERROR_CREATING_XLSX_FILE:
            return FileErrorReason(path, FileUse::Write, QFileDevice::OpenError, said);
        default:
            break;
    }
    qWarning("tessaly::print: the spreadsheet %s was not written: error %d: %s", qUtf8Printable(path), int(error),
             qUtf8Printable(said));
    switch (error) {
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            return QStringLiteral("falta memória livre neste computador");
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
            return QStringLiteral("não foi possível usar um arquivo temporário deste computador (erro %1 da planilha)")
                .arg(int(error));
        case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
            return QStringLiteral("a planilha passa do número de linhas ou colunas que o formato aceita");
        default:
            return QStringLiteral("o conteúdo não pôde ser gravado (erro %1 da planilha)").arg(int(error));
    }
}

}  // namespace

bool Spreadsheet::save(const QString& path, QString* error) const {
    // Names the file without its directory and always yields false, so every failure can return it
    // directly.
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar a planilha %1: %2").arg(QFileInfo(path).fileName(), why);
        return false;
    };
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) return fail(QStringLiteral("o arquivo não pôde ser criado."));

    QHash<QString, lxw_format*> formats;
    auto formatFor = [&](const CellStyle& s, Cell::Type type) -> lxw_format* {
        // A default style on a text, number or empty cell needs no format: nullptr leaves the
        // library's default.
        const bool plain = s == CellStyle{} && (type == Cell::Text || type == Cell::Number || type == Cell::Empty);
        if (plain) return nullptr;
        const QString key = XlsxStyleKey(s, type);
        if (lxw_format* f = formats.value(key)) return f;
        lxw_format* f = workbook_add_format(book);
        if (!s.font.isEmpty()) format_set_font_name(f, s.font.toUtf8().constData());
        if (s.size > 0) format_set_font_size(f, s.size);
        if (s.flags & Bold) format_set_bold(f);
        if (s.flags & Italic) format_set_italic(f);
        if (s.flags & Underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.colour.isValid()) format_set_font_color(f, XlsxColour(s.colour));
        if (s.background.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, XlsxColour(s.background));
        }
        // Only one horizontal alignment is kept: centre first, then right, then left.
        if (s.align & Qt::AlignHCenter)
            format_set_align(f, LXW_ALIGN_CENTER);
        else if (s.align & Qt::AlignRight)
            format_set_align(f, LXW_ALIGN_RIGHT);
        else if (s.align & Qt::AlignLeft)
            format_set_align(f, LXW_ALIGN_LEFT);
        if (type == Cell::Money)
            format_set_num_format(f, "#,##0.00");
        else if (type == Cell::Date)
            format_set_num_format(f, "dd/mm/yyyy");
        else if (type == Cell::DateTime)
            format_set_num_format(f, "dd/mm/yyyy hh:mm:ss");
        formats.insert(key, f);
        return f;
    };

    lxw_error result = LXW_NO_ERROR;
    // A workbook needs at least one sheet, so an empty one gets "Planilha1" in a local copy,
    // leaving sheets_ untouched as save() is const.
    QList<std::shared_ptr<Worksheet>> sheets = sheets_;
    if (sheets.isEmpty()) sheets.append(std::make_shared<Worksheet>(QStringLiteral("Planilha1")));
    for (const auto& sheet : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(book, sheet->name().toUtf8().constData());
        if (!ws) {
            workbook_close(book);
            QFile::remove(path);
            return fail(QStringLiteral("nome de planilha inválido (%1).").arg(sheet->name()));
        }
        for (auto w = sheet->columnWidths().constBegin(); w != sheet->columnWidths().constEnd(); ++w)
            worksheet_set_column(ws, lxw_col_t(w.key() - 1), lxw_col_t(w.key() - 1), w.value(), nullptr);
        for (auto r = sheet->cells().constBegin(); r != sheet->cells().constEnd() && !result; ++r) {
            const lxw_row_t row = lxw_row_t(r.key() - 1);
            for (auto c = r.value().constBegin(); c != r.value().constEnd() && !result; ++c) {
                const lxw_col_t col = lxw_col_t(c.key() - 1);
                const Cell& cell = c.value().cell;
                lxw_format* format = formatFor(c.value().style, cell.type());
                switch (cell.type()) {
                    case Cell::Empty:
                        // An empty cell is written only when it carries a format, as a blank that
                        // shows the style.
                        if (format) result = worksheet_write_blank(ws, row, col, format);
                        break;
                    case Cell::Text:
                        result =
                            worksheet_write_string(ws, row, col, cell.text().left(32767).toUtf8().constData(), format);
                        break;
                    case Cell::Number:
                    case Cell::Money:
                        result = worksheet_write_number(ws, row, col, cell.number(), format);
                        break;
                    case Cell::Date:
                    case Cell::DateTime: {
                        const QDateTime when = cell.dateTime();
                        lxw_datetime dt{when.date().year(),   when.date().month(),
                                        when.date().day(),    when.time().hour(),
                                        when.time().minute(), when.time().second() + when.time().msec() / 1000.0};
                        result = worksheet_write_datetime(ws, row, col, &dt, format);
                        break;
                    }
                }
            }
        }
        // The reason is taken while the file is still there, then the partial file is removed and
        // the reason is closed with a full stop.
        if (result) {
            workbook_close(book);
            const QString reason = XlsxErrorReason(result, path);
            QFile::remove(path);
            return fail(reason + QLatin1Char('.'));
        }
    }
    // The library writes the file when the workbook is closed, so errors in writing the file
    // itself show up only here.
    result = workbook_close(book);
    if (result) {
        // Told before the half-written file goes: what stands in its way is still there to see.
        const QString reason = XlsxErrorReason(result, path);
        QFile::remove(path);
        return fail(reason + QLatin1Char('.'));
    }
    return true;
}

}  // namespace tessaly::print

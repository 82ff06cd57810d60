#pragma once

#include "core/Money.h"
#include "print/TextPage.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace tessaly::print {

// A typed cell of a spreadsheet.
class Cell {
public:
    enum Type { Empty, Text, Number, Money, Date, DateTime };

    Cell() = default;
    Cell(const QString& text) : type_(Text), text_(text) {}
    Cell(const char* text) : type_(Text), text_(QString::fromUtf8(text)) {}
    Cell(int value) : type_(Number), number_(value) {}
    Cell(qint64 value) : type_(Number), number_(double(value)) {}
    Cell(double value) : type_(Number), number_(value) {}
    Cell(const QDate& date) : type_(date.isValid() ? Date : Empty), dateTime_(date.startOfDay()) {}
    Cell(const QDateTime& when) : type_(when.isValid() ? DateTime : Empty), dateTime_(when) {}
    // Money from whole centavos, shown "#,##0.00".
    static Cell money(qint64 cents);
    static Cell money(tessaly::Money amount) { return money(amount.cents()); }

    Type type() const { return type_; }
    QString text() const { return text_; }
    double number() const { return number_; }
    qint64 cents() const { return cents_; }
    QDateTime dateTime() const { return dateTime_; }

private:
    Type type_ = Empty;
    QString text_;
    double number_ = 0;
    qint64 cents_ = 0;
    QDateTime dateTime_;
};

// Looks of a cell: font (empty = the default Calibri 11), Bold / Italic / Underline,
// font colour, background colour and alignment (left, centre, right).
struct CellStyle {
    QString font;
    double size = 0;
    TextFlag flags = Plain;
    QColor colour;
    QColor background;
    Qt::Alignment align = {};
    bool operator==(const CellStyle&) const = default;
};

// One sheet: cells by row and column counted from 1 (row 1, column 1 = "A1").
class Worksheet {
public:
    explicit Worksheet(const QString& name) : name_(name) {}
    QString name() const { return name_; }

    void write(int row, int column, const Cell& cell, const CellStyle& style = {});
    // Writes the cells from `firstColumn` on.
    void writeRow(int row, const QList<Cell>& cells, const CellStyle& style = {}, int firstColumn = 1);
    // Width in characters, as spreadsheet programs count it.
    void setColumnWidth(int column, double width);
    int lastRow() const;

    struct Entry {
        Cell cell;
        CellStyle style;
    };
    // Row → column → entry.
    const QMap<int, QMap<int, Entry>>& cells() const { return cells_; }
    const QMap<int, double>& columnWidths() const { return widths_; }

private:
    QString name_;
    QMap<int, QMap<int, Entry>> cells_;
    QMap<int, double> widths_;
};

// An .xlsx workbook built in memory and written at once by save().
//     print::Spreadsheet book;
//     auto& sheet = book.addSheet("Alunos");
//     sheet.writeRow(1, {"CODIGO", "ALUNO(A)", "MENSALIDADE", "NASCIMENTO"}, {"Verdana", 10, Bold});
//     sheet.writeRow(2, {12, "Ana", print::Cell::money(45000), QDate(2015, 3, 1)});
//     if (book.save(path, &error)) print::OpenFile(path);
class Spreadsheet {
public:
    Spreadsheet();
    ~Spreadsheet();
    // A new sheet (default name "Planilha" + number); a name longer than 31 characters or
    // with \ / ? * [ ] : is cut and cleaned, as spreadsheet programs require.
    Worksheet& addSheet(const QString& name = QString());
    Worksheet& sheet(int index);
    int sheetCount() const { return int(sheets_.size()); }
    // Writes the file; false with a Portuguese message in `error` when it cannot.
    bool save(const QString& path, QString* error = nullptr) const;

private:
    QList<std::shared_ptr<Worksheet>> sheets_;
};

}  // namespace tessaly::print

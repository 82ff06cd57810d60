#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace tessaly::print {

// A linear bar code encoded by zint, drawn as vector bars or as a picture for reports.
//     const auto code = print::Barcode::encode(print::Barcode::Interleaved2of5, digits);
//     band.picture(10, 0, 103, 13, code.picture({103, 13}));
class Barcode {
public:
    enum Symbology { Code128, Interleaved2of5, Code39 };

    Barcode() = default;
    // Null (with the reason in `error`) when the data cannot be encoded in the symbology.
    // Interleaved 2 of 5 takes digits only (a leading zero is added to an odd count).
    static Barcode encode(Symbology symbology, const QString& data, QString* error = nullptr);

    bool isNull() const { return modules_.isEmpty(); }
    Symbology symbology() const { return symbology_; }
    QString data() const { return data_; }
    // One character per module, left to right: '1' bar, '0' space (no quiet zones).
    QString modules() const { return modules_; }

    // Draws the bars stretched over the box; with `showText` the data is written under them.
    void paint(QPainter& painter, const QRectF& box, bool showText = false) const;
    // The bar code as a picture of `sizeMm` at `dpi`, white background.
    QImage picture(const QSizeF& sizeMm, double dpi = 600, bool showText = false) const;

private:
    Symbology symbology_ = Code128;
    QString data_;
    QString modules_;
};

}  // namespace tessaly::print

/*
 * Encodes text into a linear bar code with the zint library and keeps the result as a string of
 * module flags. It then draws those flags as black rectangles on any painter, or on a white
 * picture sized in millimetres. Once the zint symbol is created, encode frees it on every path
 * after reading the first bitmap row into the flags. paint and picture only read the flags.
 */
#include "print/Barcode.h"

#include "print/Document.h"

#include <QFont>
#include <QPainter>

#include <zint.h>

namespace tessaly::print {

Barcode Barcode::encode(Symbology symbology, const QString& data, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return Barcode();
    };
    if (data.isEmpty()) return fail(QStringLiteral("Código de barras sem conteúdo."));
    if (symbology == Interleaved2of5) {
        // Only ASCII 0 to 9 pass: isDigit also accepts other Unicode digits, and those all lie
        // above '9'.
        for (QChar c : data)
            if (!c.isDigit() || c.unicode() > '9')
                return fail(QStringLiteral("O código de barras Intercalado 2 de 5 aceita apenas dígitos."));
    }
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol) return fail(QStringLiteral("Não foi possível gerar o código de barras."));
    switch (symbology) {
        case Code128:
            symbol->symbology = BARCODE_CODE128;
            break;
        case Interleaved2of5:
            symbol->symbology = BARCODE_C25INTER;
            break;
        case Code39:
            symbol->symbology = BARCODE_CODE39;
            break;
    }
    // zint adds no printed text, quiet zone or border, so the bitmap's width is exactly the
    // symbol's modules.
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->scale = 0.5f;  // one pixel per module
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                              int(bytes.size()), 0);
    // Any rc at or above ZINT_ERROR is a failure; a lower nonzero rc is a warning, and the symbol
    // is still used.
    if (rc >= ZINT_ERROR || !symbol->bitmap || symbol->bitmap_width <= 0) {
        // The generator's words (English) are for support.
        qWarning("tessaly::print: barcode not made: error %d: %s", rc, symbol->errtxt);
        ZBarcode_Delete(symbol);
        if (rc == ZINT_ERROR_TOO_LONG)
            return fail(QStringLiteral("Código de barras inválido: o conteúdo é longo demais para este código."));
        if (rc == ZINT_ERROR_INVALID_DATA)
            return fail(
                QStringLiteral("Código de barras inválido: o conteúdo tem caracteres que este código não aceita."));
        return fail(QStringLiteral("Código de barras inválido (erro %1 do gerador de códigos de barras).").arg(rc));
    }
    Barcode code;
    code.symbology_ = symbology;
    code.data_ = data;
    code.modules_.reserve(symbol->bitmap_width);
    for (int x = 0; x < symbol->bitmap_width; ++x)
        code.modules_.append(symbol->bitmap[x * 3] < 128 ? QLatin1Char('1') : QLatin1Char('0'));
    ZBarcode_Delete(symbol);
    return code;
}

void Barcode::paint(QPainter& painter, const QRectF& box, bool showText) const {
    if (isNull()) return;
    QRectF bars = box;
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    if (showText) {
        // With text, the bars take the top 78% and the text the remaining 22%: a 100 pixel box
        // gives bars 78 high and an 18 pixel font.
        font.setPixelSize(qMax(1, qRound(box.height() * 0.18)));
        bars.setHeight(box.height() * 0.78);
    }
    // Modules are stretched to fill the width: 95 modules over a box 47.5 wide gives 0.5 each.
    const double module = bars.width() / modules_.size();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Each run of consecutive bars is drawn as one rectangle, so neighbouring bars leave no seam
    // between them.
    for (int x = 0; x < modules_.size();) {
        if (modules_.at(x) != QLatin1Char('1')) {
            ++x;
            continue;
        }
        int end = x;
        while (end < modules_.size() && modules_.at(end) == QLatin1Char('1')) ++end;
        painter.drawRect(QRectF(bars.left() + x * module, bars.top(), (end - x) * module, bars.height()));
        x = end;
    }
    if (showText) {
        painter.setPen(Qt::black);
        painter.setFont(font);
        painter.drawText(QRectF(box.left(), bars.bottom(), box.width(), box.height() - bars.height()),
                         Qt::AlignHCenter | Qt::AlignBottom, data_);
    }
    painter.restore();
}

QImage Barcode::picture(const QSizeF& sizeMm, double dpi, bool showText) const {
    QImage image = BlankPicture(sizeMm, dpi, QImage::Format_RGB32);
    QPainter painter(&image);
    // The box is the picture's pixel size, so the bars fill the whole image.
    paint(painter, QRectF(QPointF(0, 0), image.size()), showText);
    painter.end();
    return image;
}

}  // namespace tessaly::print

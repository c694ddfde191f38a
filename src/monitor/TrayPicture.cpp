/*
 * Builds the tray pictures. At 32 pixels the two assets are recoloured once per colour by
 * RecolorTrayPictures, and ComposeTrayPicture copies 16-pixel digit cells from the strip, or lays
 * the full gauge and then the top rows of the empty gauge. Other sizes are drawn from scratch by
 * DrawnNumber and DrawnGauge with DrawFigure, using the same rounding of the usage. Transparent
 * parts carry the magenta key colour until WithTransparentKey turns them into alpha, and
 * TrayPictureKey tells a caller whether a new usage changes any of the pictures.
 */
#include "TrayPicture.h"

#include "PanelFormat.h"

#include <cmath>

namespace {

// Width of the picture's lines at a size: two pixels at 32, in proportion, at least one.
int Stroke(int size)
{
    // E.g. 16 and 22 give 1, 24 gives 2 (1.5 rounds to even), 32 gives 2.
    return qMax(1, int(std::nearbyint(size / 16.0)));
}

// A gauge drawn at a size: a black frame (the stroke at the top, left and right, one row at
// the bottom), the inside in the tray colour, its empty rows transparent.
QImage DrawnGauge(QRgb color, double total, int size)
{
    const int stroke = Stroke(size);
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // At 16 with stroke 1 the inside is (1, 1, 14 x 14): rows 1 to 14, leaving row 15 as the one
    // black bottom row.
    const QRect inside(stroke, stroke, size - 2 * stroke, size - stroke - 1);
    painter.fillRect(inside, QColor(color));
    // Only inside pixels are turned transparent, so the frame stays black even on the empty rows.
    painter.fillRect(inside.intersected(QRect(0, 0, size, GaugeEmptyRows(total, size))), QColor(kTransparentKey));
    return picture;
}

// The number drawn at a size: two figures each in one half, a stroke apart, or "100" as a
// bar and two narrower zeros; a stroke free above and below.
QImage DrawnNumber(QRgb color, double total, int size)
{
    const int stroke = Stroke(size);
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(kTransparentKey);
    QPainter painter(&picture);
    const int height = size - 2 * stroke;
    const QString number = TrayNumber(total);
    if (number.size() == 3) {
        // At 16 with stroke 1: zero is 6, the bar is at x 1, the zeros at x 3 and x 10, the last
        // ending at the right edge.
        const int zero = (size - 4 * stroke) / 2;
        DrawFigure(painter, QRect(stroke, stroke, stroke, height), stroke, 1, color);
        DrawFigure(painter, QRect(3 * stroke, stroke, zero, height), stroke, 0, color);
        DrawFigure(painter, QRect(4 * stroke + zero, stroke, zero, height), stroke, 0, color);
    } else {
        // Each figure is one stroke narrower than its half, leaving the gap at its right.
        const int cell = size / 2;
        for (int i = 0; i < 2; ++i)
            DrawFigure(painter, QRect(cell * i, stroke, cell - stroke, height), stroke, number[i].digitValue(), color);
    }
    return picture;
}

} // namespace

const std::array<TrayColor, 8> TrayColors = {{
    {"Black", qRgb(0, 0, 0)},
    {"Blue", qRgb(0, 0, 255)},
    {"Cyan", qRgb(0, 255, 255)},
    {"Green", qRgb(0, 255, 0)},
    {"Purple", qRgb(254, 0, 254)},
    {"Red", qRgb(255, 0, 0)},
    {"White", qRgb(255, 255, 255)},
    {"Yellow", qRgb(255, 255, 0)},
}};

QImage Recolor(const QImage &source, QRgb from, QRgb to)
{
    // Only the RGB bits are compared, so alpha plays no part; each replaced pixel is made opaque.
    QImage result = source.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == (from & 0xFFFFFF))
                line[x] = to | 0xFF000000;
        }
    }
    return result;
}

TrayPictures RecolorTrayPictures(QRgb color, const QImage &digitStrip, const QImage &gaugeTemplate)
{
    const QRgb black = qRgb(0, 0, 0);
    TrayPictures pictures;
    // When the colour already is the asset's colour, the asset is only converted.
    pictures.digits = color == black ? digitStrip.convertToFormat(QImage::Format_RGB32)
                                     : Recolor(digitStrip, black, color);
    pictures.full = color == kSourceRed ? gaugeTemplate.convertToFormat(QImage::Format_RGB32)
                                        : Recolor(gaugeTemplate, kSourceRed, color);
    // With red turned into the key, laying the empty rows over the full gauge keeps the frame and
    // makes the inside transparent.
    pictures.empty = Recolor(gaugeTemplate, kSourceRed, kTransparentKey);
    pictures.color = color;
    return pictures;
}

QString TrayNumber(double total)
{
    const int rounded = RoundHalfAway(total);
    // E.g. 4.4 gives "04", 99.5 rounds to 100 and gives "100", and a negative usage gives "00".
    return rounded >= 100 ? QStringLiteral("100") : QStringLiteral("%1").arg(qMax(0, rounded), 2, 10, QChar(u'0'));
}

void DrawFigure(QPainter &painter, const QRect &figure, int stroke, int digit, const QColor &color)
{
    // Letters are the seven segments: a top, b upper right, c lower right, d bottom, e lower left,
    // f upper left, g middle; digit 1 is drawn apart.
    static const char *const kSegments[10] = {"abcdef", "", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc",
                                              "abcdefg", "abcdfg"};
    const int left = figure.x();
    const int top = figure.y();
    const int width = figure.width();
    const int bottom = top + figure.height();
    if (digit == 1) {
        painter.fillRect(left + (width - stroke) / 2, top, stroke, figure.height(), color);
        return;
    }
    const int right = left + width - stroke;
    // The upper verticals reach down to the bottom of the middle bar and the lower ones start at
    // its top, so the halves overlap there.
    const int middle = top + (figure.height() - stroke) / 2;
    // A digit out of range, such as -1 from digitValue of a non-digit, is bounded and drawn as 0.
    for (const char *segment = kSegments[qBound(0, digit, 9)]; *segment; ++segment) {
        switch (*segment) {
        case 'a': painter.fillRect(left, top, width, stroke, color); break;                      // top
        case 'b': painter.fillRect(right, top, stroke, middle + stroke - top, color); break;     // upper right
        case 'c': painter.fillRect(right, middle, stroke, bottom - middle, color); break;        // lower right
        case 'd': painter.fillRect(left, bottom - stroke, width, stroke, color); break;          // bottom
        case 'e': painter.fillRect(left, middle, stroke, bottom - middle, color); break;         // lower left
        case 'f': painter.fillRect(left, top, stroke, middle + stroke - top, color); break;      // upper left
        case 'g': painter.fillRect(left, middle, width, stroke, color); break;                   // middle
        }
    }
}

int GaugeEmptyRows(double total, int size)
{
    // At 32 pixels a row stands for 3.125 %.
    return qBound(0, int(std::nearbyint(size - total / (100.0 / size))), size);
}

QString TrayPictureKey(double total, bool asNumber)
{
    if (asNumber)
        return u'n' + TrayNumber(total);
    // The empty rows at every size go into the key, because a change at one size alone still
    // changes that size's picture.
    QStringList rows;
    for (const int size : kTraySizes)
        rows.append(QString::number(GaugeEmptyRows(total, size)));
    return u'g' + rows.join(u'.');
}

QImage ComposeTrayPicture(const TrayPictures &pictures, double total, bool asNumber, int size)
{
    if (size != 32)
        return asNumber ? DrawnNumber(pictures.color, total, size) : DrawnGauge(pictures.color, total, size);
    QImage picture(32, 32, QImage::Format_RGB32);
    QPainter painter(&picture);
    if (asNumber) {
        const QString number = TrayNumber(total);
        if (number.size() == 3) {
            // The three-figure picture is a 32-pixel-wide window of the strip; two figures are
            // 16-pixel cells taken at 16 times the digit.
            painter.drawImage(QPoint(0, 0), pictures.digits, QRect(158, 0, 32, 32));
        } else {
            for (int i = 0; i < 2; ++i)
                painter.drawImage(QPoint(16 * i, 0), pictures.digits, QRect(16 * number[i].digitValue(), 0, 16, 32));
        }
    } else {
        painter.drawImage(QPoint(0, 0), pictures.full);
        const int emptyRows = GaugeEmptyRows(total);
        if (emptyRows > 0) // an empty source rectangle would mean the whole picture
            painter.drawImage(QPoint(0, 0), pictures.empty, QRect(0, 0, 32, emptyRows));
    }
    return picture;
}

QImage WithTransparentKey(const QImage &picture)
{
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] = (line[x] & 0xFFFFFF) == (kTransparentKey & 0xFFFFFF) ? 0 : (line[x] | 0xFF000000);
    }
    return result;
}

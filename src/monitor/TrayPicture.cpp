#include "TrayPicture.h"

#include "PanelFormat.h"

#include <QPainter>

#include <cmath>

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
    pictures.digits = color == black ? digitStrip.convertToFormat(QImage::Format_RGB32)
                                     : Recolor(digitStrip, black, color);
    pictures.full = color == kSourceRed ? gaugeTemplate.convertToFormat(QImage::Format_RGB32)
                                        : Recolor(gaugeTemplate, kSourceRed, color);
    pictures.empty = Recolor(gaugeTemplate, kSourceRed, kTransparentKey);
    return pictures;
}

QString TrayNumber(double total)
{
    const int rounded = RoundHalfAway(total);
    return rounded >= 100 ? QStringLiteral("100") : QStringLiteral("%1").arg(qMax(0, rounded), 2, 10, QChar(u'0'));
}

int GaugeEmptyRows(double total)
{
    return qBound(0, int(std::nearbyint(32 - total / 3.125)), 32);
}

QString TrayPictureKey(double total, bool asNumber)
{
    return asNumber ? u'n' + TrayNumber(total) : u'g' + QString::number(GaugeEmptyRows(total));
}

QImage ComposeTrayPicture(const TrayPictures &pictures, double total, bool asNumber)
{
    QImage picture(32, 32, QImage::Format_RGB32);
    QPainter painter(&picture);
    if (asNumber) {
        const QString number = TrayNumber(total);
        if (number.size() == 3) {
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

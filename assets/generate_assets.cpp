// Draws the program's image assets into the folder given as the argument. The pictures in
// assets/ were made by this program; run it again after changing a drawing:
//     build/assets/corvane_generate_assets assets
#include "monitor/TrayPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

QColor Grey(int level)
{
    return QColor(level, level, level);
}

// 16 x 16, white: a generic application window in the top 14 rows (a grey frame, a title bar
// with three dots at its right end, a square shading from blue to green on the left of the
// body, grey lines of text on its right); the bottom two rows stay white.
QImage FallbackPicture()
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Grey(128));
    painter.drawRect(0, 0, 15, 13);
    painter.fillRect(1, 1, 14, 3, Grey(192));
    for (const int x : {9, 11, 13})
        painter.fillRect(x, 2, 1, 1, Grey(64));
    for (int row = 0; row < 6; ++row) {
        const int t = row * 255 / 5;
        painter.fillRect(2, 5 + row, 6, 1, QColor(0, t * 200 / 255, 255 - t));
    }
    for (const int y : {6, 8, 10})
        painter.fillRect(9, y, 5, 1, Grey(150));
    return picture;
}

const QColor kMagenta(255, 0, 255);
const QColor kSourceRed(255, 0, 0);

// 192 x 32, magenta: the digits 0 to 9 in black in 16-pixel cells (columns 0-13 of each
// cell, rows 2-29; "1" a single bar in columns 6-7), and "100" in the cell at x = 158.
QImage DigitStrip()
{
    QImage strip(192, 32, QImage::Format_RGB32);
    strip.fill(kMagenta);
    QPainter painter(&strip);
    for (int digit = 0; digit < 10; ++digit)
        DrawFigure(painter, QRect(16 * digit, 2, 14, 28), 2, digit, Qt::black);
    DrawFigure(painter, QRect(160, 2, 2, 28), 2, 1, Qt::black);
    DrawFigure(painter, QRect(164, 2, 12, 28), 2, 0, Qt::black);
    DrawFigure(painter, QRect(178, 2, 12, 28), 2, 0, Qt::black);
    return strip;
}

// 32 x 32: a black frame, two pixels at the top, left and right, one at the bottom; the inside
// (columns 2-29, rows 2-30) in the source red that the tray colour replaces.
QImage GaugeTemplate()
{
    QImage gauge(32, 32, QImage::Format_RGB32);
    gauge.fill(Qt::black);
    QPainter(&gauge).fillRect(2, 2, 28, 29, kSourceRed);
    return gauge;
}

// 69 x 61 on black: four columns of LED segments, 17 pixels wide at x = 0, 18, 35 and 52;
// each segment two rows high with a dark row between.
QImage LedColumns(QColor led)
{
    QImage columns(69, 61, QImage::Format_RGB32);
    columns.fill(Qt::black);
    QPainter painter(&columns);
    for (const int x : {0, 18, 35, 52}) {
        for (int y = 60; y >= 0; y -= 3)
            painter.fillRect(x + 1, qMax(0, y - 1), 15, y == 0 ? 1 : 2, led);
    }
    return columns;
}

// 51 x 8: the average bar, from green through yellow to red, in one-pixel segments.
QImage MeterBar()
{
    QImage bar(51, 8, QImage::Format_RGB32);
    bar.fill(Qt::black);
    QPainter painter(&bar);
    for (int x = 0; x < 51; x += 2) {
        const double t = x / 50.0;
        const QColor color = t < 0.5 ? QColor(int(510 * t), 220, 0) : QColor(255, int(220 * (2 - 2 * t)), 0);
        painter.fillRect(x, 1, 1, 6, color);
    }
    return bar;
}

// 51 x 8: the empty bar, grey.
QImage EmptyMeterBar()
{
    QImage bar(51, 8, QImage::Format_RGB32);
    bar.fill(Qt::black);
    QPainter painter(&bar);
    for (int x = 0; x < 51; x += 2)
        painter.fillRect(x, 1, 1, 6, Grey(80));
    return bar;
}

// The program's icon: a processor with four cores, two of them lit.
QImage ProgramIcon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Grey(150));
    for (int i = 0; i < 6; ++i) {
        const int at = 11 + i * 8;
        painter.drawRect(at, 2, 3, 8);
        painter.drawRect(at, 54, 3, 8);
        painter.drawRect(2, at, 8, 3);
        painter.drawRect(54, at, 8, 3);
    }
    painter.setBrush(QColor(40, 44, 52));
    painter.drawRoundedRect(QRectF(8, 8, 48, 48), 5, 5);
    const QColor cores[4] = {QColor(0, 220, 60), QColor(80, 90, 100), QColor(80, 90, 100), QColor(0, 220, 60)};
    for (int core = 0; core < 4; ++core)
        painter.fillRect(QRectF(15 + (core % 2) * 18, 15 + (core / 2) * 18, 16, 16), cores[core]);
    return icon;
}

bool Save(const QImage &image, const QString &path)
{
    const bool saved = image.save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = Save(FallbackPicture(), folder.filePath("fallback.bmp"));
    ok &= Save(DigitStrip(), folder.filePath("digits.png"));
    ok &= Save(GaugeTemplate(), folder.filePath("gauge.png"));
    ok &= Save(LedColumns(QColor(0, 255, 0)), folder.filePath("led_lit.png"));
    ok &= Save(LedColumns(QColor(0, 80, 0)), folder.filePath("led_unlit.png"));
    ok &= Save(MeterBar(), folder.filePath("meter_bar.png"));
    ok &= Save(EmptyMeterBar(), folder.filePath("meter_empty.png"));
    ok &= Save(ProgramIcon(64), folder.filePath("corvane.png"));
    // The icon theme's sizes for menus, panels and software centres.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString theme = folder.filePath(QStringLiteral("hicolor/%1x%1/apps").arg(size));
        ok &= QDir().mkpath(theme);
        ok &= Save(ProgramIcon(size), theme + QStringLiteral("/org.pellworth.Corvane.png"));
    }
    return ok ? 0 : 1;
}

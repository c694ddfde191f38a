#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <array>

// The tray picture: the total CPU usage as a gauge filling from the bottom, or as a two-digit
// number, in one of eight colours. Magenta is the transparent colour. The 32 x 32 picture is
// composed from the two image assets; tray hosts that show smaller icons get a picture drawn
// for their size by the same rules, never a scaled copy.

constexpr QRgb kTransparentKey = qRgb(255, 0, 255);
constexpr QRgb kSourceRed = qRgb(255, 0, 0);

struct TrayColor {
    const char *caption;
    QRgb rgb;
};
// Black, Blue, Cyan, Green, Purple (254, 0, 254: never the transparent key), Red, White, Yellow.
extern const std::array<TrayColor, 8> TrayColors;

// The sizes tray hosts ask for, in pixels.
constexpr std::array<int, 4> kTraySizes = {16, 22, 24, 32};

// The pictures a colour gives: the digits, the full gauge and the empty gauge.
struct TrayPictures {
    QImage digits; // the digit strip, its black in the tray colour
    QImage full;   // the gauge, its red in the tray colour
    QImage empty;  // the gauge with its red turned into the transparent key: only the frame
    QRgb color = kSourceRed;
};

// A seven-segment figure of the digit (0 to 9) filling the rectangle, strokes of the given
// width; "1" is one bar in the middle. The digit strip's figures are drawn by it.
void DrawFigure(QPainter &painter, const QRect &figure, int stroke, int digit, const QColor &color);

// Every pixel of exactly one colour turned into another.
QImage Recolor(const QImage &source, QRgb from, QRgb to);

// The three pictures for a colour, from the two image assets.
TrayPictures RecolorTrayPictures(QRgb color, const QImage &digitStrip, const QImage &gaugeTemplate);

// The usage as the two digits shown ("00" to "99"), or "100" for 99.5 and more.
QString TrayNumber(double total);

// Rows from the top of a gauge of the size left empty at a usage in percent.
int GaugeEmptyRows(double total, int size = 32);

// What the pictures for a usage show ("n05", "n100", "g12.6.7.8": the digits, or the empty
// rows of the gauge at each size): two usages with one key give the same pictures in a given
// colour.
QString TrayPictureKey(double total, bool asNumber);

// The composed picture for a usage at a size of kTraySizes, opaque, with the key colour where
// it is to be transparent.
QImage ComposeTrayPicture(const TrayPictures &pictures, double total, bool asNumber, int size = 32);

// The picture as the tray shows it: the key colour fully transparent, every other pixel fully
// opaque.
QImage WithTransparentKey(const QImage &picture);

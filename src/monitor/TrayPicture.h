#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <array>

// The 32 x 32 tray picture: the total CPU usage as a gauge filling from the bottom, or as a
// two-digit number, in one of eight colours. Magenta is the transparent colour.

constexpr QRgb kTransparentKey = qRgb(255, 0, 255);
constexpr QRgb kSourceRed = qRgb(255, 0, 0);

struct TrayColor {
    const char *caption;
    QRgb rgb;
};
// Black, Blue, Cyan, Green, Purple (254, 0, 254: never the transparent key), Red, White, Yellow.
extern const std::array<TrayColor, 8> TrayColors;

// The pictures a colour gives: the digits, the full gauge and the empty gauge.
struct TrayPictures {
    QImage digits; // the digit strip, its black in the tray colour
    QImage full;   // the gauge, its red in the tray colour
    QImage empty;  // the gauge with its red turned into the transparent key: only the frame
};

// Every pixel of exactly one colour turned into another.
QImage Recolor(const QImage &source, QRgb from, QRgb to);

// The three pictures for a colour, from the two image assets.
TrayPictures RecolorTrayPictures(QRgb color, const QImage &digitStrip, const QImage &gaugeTemplate);

// The usage as the two digits shown ("00" to "99"), or "100" for 99.5 and more.
QString TrayNumber(double total);

// Rows from the top of the gauge left empty at a usage in percent.
int GaugeEmptyRows(double total);

// What the picture for a usage shows ("n05", "n100", "g12": the digits, or the gauge's empty
// rows): two usages with one key give the same picture in a given colour.
QString TrayPictureKey(double total, bool asNumber);

// The composed picture for a usage, opaque, with the key colour where it is to be transparent.
QImage ComposeTrayPicture(const TrayPictures &pictures, double total, bool asNumber);

// The picture as the tray shows it: the key colour fully transparent, every other pixel fully
// opaque.
QImage WithTransparentKey(const QImage &picture);

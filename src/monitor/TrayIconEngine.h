#pragma once

#include <QIconEngine>
#include <QImage>

#include <map>

// The tray icon: a picture drawn for each size a tray host asks for. A host that asks for
// another size, or a slot that is not square (an XEmbed tray gives its icons the panel's
// height and the width they ask), gets the largest picture that fits, centred and never
// scaled, so every pixel stays fully opaque or fully transparent.
class TrayIconEngine final : public QIconEngine {
public:
    // The pictures by their size in pixels (square, with transparency).
    explicit TrayIconEngine(std::map<int, QImage> pictures);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    // The largest picture no larger than the side; below the smallest, the smallest shrunk
    // pixel by pixel.
    QImage Fitting(int side) const;

    std::map<int, QImage> m_pictures;
};

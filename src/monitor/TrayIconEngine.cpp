/*
 * Serves a fixed set of square tray pictures, keyed by side length, to Qt's icon handling. Every
 * query picks one picture through Fitting: paint centres it in the rectangle, pixmap paints it
 * onto a transparent pixmap of the asked size, actualSize reports its size, and clone copies the
 * picture map.
 */
#include "TrayIconEngine.h"

#include <QPainter>
#include <QPixmap>

TrayIconEngine::TrayIconEngine(std::map<int, QImage> pictures) : m_pictures(std::move(pictures)) {}

QImage TrayIconEngine::Fitting(int side) const
{
    if (m_pictures.empty())
        return {};
    // upper_bound finds the first picture larger than the side, so the one before it is the
    // largest that fits: with 16, 22, 24 and 32, side 23 gives 22.
    auto fits = m_pictures.upper_bound(side);
    if (fits == m_pictures.begin())
        return fits->second.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return std::prev(fits)->second;
}

void TrayIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State)
{
    const QImage picture = Fitting(qMin(rect.width(), rect.height()));
    // A picture smaller than the slot is placed with equal margins, e.g. 22 in a 24-pixel height
    // starts one row down.
    const QPoint corner(rect.x() + (rect.width() - picture.width()) / 2,
                        rect.y() + (rect.height() - picture.height()) / 2);
    painter->drawImage(corner, picture);
}

QSize TrayIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    // Bounded so no size larger than the one asked for is reported.
    return Fitting(qMin(size.width(), size.height())).size().boundedTo(size);
}

QPixmap TrayIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QList<QSize> TrayIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (const auto &[side, picture] : m_pictures)
        sizes.append(picture.size());
    return sizes;
}

QIconEngine *TrayIconEngine::clone() const
{
    return new TrayIconEngine(m_pictures);
}

QString TrayIconEngine::key() const
{
    return QStringLiteral("corvane-tray");
}

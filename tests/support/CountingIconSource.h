#pragma once

#include "favorites/DesktopIcons.h"

// Counts the icons asked of another source (or, without one, answers every path with a
// solid picture of the given colour).
class CountingIconSource final : public IconSource {
public:
    explicit CountingIconSource(IconSource *inner = nullptr, QColor solid = Qt::darkCyan)
        : m_inner(inner), m_solid(solid) {}

    std::optional<QImage> SmallIcon(const QString &executablePath) override
    {
        ++calls;
        paths << executablePath;
        if (m_inner)
            return m_inner->SmallIcon(executablePath);
        if (executablePath.isEmpty())
            return std::nullopt;
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(m_solid);
        return picture;
    }

    int calls = 0;
    QStringList paths;

private:
    IconSource *m_inner;
    QColor m_solid;
};

// No program has an icon.
class NoIconSource final : public IconSource {
public:
    std::optional<QImage> SmallIcon(const QString &) override { return std::nullopt; }
};

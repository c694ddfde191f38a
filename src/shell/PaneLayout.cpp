#include "PaneLayout.h"

#include <cmath>
#include <cstdlib>

int TwipsToPixels(double twips)
{
    return int(std::nearbyint(twips / kTwipsPerPixel));
}

PaneBoxes LayoutPane(int rows, int frameOuter, int frameInner, ScrollState &bar, int &offset)
{
    const double fitting = double(frameOuter) / kRowTwips;
    const int listTwips = rows * kRowTwips;
    if (fitting < rows) {
        bar.max = int(std::nearbyint(std::abs(double(frameInner) - listTwips)));
        bar.largeChange = int(std::nearbyint(listTwips - std::abs(double(frameInner) / kRowTwips)));
    }
    if (fitting <= rows) {
        bar.visible = true;
    } else {
        bar.visible = false;
        offset = 0;
        bar.value = 0;
    }
    if (offset > 0)
        offset = 0;
    if (std::abs(offset) > bar.max)
        offset = -bar.max;
    if (bar.visible)
        bar.value = -offset;
    return {offset, listTwips, listTwips + kRowTwips};
}

int WheelStep(int offset, int rotation)
{
    return offset + (rotation < 0 ? -kRowTwips : kRowTwips);
}

QPoint KeepInWorkArea(const QRect &workArea, const QRect &window)
{
    // Rectangles as edges with an exclusive right and bottom, as the window system gives them.
    const int areaRight = workArea.x() + workArea.width();
    const int areaBottom = workArea.y() + workArea.height();
    int x = window.x();
    int y = window.y();
    if (y < workArea.y())
        y = workArea.y();
    if (x < workArea.x())
        x = workArea.x();
    if (y > areaBottom - window.height())
        y = areaBottom - window.height();
    if (x > areaRight - window.width())
        x = areaRight - window.width();
    return {x, y};
}

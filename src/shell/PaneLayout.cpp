/*
 * Holds the arithmetic for pane scrolling and window placement, in twips with conversion to
 * pixels. LayoutPane updates the scroll bar and clamps the offset. WheelStep and
 * KeepFirstRowInView compute new offsets, and KeepInWorkArea and PlaceWindow compute where the
 * window goes.
 */
#include "PaneLayout.h"

#include <cmath>
#include <cstdlib>

int TwipsToPixels(double twips)
{
    // nearbyint under the default rounding mode sends ties to even: 337.5 twips is 22.5 pixels,
    // which rounds to 22.
    return int(std::nearbyint(twips / kTwipsPerPixel));
}

PaneBoxes LayoutPane(int rows, int frameOuter, int frameInner, ScrollState &bar, int &offset)
{
    const double fitting = double(frameOuter) / kRowTwips;
    const int listTwips = rows * kRowTwips;
    if (fitting < rows) {
        // With 10 rows (2400 twips) in an inner frame of 1100, max is 1300 and largeChange is
        // round(2400 - 4.58), which is 2395.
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
    // The offset is clamped to 0..-max: -1500 with max 1300 becomes -1300.
    if (offset > 0)
        offset = 0;
    if (std::abs(offset) > bar.max)
        offset = -bar.max;
    if (bar.visible)
        bar.value = -offset;
    // The box is one row taller than the list.
    return {offset, listTwips, listTwips + kRowTwips};
}

int WheelStep(int offset, int rotation)
{
    return offset + (rotation < 0 ? -kRowTwips : kRowTwips);
}

int KeepFirstRowInView(int offset, const std::vector<qint32> &before, const std::function<int(qint32)> &rowNow)
{
    // An offset of -600 gives first row 2, with 120 twips of it scrolled out.
    const int first = -offset / kRowTwips;
    if (offset > 0 || first >= int(before.size()))
        return offset;
    const int partial = -offset - first * kRowTwips;
    for (size_t old = size_t(first); old < before.size(); ++old) {
        const int row = rowNow(before[old]);
        if (row >= 0)
            return -(row * kRowTwips + partial);
    }
    return offset;
}

QPoint KeepInWorkArea(const QRect &workArea, const QRect &outer)
{
    // Rectangles as edges with an exclusive right and bottom, as the window system gives them.
    const int areaRight = workArea.x() + workArea.width();
    const int areaBottom = workArea.y() + workArea.height();
    int x = outer.x();
    int y = outer.y();
    // Bottom and right are pulled in first, then top and left, so the top-left corner wins when
    // the window is larger than the area.
    if (y > areaBottom - outer.height())
        y = areaBottom - outer.height();
    if (x > areaRight - outer.width())
        x = areaRight - outer.width();
    if (y < workArea.y())
        y = workArea.y();
    if (x < workArea.x())
        x = workArea.x();
    return {x, y};
}

WindowPlace PlaceWindow(const QRect &workArea, QPoint storedCorner, QSize innerSize, QMargins frame)
{
    // The frame margins grow the inner size into the outer one, and the inner rectangle is the
    // placed outer one minus the same margins.
    const QSize outerSize = innerSize.grownBy(frame);
    const QRect outer(KeepInWorkArea(workArea, QRect(storedCorner, outerSize)), outerSize);
    return {outer, outer.marginsRemoved(frame)};
}

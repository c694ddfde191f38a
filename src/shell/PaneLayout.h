#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

#include <functional>
#include <vector>

// Arithmetic of the two list panes and of the window's place, apart from the widgets.
// Pane sizes are in twips (15 to a pixel at 96 dpi); a list row is 240 twips.
constexpr int kRowTwips = 240;
constexpr int kTwipsPerPixel = 15;

// Pixels of a length in twips, rounded to the nearest pixel, halves to even.
int TwipsToPixels(double twips);

// The pane's scroll bar: range 0..max, page step largeChange, shown or hidden.
struct ScrollState {
    int max = 480;
    int largeChange = 240;
    int value = 0;
    bool visible = false;
};

// Where the layout puts the scrolled box and the list inside the frame.
struct PaneBoxes {
    int boxTop = 0;
    int boxHeight = 0;
    int listHeight = 0;
};

// Lays a pane out after a change of its row count, its frame's height or its offset.
// rows: the list's rows; frameOuter, frameInner: the frame's height with and without its
// border. The offset (the scroll box's top, never above 0 nor below -max) and the scroll bar
// are updated in place. When the rows fit exactly, the bar shows with the range of the last
// layout that computed one. The arithmetic is 32-bit, so lists of any length scroll.
PaneBoxes LayoutPane(int rows, int frameOuter, int frameInner, ScrollState &bar, int &offset);

// The offset after one wheel step: a negative rotation (towards the user) goes one row down.
int WheelStep(int offset, int rotation);

// The offset that keeps the row first in view where it was after the list changed. Rows are
// known by an id: `before` holds the ids of the rows in their old order, rowNow gives an id's
// row now (-1 when it is gone). When the row first in view is gone, the first of the rows
// that followed it still there takes its place; the part of a row scrolled out stays so.
int KeepFirstRowInView(int offset, const std::vector<qint32> &before, const std::function<int(qint32)> &rowNow);

// The top-left corner that puts a window's outer rectangle (its frame included) inside the
// work area (pixels). The top and left edges win: a window taller or wider than the work area
// keeps its title bar on the screen.
QPoint KeepInWorkArea(const QRect &workArea, const QRect &outer);

// Where a window goes on the screen: its outer rectangle, frame included, and its inner one.
struct WindowPlace {
    QRect outer;
    QRect inner;
    bool operator==(const WindowPlace &) const = default;
};

// A window of the inner size in a frame of these margins, its outer top-left corner at the
// stored corner, then kept inside the work area.
WindowPlace PlaceWindow(const QRect &workArea, QPoint storedCorner, QSize innerSize, QMargins frame);

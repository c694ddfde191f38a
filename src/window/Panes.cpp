// The two list panes, the mouse wheel and the option panels.
#include "Form1.h"
#include "ListWidgets.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWindow>
#include <QWheelEvent>

namespace {
// This height and the bottom margin are in twips, like the pane layout; only the icon strip width
// is in pixels.
constexpr int kPanelsTwips = 780; // toolbars and captions above the panes
constexpr int kBottomMarginTwips = 100;
constexpr int kIconStripPixels = 16;

// All pane arithmetic is done in twips and turned back into pixels with TwipsToPixels.
int PixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}
} // namespace

void Form1::LayoutProcessPane()
{
    LayoutPane(ProcessPane);
}

void Form1::LayoutFavoritesPane()
{
    LayoutPane(FavoritesPane);
}

void Form1::LayoutPane(Pane &pane)
{
    // The clip fills the frame's inside. ::LayoutPane then works out, in twips, the scroll box's
    // top and height and the list's height from the row count, the frame and clip heights, the
    // pane's state and its offset.
    pane.clip->setGeometry(pane.frame->contentsRect());
    const int rows = pane.list->count();
    const PaneBoxes boxes = ::LayoutPane(rows, PixelsToTwips(pane.frame->height()),
                                         PixelsToTwips(pane.clip->height()), pane.state, pane.offset);
    pane.scrollBox->setGeometry(0, TwipsToPixels(boxes.boxTop), pane.scrollBox->width(),
                                TwipsToPixels(boxes.boxHeight));
    // The icon strip always spans the scroll box, matching the list's rows cell for cell.
    pane.strip->setGeometry(0, 0, kIconStripPixels, pane.scrollBox->height());
    pane.list->resize(pane.list->width(), TwipsToPixels(boxes.listHeight));
    // While blocked, setting the range and value emits no valueChanged, so this layout does not
    // set off another scroll-bar change.
    const QSignalBlocker quiet(pane.bar);
    pane.bar->setRange(0, pane.state.max);
    pane.bar->setPageStep(pane.state.largeChange);
    pane.bar->setValue(pane.state.value);
    pane.bar->setVisible(pane.state.visible);
}

void Form1::ScrollBarChanged(Pane &pane, int value)
{
    pane.state.value = value;
    // The offset is the negated bar value: a value of 30 moves the scroll box up by 30.
    pane.offset = -value;
    LayoutPane(pane);
    // Dragging a pane's bar makes that pane the target of the wheel.
    ActivePane = pane.activeValue;
}

void Form1::MouseWheel(int rotation)
{
    Pane *pane = nullptr;
    // The wheel scrolls only the active pane, and only while its scroll bar is shown; otherwise it
    // is ignored.
    if (ActivePane == 1 && ProcessPane.state.visible)
        pane = &ProcessPane;
    else if (ActivePane == 2 && FavoritesPane.state.visible)
        pane = &FavoritesPane;
    if (!pane)
        return;
    pane->offset = WheelStep(pane->offset, rotation);
    LayoutPane(*pane);
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form1::Form_Resize()
{
    if (isMinimized()) {
        // Without a reachable tray the window stays minimised on the taskbar. Either way, no
        // layout is done while minimised.
        if (TrayReachable())
            hide(); // minimising sends the window to the tray
        return;
    }
    const int inner = PixelsToTwips(height());
    // The panes are resized only when the window is taller than twice the panel height (more than
    // 1560 twips); a shorter window leaves their height as it was.
    if (inner - kPanelsTwips > kPanelsTwips) {
        // A pane reaches from its top down to the bottom margin of the window.
        const int paneHeight = TwipsToPixels(inner - kBottomMarginTwips - PixelsToTwips(ProcessPane.frame->y()));
        for (Pane *pane : {&ProcessPane, &FavoritesPane}) {
            pane->frame->resize(pane->frame->width(), paneHeight);
            pane->bar->resize(pane->bar->width(), paneHeight);
        }
    }
    // Maximising scrolls both panes back to their first row.
    if (isMaximized()) {
        for (Pane *pane : {&ProcessPane, &FavoritesPane}) {
            pane->offset = 0;
            pane->state.value = 0;
        }
    }
    LayoutProcessPane();
    LayoutFavoritesPane();
}

void Form1::HookWindow()
{
    // The flag stops the filter from being installed twice, and unhooking an unhooked window does
    // nothing.
    if (m_hooked)
        return;
    ApplySizeLimits();
    qApp->installEventFilter(this); // the wheel over any part of the window, the tray's mouse
    m_hooked = true;
}

void Form1::UnhookWindow()
{
    if (!m_hooked)
        return;
    qApp->removeEventFilter(this);
    m_hooked = false;
}

void Form1::ShowPanel(QFrame *panel)
{
    // Only the given panel stays visible; any other argument, null included, hides both.
    for (QFrame *each : {Picture2, cpuOptions})
        each->setVisible(each == panel);
}

void Form1::HidePanels()
{
    Picture2->hide();
    cpuOptions->hide();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Tray mouse events are handled before anything else and go no further.
    if (TrayMouse(watched, event))
        return true;
    // The window's own Expose, while a placement is waiting for the frame, finishes that
    // placement.
    if (type == QEvent::Expose && m_placeWhenFramed && watched == windowHandle())
        PlaceWhenFramed(); // the window manager has drawn the frame around the window

    if (type == QEvent::Wheel) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Wheel events for other top-level windows pass through. For this window the whole event
        // is used up, even a purely horizontal one.
        if (!widget || widget->window() != this)
            return false;
        const QPoint delta = static_cast<QWheelEvent *>(event)->angleDelta();
        if (delta.y() != 0)
            MouseWheel(delta.y());
        return true;
    }
    for (Pane *pane : {&ProcessPane, &FavoritesPane}) {
        if (watched == pane->list) {
            if (type == QEvent::ShortcutOverride) {
                // Ignoring the override lets the window's shortcut fire, and returning true keeps
                // the list from claiming the key.
                event->ignore(); // the window's shortcuts (Ctrl+Q) still work over a list
                return true;
            }
            if (type == QEvent::KeyPress)
                return true; // the keyboard never changes a list's selection
            if (type == QEvent::FocusIn)
                ActivePane = pane->activeValue;
        } else if (watched == pane->list->viewport()) {
            // Only button presses, double clicks and releases on a list's viewport are handled;
            // other events go on to the next pane's checks.
            if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
                && type != QEvent::MouseButtonRelease)
                continue;
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The right button changes neither the selection nor the caret row.
            if (type != QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton)
                return true;
            // Only a release acts: on the favorites list it goes to List2_MouseUp; on the process
            // list it closes the option panels and makes that pane active.
            if (type == QEvent::MouseButtonRelease) {
                if (pane->list == List2) {
                    List2_MouseUp(mouse->button(), mouse->position().toPoint());
                } else {
                    HidePanels();
                    ActivePane = pane->activeValue;
                    setFocus(Qt::MouseFocusReason); // so the window gets the wheel
                }
            }
        } else if ((watched == pane->frame || watched == pane->clip) && type == QEvent::MouseButtonRelease) {
            // A click on the empty part of a pane, below its rows, also closes the option panels.
            HidePanels();
        }
    }
    // Returning false lets every event not used up above reach its target as usual.
    return false;
}

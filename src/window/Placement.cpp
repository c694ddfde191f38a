// The window's place on the screen and its size limits. "Top" and "Left" are the outer corner
// of the window, its frame included, and the window comes back to it to the pixel: across
// starts, from the tray and after minimising. The whole outer window stays inside the work
// area. Without a tray host the window never leaves the user's reach.
#include "Form1.h"
#include "X11Window.h"

#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace {
constexpr int kWindowWidthTwips = 10755;
constexpr int kMinHeightPixels = 33;
} // namespace

void Form1::StoreWorkAreaBottom()
{
    const QRect area = screen()->availableGeometry();
    WorkAreaBottom = area.y() + area.height();
    m_workAreaTop = area.y();
}

QMargins Form1::WindowFrame()
{
    const QWindow *window = windowHandle();
    if (window && isVisible() && !window->frameMargins().isNull()) {
        m_frame = window->frameMargins();
        m_frameKnown = true;
    } else if (!m_frameKnown && !m_frameAsked) {
        m_frameAsked = true; // one wait at most, however often the window is shown
        if (const std::optional<QMargins> asked = AskFrameExtents(*this)) {
            m_frame = *asked;
            m_frameKnown = true;
        }
    }
    return m_frame;
}

void Form1::ApplySizeLimits()
{
    // A fixed width; the outer height from 33 pixels to the height of the work area, so that
    // neither dragging nor maximising takes the window past it.
    const int frameHeight = m_frame.top() + m_frame.bottom();
    setFixedWidth(TwipsToPixels(kWindowWidthTwips));
    setMinimumHeight(qMax(1, kMinHeightPixels - frameHeight));
    setMaximumHeight(qMax(minimumHeight(), WorkAreaBottom - m_workAreaTop - frameHeight));
}

void Form1::PlaceAtSavedPlacement()
{
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    const QMargins frame = WindowFrame();
    ApplySizeLimits();
    m_placedCorner = QPoint(TwipsToPixels(SavedLeft), TwipsToPixels(SavedTop));
    m_placedSize = QSize(TwipsToPixels(kWindowWidthTwips),
                         qBound(minimumHeight(), TwipsToPixels(SavedHeight), maximumHeight()));
    // The window system places the inside; the window manager puts its frame around it.
    setGeometry(PlaceWindow(screen()->availableGeometry(), m_placedCorner, m_placedSize, frame).inner);
    m_placeWhenFramed = !isVisible();
}

void Form1::ShowMainWindow()
{
    PlaceAtSavedPlacement();
    if (!isVisible())
        ClearIconicStartHint(*this); // minimised to the taskbar once, restored there since
    show();
}

void Form1::PlaceWhenFramed()
{
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return; // not framed yet, or no window manager
    m_placeWhenFramed = false;
    m_frame = frame;
    m_frameKnown = true;
    ApplySizeLimits();
    // Placed for a frame guessed before the window manager drew the real one, or moved or
    // sized by the window system's answers to earlier requests on the way.
    const QSize wanted(m_placedSize.width(), qBound(minimumHeight(), m_placedSize.height(), maximumHeight()));
    const QRect inner = PlaceWindow(screen()->availableGeometry(), m_placedCorner, wanted, frame).inner;
    if (geometry() != inner)
        setGeometry(inner);
}

void Form1::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_placeWhenFramed)
        PlaceWhenFramed();
}

void Form1::KeepWindowInWorkArea()
{
    const QMargins frame = WindowFrame();
    const QRect outer = geometry().marginsAdded(frame);
    const QPoint corner = KeepInWorkArea(screen()->availableGeometry(), outer);
    if (corner != outer.topLeft())
        setGeometry(QRect(corner, outer.size()).marginsRemoved(frame));
}

void Form1::RememberPlacement()
{
    // Hidden in the tray, minimised or maximised: the placement kept so far stays.
    if (!isVisible() || isMinimized() || isMaximized())
        return;
    TakePlacement();
}

void Form1::TakePlacement()
{
    const QRect outer = geometry().marginsAdded(WindowFrame());
    SavedTop = outer.y() * kTwipsPerPixel;
    SavedLeft = outer.x() * kTwipsPerPixel;
    SavedHeight = height() * kTwipsPerPixel;
}

void Form1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimised from its normal state: the place it had is where it comes back to.
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
    if (isMinimized() && isVisible() && !(before & (Qt::WindowMinimized | Qt::WindowMaximized)))
        TakePlacement();
    // Restored from the taskbar: the rows were not kept while it was minimised.
    if (!isMinimized() && isVisible() && (before & Qt::WindowMinimized))
        RefreshProcessPane();
    Form_Resize();
}

bool Form1::TrayReachable() const
{
    if (!TrayIcon)
        return false;
    return m_platform.trayAvailable ? m_platform.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

void Form1::SendToTray()
{
    // Without a tray host, hiding would leave the window out of reach: it goes to the taskbar.
    if (TrayReachable())
        hide();
    else
        showMinimized();
}

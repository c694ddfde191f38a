#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// What the main window settles with an X11 window manager directly, where Qt does not.

// The frame the window manager will draw around a top-level window (its title bar and
// borders), asked of it before the window is first shown (the EWMH request
// _NET_REQUEST_FRAME_EXTENTS), so that the window's outer corner can be put exactly where it
// was left. nullopt outside X11, without a window manager that answers, or after a short wait.
std::optional<QMargins> AskFrameExtents(const QWidget &window);

// Makes the window start in its normal state at its next showing. Qt keeps asking for the
// iconic state (in WM_HINTS) once a window was minimised, even after the window manager
// restored it, and a window hidden and shown again would then not come back. Nothing outside
// X11.
void ClearIconicStartHint(const QWidget &window);

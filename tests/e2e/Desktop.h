#pragma once

#include "XSession.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What the end-to-end tests do on the desktop of an X session: read a program's window as
// assistive tools do, click and type with xdotool, find windows and the tray icon, take
// screenshots.

// One accessible object of a program, as the accessibility bus shows it.
struct Accessible {
    int depth = 0;
    QString role;
    QString name;
    QRect extents; // screen pixels
    bool showing = false;
    bool enabled = false;
    QPoint center() const { return extents.center(); }
};

class Desktop {
public:
    explicit Desktop(const XSession &session) : m_session(session) {}

    // The accessible tree of the program with this process id, in tree order; empty when
    // the program is not on the bus (yet).
    std::vector<Accessible> Tree(qint64 pid) const;

    // The first accessible of that role whose name is, or (prefix) begins with, the text.
    std::optional<Accessible> Find(qint64 pid, const QString &role, const QString &name, bool prefix = false) const;

    // The rows of the n-th list of the window (0: processes, 1: favorites), top to bottom.
    std::vector<Accessible> ListRows(qint64 pid, int list) const;

    void Click(QPoint at, int button = 1, int count = 1) const;
    // Turns the wheel over a point: notches away from the user (up) when positive, towards
    // the user (down) when negative.
    void Wheel(QPoint at, int notches) const;
    void Key(const QString &keys) const;
    void MoveMouse(QPoint at) const;

    // The program's main window on the screen (its inside, without the frame); nullopt while
    // it is not shown.
    std::optional<QRect> MainWindow(qint64 pid) const;
    // The same with the frame the window manager drew around it.
    std::optional<QRect> OuterWindow(qint64 pid) const;
    // The ICCCM state of the main window, shown or not: "Normal", "Iconic" (minimised to the
    // taskbar), or "Withdrawn" (hidden); empty when the program has no main window.
    QString MainWindowState(qint64 pid) const;
    // Activates the main window, as a click on its taskbar button does (also when minimised).
    void ActivateMainWindow(qint64 pid) const;
    // Minimises the main window, as its frame's minimise button does.
    void MinimizeMainWindow(qint64 pid) const;
    // Asks for another size of the main window's inside, as dragging its edge does.
    void ResizeMainWindow(qint64 pid, QSize size) const;
    // The close box in the frame the window manager drew around the main window.
    std::optional<QPoint> CloseBox(qint64 pid) const;
    // Where the tray host shows the (one) tray icon; nullopt when it shows none.
    std::optional<QRect> TrayIcon() const;

    // The screen as it is now, or a part of it.
    QImage Grab(const QRect &area = QRect()) const;
    // Keeps a screenshot as test output: <build>/e2e-screenshots/<name>.png.
    void Screenshot(const QString &name) const;

private:
    // The X id of the program's main window (its title "Corvane", wider than 100 pixels).
    QString MainWindowId(qint64 pid, bool onlyVisible) const;
    std::optional<QRect> InnerRect(const QString &id) const;

    const XSession &m_session;
};

// The share of pixels of the picture that are mostly red.
double RedShare(const QImage &picture);

/*
 * Drives and inspects the program from outside during end-to-end tests, by running tools through
 * m_session: a Python AT-SPI script for the accessibility tree, xdotool for the pointer, keys and
 * window actions, and xwininfo and xprop for geometry and window-manager state. Most window
 * queries start from MainWindowId, which finds a window of the process titled exactly Corvane and
 * wider than 100 pixels. Grab and RedShare read screen pixels, so tests can check what was
 * actually drawn, such as the tray icon's colour.
 */
#include "Desktop.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>

std::vector<Accessible> Desktop::Tree(qint64 pid) const
{
    // The script prints one JSON object per node on its own line, depth first, with a depth field
    // giving the nesting.
    const QByteArray output = m_session.Run(QStringLiteral(CORVANE_E2E_DIR "/atspi_tree.py"),
                                            {QString::number(pid)}, 20000);
    std::vector<Accessible> tree;
    for (const QByteArray &line : output.split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        // A line that does not parse to an object, such as the empty one after the last newline,
        // is skipped.
        if (object.isEmpty())
            continue;
        Accessible node;
        node.depth = object.value("depth").toInt();
        node.role = object.value("role").toString();
        node.name = object.value("name").toString();
        node.extents = QRect(object.value("x").toInt(), object.value("y").toInt(), object.value("w").toInt(),
                             object.value("h").toInt());
        node.showing = object.value("showing").toBool();
        node.enabled = object.value("enabled").toBool();
        tree.push_back(node);
    }
    return tree;
}

std::optional<Accessible> Desktop::Find(qint64 pid, const QString &role, const QString &name, bool prefix) const
{
    for (const Accessible &node : Tree(pid)) {
        // The first node in tree order wins; prefix chooses a starts-with match over an exact one.
        if (node.role == role && (prefix ? node.name.startsWith(name) : node.name == name))
            return node;
    }
    return std::nullopt;
}

// list counts from 0 among nodes of role list in tree order. A list's rows are the list items
// after it until the first node at its depth or shallower, which ends its subtree; with list 1 the
// second list's rows come back.
std::vector<Accessible> Desktop::ListRows(qint64 pid, int list) const
{
    const std::vector<Accessible> tree = Tree(pid);
    std::vector<Accessible> rows;
    int seen = -1;
    int listDepth = -1;
    for (const Accessible &node : tree) {
        if (listDepth >= 0) {
            if (node.depth <= listDepth)
                break;
            if (node.role == QLatin1String("list item"))
                rows.push_back(node);
        } else if (node.role == QLatin1String("list") && ++seen == list) {
            listDepth = node.depth;
        }
    }
    return rows;
}

void Desktop::Click(QPoint at, int button, int count) const
{
    // The pointer comes from a pixel away, as a hand's would: a window that appeared under a
    // pointer standing still has not seen it enter, and the window manager's frame buttons
    // wait for that.
    m_session.Run(QStringLiteral("xdotool"),
                  {"mousemove", "--sync", QString::number(at.x() - 1), QString::number(at.y()), "mousemove", "--sync",
                   QString::number(at.x()), QString::number(at.y()), "click", "--repeat", QString::number(count),
                   "--delay", "120", QString::number(button)});
}

void Desktop::Wheel(QPoint at, int notches) const
{
    // X11 buttons 4 and 5 scroll up and down, one click per notch: 3 gives three clicks of button
    // 4, -2 two of button 5, 0 nothing.
    if (notches != 0)
        Click(at, notches > 0 ? 4 : 5, qAbs(notches));
}

void Desktop::Key(const QString &keys) const
{
    // keys uses xdotool's key syntax, and 60 ms pass between keystrokes.
    m_session.Run(QStringLiteral("xdotool"), {"key", "--delay", "60", keys});
}

void Desktop::MoveMouse(QPoint at) const
{
    m_session.Run(QStringLiteral("xdotool"), {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
}

QString Desktop::MainWindowId(qint64 pid, bool onlyVisible) const
{
    QStringList arguments{"search"};
    if (onlyVisible)
        arguments << "--onlyvisible";
    // The anchored pattern matches only the exact title, not titles that merely contain it.
    arguments << "--pid" << QString::number(pid) << "--name" << "^Corvane$";
    const QByteArray ids = m_session.Run(QStringLiteral("xdotool"), arguments);
    for (const QByteArray &id : ids.split('\n')) {
        const QString window = QString::fromLatin1(id.trimmed());
        if (window.isEmpty())
            continue;
        const std::optional<QRect> inner = InnerRect(window);
        // Smaller windows with the same title are passed over; the empty string means no window
        // qualified.
        if (inner && inner->width() > 100)
            return window;
    }
    return {};
}

std::optional<QRect> Desktop::InnerRect(const QString &id) const
{
    // xwininfo gives the inside of the window in screen pixels.
    const QString info = QString::fromLatin1(m_session.Run(QStringLiteral("xwininfo"), {"-id", id}));
    QMap<QString, int> values;
    for (const QString &line : info.split('\n')) {
        // Each Label: value line of xwininfo output becomes an entry; a value that is not a whole
        // number becomes 0, and a missing Width means xwininfo printed nothing usable.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            values.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed().toInt());
    }
    if (!values.contains("Width"))
        return std::nullopt;
    return QRect(values.value("Absolute upper-left X"), values.value("Absolute upper-left Y"), values.value("Width"),
                 values.value("Height"));
}

std::optional<QRect> Desktop::MainWindow(qint64 pid) const
{
    const QString id = MainWindowId(pid, true);
    if (id.isEmpty())
        return std::nullopt;
    const QString info = QString::fromLatin1(m_session.Run(QStringLiteral("xwininfo"), {"-id", id}));
    // A window is viewable only when it and all its ancestors are mapped, so a minimised or hidden
    // window gives nullopt.
    if (!info.contains(QLatin1String("IsViewable")))
        return std::nullopt;
    return InnerRect(id);
}

std::optional<QRect> Desktop::OuterWindow(qint64 pid) const
{
    const std::optional<QRect> inner = MainWindow(pid);
    if (!inner)
        return std::nullopt;
    // _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
    const QString extents = QString::fromLatin1(
        m_session.Run(QStringLiteral("xprop"), {"-id", MainWindowId(pid, true), "_NET_FRAME_EXTENTS"}));
    // xprop prints the values after an equals sign, separated by commas; without the property
    // there are not four numbers, and the inner rectangle comes back as it is.
    const QStringList numbers = extents.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    if (numbers.size() != 4)
        return inner;
    return inner->marginsAdded(QMargins(numbers[0].trimmed().toInt(), numbers[2].trimmed().toInt(),
                                        numbers[1].trimmed().toInt(), numbers[3].trimmed().toInt()));
}

QString Desktop::MainWindowState(qint64 pid) const
{
    // Looked up without onlyVisible, so a minimised or withdrawn window is still found and its
    // state read.
    const QString id = MainWindowId(pid, false);
    if (id.isEmpty())
        return {};
    const QString state = QString::fromLatin1(m_session.Run(QStringLiteral("xprop"), {"-id", id, "WM_STATE"}));
    for (const char *name : {"Normal", "Iconic", "Withdrawn"})
        if (state.contains(QStringLiteral("window state: ") + QLatin1String(name)))
            return QLatin1String(name);
    return QStringLiteral("Withdrawn"); // no WM_STATE at all: not managed, so not shown
}

void Desktop::ActivateMainWindow(qint64 pid) const
{
    m_session.Run(QStringLiteral("xdotool"), {"windowactivate", MainWindowId(pid, false)});
}

void Desktop::ResizeMainWindow(qint64 pid, QSize size) const
{
    m_session.Run(QStringLiteral("xdotool"), {"windowsize", MainWindowId(pid, true), QString::number(size.width()),
                                              QString::number(size.height())});
}

void Desktop::MinimizeMainWindow(qint64 pid) const
{
    m_session.Run(QStringLiteral("xdotool"), {"windowminimize", MainWindowId(pid, true)});
}

std::optional<QPoint> Desktop::CloseBox(qint64 pid) const
{
    const std::optional<QRect> window = MainWindow(pid);
    if (!window)
        return std::nullopt;
    // openbox: the close box is the right-most button of the title bar, about 10 pixels in.
    return QPoint(window->right() - 8, window->top() - 10);
}

std::optional<QRect> Desktop::TrayIcon() const
{
    // The tray host's panel holds one socket window per icon: "WxH+x+y  +X+Y".
    const QStringList lines = QString::fromLocal8Bit(m_session.Run(QStringLiteral("xwininfo"), {"-root", "-tree"}))
                                  .split('\n');
    // Captures the width and height, skips the position relative to the parent, and captures the
    // absolute X and Y that follow the whitespace.
    static const QRegularExpression geometry(QStringLiteral(R"((\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$)"));
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(QLatin1String("\"panel\": (\"panel\" \"trayer\")")))
            continue;
        const auto indent = [](const QString &line) { return line.size() - line.trimmed().size(); };
        // The panel's children are the lines indented deeper than its own; the first line indented
        // no deeper ends the search in that panel.
        for (int j = i + 1; j < lines.size() && indent(lines[j]) > indent(lines[i]); ++j) {
            const QRegularExpressionMatch match = geometry.match(lines[j]);
            const QRect icon(match.captured(3).toInt(), match.captured(4).toInt(), match.captured(1).toInt(),
                             match.captured(2).toInt());
            // The panel keeps a window of a pixel of its own when it holds no icon.
            if (match.hasMatch() && lines[j].contains(QLatin1String("0x")) && icon.width() >= 8)
                return icon;
        }
    }
    return std::nullopt;
}

QImage Desktop::Grab(const QRect &area) const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // A null area grabs the whole screen; window 0 is the root window of the primary screen.
    const QPixmap shot = area.isNull() ? screen->grabWindow(0)
                                       : screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

void Desktop::Screenshot(const QString &name) const
{
    const QString folder = QStringLiteral(CORVANE_BUILD_DIR "/e2e-screenshots");
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    QDir().mkpath(folder);
    Grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

double RedShare(const QImage &picture)
{
    if (picture.isNull())
        return 0;
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor color = picture.pixelColor(x, y);
            // A pixel counts as red only when red is above 180 and both green and blue are below
            // 90; 40 such pixels in a 16 by 16 picture give 40 / 256, about 0.16.
            red += color.red() > 180 && color.green() < 90 && color.blue() < 90 ? 1 : 0;
        }
    return double(red) / (picture.width() * picture.height());
}

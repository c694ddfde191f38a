// The tray icon: its picture, its menu and its mouse actions, and the tray colour.
#include "Form1.h"
#include "monitor/TrayIconEngine.h"
#include "monitor/TrayPicture.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QFrame>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSystemTrayIcon>

namespace {
const QImage &DigitStrip()
{
    static const QImage strip(QStringLiteral(":/assets/digits.png"));
    return strip;
}

const QImage &GaugeTemplate()
{
    static const QImage gauge(QStringLiteral(":/assets/gauge.png"));
    return gauge;
}
} // namespace

void Form1::CreateTrayControls()
{
    ShowTrayColr = new QFrame(cpuOptions);
    ShowTrayColr->setObjectName(QStringLiteral("ShowTrayColr"));
    ShowTrayColr->setGeometry(243, 131, 58, 33);
    ShowTrayColr->setAutoFillBackground(true);
    Command14 = new QPushButton(QStringLiteral("Color"), ShowTrayColr);
    Command14->setObjectName(QStringLiteral("Command14"));
    Command14->setGeometry(2, 2, 50, 25);
    Command14->setToolTip(QStringLiteral("Graph Fill / Fore Color"));
    TrayAsNum = new QCheckBox(QStringLiteral("Show Total CPU Usage in Tray as Number"), cpuOptions);
    TrayAsNum->setObjectName(QStringLiteral("TrayAsNum"));
    TrayAsNum->setGeometry(12, 141, 228, 13);
    TrayAsNum->resize(qMax(228, TrayAsNum->sizeHint().width()), qMax(13, TrayAsNum->sizeHint().height()));
    TrayAsNum->setToolTip(QStringLiteral("Show Total CPU Usage in Tray as Number"));

    mnuTrayIconColor = new QMenu(QStringLiteral("Tray Icon Color"), this);
    mnuTrayIconColor->setObjectName(QStringLiteral("mnuTrayIconColor"));
    for (int index = 0; index < 8; ++index) {
        ColurPik[index] = mnuTrayIconColor->addAction(QString::fromLatin1(TrayColors[index].caption));
        ColurPik[index]->setObjectName(QStringLiteral("ColurPik_%1").arg(index));
        ColurPik[index]->setCheckable(true);
        connect(ColurPik[index], &QAction::triggered, this, [this, index] { ApplyTrayColor(index); });
    }
    connect(Command14, &QPushButton::clicked, this, [this] { mnuTrayIconColor->popup(QCursor::pos()); });

    mnuFile = new QMenu(QStringLiteral("file"), this);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->addAction(MnuSetFav);
    mnuFile->addSeparator();
    mnuFile->addAction(MnuSetFavNow);
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QStringLiteral("Exit Corvane"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, &Form1::ExitByUser);
}

void Form1::ApplyTrayColor(int index)
{
    if (index < 0 || index >= int(TrayColors.size()))
        return;
    for (QAction *item : ColurPik)
        item->setChecked(false);
    const QRgb color = TrayColors[index].rgb;
    ColurPik[index]->setChecked(true);
    QPalette palette = ShowTrayColr->palette();
    palette.setColor(QPalette::Window, QColor(color));
    ShowTrayColr->setPalette(palette);
    m_trayPictures = RecolorTrayPictures(color, DigitStrip(), GaugeTemplate());
    m_trayIcons.clear();
    m_lastTrayKey.clear();
    TrayColorIndex = index;
}

void Form1::AddTrayIcon()
{
    TrayIcon = new QSystemTrayIcon(windowIcon(), this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(QStringLiteral("Corvane By Pellworth"));
    // A StatusNotifierItem host shows this menu itself, when it chooses; an XEmbed tray passes
    // the mouse on, and the menu opens on the release of the right button (eventFilter).
    TrayIcon->setContextMenu(mnuFile);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, &Form1::TrayIcon_Activated);
    TrayIcon->show();
}

void Form1::TrayIcon_Activated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick: // an XEmbed tray (its single clicks never get here)
    case QSystemTrayIcon::Trigger:     // a StatusNotifierItem host's Activate: it reports no double-click
        RefreshProcessPane();
        ShowMainWindow();
        break;
    case QSystemTrayIcon::Context: // a host that asks the program to show its menu
        ShowTrayMenu(QCursor::pos());
        break;
    default:
        break;
    }
}

bool Form1::TrayMouse(QObject *watched, QEvent *event)
{
    // The icon's window in an XEmbed tray: Qt would report a single click and open the menu on
    // the press. A single click does nothing, and the menu opens on the right button's release.
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) || !watched->isWidgetType()
        || watched->objectName() != QLatin1String("QSystemTrayIconSys"))
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton)
        ShowTrayMenu(mouse->globalPosition().toPoint());
    return true;
}

void Form1::ShowTrayMenu(const QPoint &at)
{
    // A popup menu takes the pointer: a click anywhere else closes it.
    if (!mnuFile->isVisible())
        mnuFile->popup(at);
}

void Form1::RemoveTrayIcon()
{
    if (!TrayIcon)
        return;
    TrayIcon->hide();
    delete TrayIcon;
    TrayIcon = nullptr;
}

void Form1::UpdateTrayIcon(double total)
{
    const bool asNumber = TrayAsNum->isChecked();
    const QString key = TrayPictureKey(total, asNumber);
    // Each new picture costs the tray host a decode: hand it over only when it changed.
    if (!TrayIcon || key == m_lastTrayKey)
        return;
    m_lastTrayKey = key;
    // One icon per picture, kept: a fresh icon for every tick would leave a scaled copy of
    // each in Qt's pixmap cache until that is full.
    auto icon = m_trayIcons.constFind(key);
    if (icon == m_trayIcons.cend()) {
        // A picture drawn for each size a tray host asks for: none of them is a scaled copy.
        std::map<int, QImage> pictures;
        for (const int size : kTraySizes)
            pictures[size] = WithTransparentKey(ComposeTrayPicture(m_trayPictures, total, asNumber, size));
        icon = m_trayIcons.insert(key, QIcon(new TrayIconEngine(std::move(pictures))));
    }
    TrayIcon->setIcon(*icon);
}

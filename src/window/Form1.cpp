#include "Form1.h"

#include "ListWidgets.h"
#include "favorites/DesktopIcons.h"
#include "process/Privilege.h"
#include "process/ProcessServices.h"
#include "shell/AppFolder.h"
#include "shell/SettingsStore.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QScreen>


Form1::Form1(const Platform &platform, QWidget *parent)
    : QWidget(parent), Affinity(platform.processes), Usage(platform.procStatPath), m_platform(platform)
{
    if (!m_platform.icons)
        m_ownIcons = std::make_unique<DesktopEntryIcons>();
    m_icons = m_platform.icons ? m_platform.icons : m_ownIcons.get();
    // Initialize: process-wide preparation before anything else.
    EnableProcessPrivileges();

    setWindowTitle(QStringLiteral("Corvane"));
    setWindowIcon(QIcon(QStringLiteral(":/assets/corvane.png")));
    CreateControls();
    Timer1.setInterval(333);
    Timer2.setInterval(500);
    Timer2.setSingleShot(true);
    Timer3.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(&Timer2, &QTimer::timeout, this, &Form1::Timer2_Timer);
    connect(&Timer3, &QTimer::timeout, this, &Form1::SampleTick);
    SaveTimer.setSingleShot(true);
    connect(&SaveTimer, &QTimer::timeout, this, &Form1::SaveTimer_Timer);
}

Form1::~Form1()
{
    UnhookWindow();
}

void Form1::Load()
{
    CheckPreviousInstance();
    if (StartAborted) {
        Unload();
        return;
    }
    QCoreApplication::processEvents();
    InitializeMainWindow();
    if (StartAborted)
        return;
    AddTrayIcon();
    Timer1_Timer();
    SampleStart = QDateTime::currentDateTime();
    SampleTick();
    ResetAverages();
    HookWindow();
    Timer1.start();
    if (!MiniMe->isChecked()) {
        ShowMainWindow();
    } else if (!TrayReachable()) {
        // Started minimised with no tray host to show the icon: the taskbar holds the window.
        PlaceAtSavedPlacement();
        showMinimized();
    } // otherwise only the tray icon shows
    LoadComplete = true;
    if (m_exitAfterLoad)
        RealExit();
    else
        QTimer::singleShot(0, this, &Form1::ReportReadProblems); // once the window is up
}

void Form1::ExitByUser()
{
    m_exitByUser = true;
    RealExit();
}

void Form1::CheckPreviousInstance()
{
    m_instance = new SingleInstance(m_platform.runtimeFolder, this);
    if (m_instance->AnotherInstanceRuns()) {
        m_instance->WakeRunningInstance();
        StartAborted = true;
        return;
    }
    OpenSettings()->setValue(QStringLiteral("Hwnd"), QString::number(winId()));
    connect(m_instance, &SingleInstance::wakeUpRequested, this, &Form1::WakeFromAnotherStart);
    m_instance->ListenForWakeUps();
}

void Form1::WakeFromAnotherStart()
{
    // Shown as it was left, in front; not re-placed. Its rows are not kept while nobody sees
    // them, so a window coming back from the tray or the taskbar shows them afresh.
    const bool wasAway = !isVisible() || isMinimized();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    showNormal();
    raise();
    activateWindow();
    if (wasAway)
        RefreshProcessPane();
}

void Form1::InitializeMainWindow()
{
    StoreWorkAreaBottom();
    OnlineCpus = m_platform.processes.OnlineCpus();
    SetUpCpuChoice();
    if (!OpenUsageCounters()) {
        StartAborted = true;
        Unload();
        return;
    }
    SetUpPanes();
    AppFolder = ResolveAppFolder(m_platform.executablePath);
    QDir().mkpath(AppFolder + QStringLiteral("cache")); // a failure leaves the cache empty
    CacheFolder = AppFolder + QStringLiteral("cache/");
    Icons.SetFolder(CacheFolder);
    LoadHidden();
    LoadFavorites();
    ShowFavoritesCount();
    if (List2->count() > 0)
        List2->setCurrentRow(0);
    UpdateFavIcons();
    ReadSettings();
    Check1->setChecked(Check2->isChecked());
    if (Check1->isChecked())
        Check1_MouseUp();
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (StartAborted || m_exiting) {
        event->accept();
        return;
    }
    // The close box sends the window to the tray; the program goes on.
    RememberPlacement();
    event->ignore();
    SendToTray();
}

void Form1::RealExit()
{
    if (StartAborted || m_exiting)
        return;
    if (!LoadComplete) {
        m_exitAfterLoad = true;
        return;
    }
    m_exiting = true;
    Timer1.stop();
    Timer2.stop();
    Timer3.stop();
    UnhookWindow();
    // Whatever the last saves did not write yet; only the user, not a signal, waits for a word.
    SaveTimer.stop();
    const QStringList problems = SaveChanges();
    if (!problems.isEmpty() && m_exitByUser)
        ReportSaveProblems(problems);
    HiddenNames.Clear();
    if (!SettingsDeleted)
        SaveSettings();
    RemoveTrayIcon();
    CloseUsageCounters();
    Unload();
}

void Form1::Unload()
{
    // Every other window of the program first, the most recent first, then this one.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (*it != this && (*it)->isVisible())
            (*it)->close();
    }
    m_exiting = true;
    close();
    m_ended = true;
    emit programEnded();
}

QMessageBox::StandardButton Form1::ShowMessage(const QString &text, QMessageBox::Icon icon,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton, bool foreground)
{
    QMessageBox box(icon, QStringLiteral("Corvane"), text, buttons, isVisible() ? this : nullptr);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (foreground)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return QMessageBox::StandardButton(box.exec());
}


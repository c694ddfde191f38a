#pragma once

#include "Platform.h"
#include "process/Affinity.h"

#include <QTimer>
#include <QWidget>

class SingleInstance;

// The main window. It carries the program from start to exit: its controls, the state the
// panes share, and the handlers of all events. Construction is the Initialize step; Load()
// runs the start-up; the close box only hides the window, and RealExit() ends the program.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(const Platform &platform, QWidget *parent = nullptr);
    ~Form1() override;

    // Start-up: single-instance test, initialisation, first display.
    void Load();

    // The program closing itself: "Exit Corvane", "Delete Settings", the end of the desktop
    // session and the termination signals. Runs the exit steps once, then closes every window.
    void RealExit();

    // Brings the window back in its normal state at the remembered placement.
    void ShowMainWindow();

    // Shared state of the window.
    bool StartAborted = false;
    bool LoadComplete = false;
    bool SettingsDeleted = false;
    bool FavoritesChanged = false;
    QString AppFolder;
    QString CacheFolder;
    int MaxCpu = 0;

    AffinityControl Affinity;

    QTimer Timer1; // process watcher poll
    QTimer Timer2; // deferred refresh after the process count changed
    QTimer Timer3; // usage sample

    bool HasEnded() const { return m_ended; }

signals:
    // Every window is closed: the program ends.
    void programEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void CheckPreviousInstance();
    void InitializeMainWindow();
    void WakeFromAnotherStart();
    void Unload();

    void Timer1_Timer();
    void Timer2_Timer();
    void SampleTick();
    void ResetAverages();
    bool OpenUsageCounters();
    void CloseUsageCounters();
    void AddTrayIcon();
    void RemoveTrayIcon();
    void HookWindow();
    void UnhookWindow();
    void LoadHidden();
    void SaveHidden();
    void LoadFavorites();
    void SaveFavorites();
    void ReadSettings();
    void SaveSettings();
    void RememberPlacement();

    Platform m_platform;
    SingleInstance *m_instance = nullptr;
    bool m_exiting = false;
    bool m_exitAfterLoad = false; // an exit asked for while start-up let events through
    bool m_ended = false;
};

#pragma once

#include "Platform.h"
#include "favorites/IconCache.h"
#include "favorites/SetNow.h"
#include "monitor/TrayPicture.h"
#include "monitor/UsageSampler.h"
#include "process/Affinity.h"
#include "process/ProcessEntry.h"
#include "process/SimpleArray.h"
#include "process/TextLines.h"
#include "shell/PaneLayout.h"

#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QMargins>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CpuChooser;
class Form2;
class IconSource;
class IconStrip;
class PictureBox;
class QAction;
class QMenu;
class PaneList;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class SingleInstance;

// One list pane: a frame that clips, a box moved up and down inside it holding the icon strip
// and the list, and a scroll bar beside the frame.
struct Pane {
    QFrame *frame = nullptr;      // MainBox, MainBox2
    QWidget *clip = nullptr;      // the frame's inner area
    QWidget *scrollBox = nullptr; // ScrollBox, ScrollBox2
    IconStrip *strip = nullptr;
    PaneList *list = nullptr;     // List1, List2
    QScrollBar *bar = nullptr;    // Vs1, Vs2
    ScrollState state;
    int offset = 0; // twips, never above 0
    int activeValue = 0; // ActivePane value of this pane
};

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
    // The same asked for by the user ("Exit Corvane", Ctrl+Q, "Delete Settings"): a file that
    // cannot be saved then is told of before the program ends.
    void ExitByUser();

    // Brings the window back in its normal state at the remembered placement.
    void ShowMainWindow();

    // Process pane.
    void BuildProcessList();
    void RefreshProcessPane();
    // The process list read again: the whole pane when it is seen, only the data otherwise.
    void RefreshProcessList();
    void LayoutProcessPane();
    void LayoutFavoritesPane();
    // One row up or down in the active pane; negative rotation scrolls down.
    void MouseWheel(int rotation);

    // Favorites.
    void ShowFavoritesCount();
    void UpdateFavIcons();
    // Set Now: every running process of a favorite gets the favorite's affinity.
    void Command3_Click();
    // The Auto Set box released under the mouse (any button): buttons and menu follow it.
    void Check1_MouseUp();
    // Editing the favorites: "Add to Fav", "Add" (browsing), "Remove".
    void Command1_Click();
    void Command9_Click();
    void Command2_Click();
    // Where "Add" takes its files from: the file dialog unless a test hands paths over.
    std::function<QStringList()> AddFavoriteDialog;
    // The affinity picker while it is open.
    QPointer<Form2> Picker;

    // A picture for a favorite added by browsing: the executable's icon, when it has one.
    void StoreIconAtAddTime(const QString &executablePath, const QString &key);
    // A picture for a favorite added from the process list: the fallback picture.
    void StoreFallbackAtAddTime(const QString &key);

    // "Delete Settings": asks, then wipes the settings and the autostart entry and exits.
    void Command10_Click();

    // CPU usage and the tray.
    void SampleTick();
    void ResetAverages();
    void UpdateTrayIcon(double total);
    void ApplyTrayColor(int index);

    // Shared state of the window.
    bool StartAborted = false;
    bool LoadComplete = false;
    bool SettingsDeleted = false;
    bool AutoStartWanted = false;
    bool FavoritesChanged = false;
    bool HiddenChanged = false;
    QString AppFolder;
    QString CacheFolder;
    CpuMask OnlineCpus; // the CPUs online when the program started, by number
    // More than CPUs 0 to 3 online: the CPUs are chosen in a grid, not with the four boxes.
    bool ManyCpus() const { return OnlineCpus.Highest() > 3; }
    int ActivePane = 0; // 0 none, 1 process pane, 2 favorites pane
    int SavedTop = 0;    // twips
    int SavedLeft = 0;   // twips
    int SavedHeight = 0; // twips
    int WorkAreaBottom = 0; // pixels
    clsSimpleArray HiddenNames;
    QString SelectedName;
    qint32 SelectedPid = 0;
    // The rows of the process list as data, by process id.
    QHash<qint32, ProcessListing> ListedProcesses;
    // Reads the processes into the data of the list: the started ones are read, the ended
    // ones dropped; the affinity of every process when everyAffinity, otherwise of the new
    // processes and the favorites only (what Set Now compares).
    void ReadProcesses(bool everyAffinity);

    AffinityControl Affinity;
    IconCache Icons;
    ProcessCount LastProcessCount{0, 0, {}};
    UsageSampler Usage;
    std::vector<double> CpuUsageNow; // by CPU number
    std::vector<double> CpuUsageSum;
    // The graph of the CPUs' current usage: four columns, or one a CPU when there are more.
    QImage GraphColumns() const;
    double SampleCount = 0;
    QDateTime SampleStart;
    int TrayColorIndex = 5; // the colour sample's tag
    QSystemTrayIcon *TrayIcon = nullptr;

    QTimer Timer1; // process watcher poll
    QTimer Timer2; // deferred refresh after the process count changed
    QTimer Timer3; // usage sample
    QTimer SaveTimer; // the favorites and hidden names saved shortly after a change

    // A change to the favorites or the hidden names was made: they are saved within a second.
    void SaveSoon();

    // Controls.
    QWidget *Picture1 = nullptr; // process toolbar
    QWidget *Picture3 = nullptr; // favorites toolbar
    QCheckBox *Check11[4] = {};
    CpuChooser *CpuChoice = nullptr; // in the boxes' place on a machine with more than four CPUs
    QPushButton *Command5 = nullptr; // Apply
    QPushButton *Command1 = nullptr; // Add to Fav
    QPushButton *Command4 = nullptr; // Options
    QPushButton *Command13 = nullptr; // CPU
    QCheckBox *Check1 = nullptr;      // Auto Set Affinity
    QPushButton *Command3 = nullptr;  // Set Now
    QLabel *Label2 = nullptr;         // Process (n/m)
    QCheckBox *ShowAll = nullptr;
    QPushButton *Command7 = nullptr; // H
    QPushButton *Command8 = nullptr; // U
    QLabel *Label3 = nullptr;
    QLabel *Label5 = nullptr; // Favorites (n)
    QPushButton *Command9 = nullptr; // Add
    QPushButton *Command2 = nullptr; // Remove
    QLabel *Label4 = nullptr;
    QFrame *Picture2 = nullptr;   // Options panel
    QFrame *cpuOptions = nullptr; // CPU panel
    QPushButton *Command6 = nullptr;  // closes Picture2
    QPushButton *Command12 = nullptr; // closes cpuOptions
    QCheckBox *Start_Up = nullptr;       // options panel
    QCheckBox *MiniMe = nullptr;
    QCheckBox *Check2 = nullptr;         // Auto Set at start
    QCheckBox *SortFavByAff = nullptr;
    QCheckBox *ConfirmRemvFav = nullptr;
    QPushButton *Command10 = nullptr;    // Delete Settings
    QAction *MnuSetFav = nullptr;        // "Auto Set Favorites"
    QAction *MnuSetFavNow = nullptr;     // "Set Favorites Now"
    QAction *mnuExit = nullptr;          // "Exit Corvane"
    QMenu *mnuFile = nullptr;            // the tray menu
    QMenu *mnuTrayIconColor = nullptr;   // the colour menu
    QAction *ColurPik[8] = {};
    // CPU panel.
    PictureBox *VertGraph = nullptr;
    PictureBox *Meter[4] = {};
    QLabel *AvgUse[4] = {};
    QLabel *LblCore2 = nullptr;
    QLabel *LblCore3 = nullptr;
    QLabel *LblCore2A = nullptr;
    QLabel *LblCore3A = nullptr;
    QLabel *CPUTTL = nullptr;
    QLabel *LblElapsed = nullptr;
    QPushButton *Command11 = nullptr; // Reset
    QFrame *ShowTrayColr = nullptr;   // the tray colour sample
    QPushButton *Command14 = nullptr; // Color
    QCheckBox *TrayAsNum = nullptr;
    Pane ProcessPane;
    Pane FavoritesPane;
    PaneList *List1 = nullptr;
    PaneList *List2 = nullptr;

    int ProcessScrollOffset() const { return ProcessPane.offset; }
    int FavoritesScrollOffset() const { return FavoritesPane.offset; }
    bool HasEnded() const { return m_ended; }

signals:
    // Every window is closed: the program ends.
    void programEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Start-up and exit.
    void CreateControls();
    void SetUpPanes();
    void CheckPreviousInstance();
    void InitializeMainWindow();
    void WakeFromAnotherStart();
    void Unload();
    void StoreWorkAreaBottom();
    void KeepWindowInWorkArea();
    void Form_Resize();

    // Placement (see Placement.cpp).
    QMargins WindowFrame();
    void ApplySizeLimits();
    void PlaceAtSavedPlacement();
    void PlaceWhenFramed();
    void TakePlacement();
    bool TrayReachable() const;
    void SendToTray();

    // Panes.
    void CreatePane(Pane &pane, const char *frameName, const char *boxName, const char *listName,
                    const char *barName, int left, int activeValue);
    void LayoutPane(Pane &pane);
    void ScrollBarChanged(Pane &pane, int value);
    void ShowPanel(QFrame *panel);
    void HidePanels();
    void HookWindow();
    void UnhookWindow();

    // Process list.
    // The CPU boxes (or the grid) under the process pane fitted to the machine's CPUs.
    void SetUpCpuChoice();
    // The CPUs ticked under the process pane, and ticking them.
    CpuMask ChosenCpus() const;
    void ShowCpus(const CpuMask &mask);
    // The selected row as data; nullopt when no row is selected.
    std::optional<ProcessListing> SelectedListing() const;
    // The buttons, SelectedName and SelectedPid as the selected row's marks ask (all four
    // buttons off without a selection); the CPU boxes are left as they are.
    void ShowSelectionState();
    void List1_Click();
    // The favorites' name fields, case-folded.
    QSet<QString> FavoriteFields() const;
    // Auto Set: the processes the watcher saw start get their favorite's affinity at once.
    void PinStartedFavorites(const std::vector<qint32> &started);
    // What Set Now narrows a favorite's CPUs to, process by process.
    ReachableCpus Reachability();
    void Command5_Click();
    void Command7_Click();
    void Command8_Click();
    void ShowAll_Click();
    void LoadHidden();
    void PaintProcessIcons();
    void PaintFavoriteIcons();
    void MnuSetFav_Click();
    void List2_MouseUp(Qt::MouseButton button, const QPoint &at);
    QStringList BrowseForExecutables();

    // Watcher, usage, tray, favorites, settings.
    void CreateCpuPanel();
    void CreateTrayControls();
    void Timer1_Timer();
    void Timer2_Timer();
    bool OpenUsageCounters();
    void CloseUsageCounters();
    void AddTrayIcon();
    void RemoveTrayIcon();
    void TrayIcon_Activated(QSystemTrayIcon::ActivationReason reason);
    // The mouse on the icon's window in an XEmbed tray; true when the event is taken.
    bool TrayMouse(QObject *watched, QEvent *event);
    void ShowTrayMenu(const QPoint &at);
    void LoadFavorites();
    // Storage (see Storage.cpp).
    void ReportReadProblems();
    // Writes what changed since the files were read or last written; the problems, as lines.
    QStringList SaveChanges();
    void SaveTimer_Timer();
    void ReportSaveProblems(const QStringList &problems);
    void ReadTrayOptions();
    void ReadSettings();
    void SaveSettings();
    void RememberPlacement();

    // A modal message box titled "Corvane".
    QMessageBox::StandardButton ShowMessage(const QString &text, QMessageBox::Icon icon,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                            bool foreground = false);

    Platform m_platform;
    SingleInstance *m_instance = nullptr;
    bool m_hooked = false;
    bool m_exiting = false;
    bool m_exitAfterLoad = false; // an exit asked for while start-up let events through
    bool m_ended = false;
    bool m_exitByUser = false;
    std::vector<ProcessListing> m_rows; // the process list in data, in its order
    // What the marks of the rows came from at the last reading.
    struct ListInputs {
        QSet<QString> favorites; // the favorites' name fields, case-folded
        QStringList hidden;
        bool showAll = false;
        bool operator==(const ListInputs &) const = default;
    };
    ListInputs m_listInputs;
    int m_processRecords = 0;           // records of the last snapshot, the idle one included
    // The files: what reading them met, what they hold now, whether a failed save was told.
    FileProblem m_favoritesRead = FileProblem::None;
    FileProblem m_hiddenRead = FileProblem::None;
    QStringList m_favoritesSaved;
    QStringList m_hiddenSaved;
    bool m_saveProblemShown = false;
    std::unique_ptr<IconSource> m_ownIcons;
    IconSource *m_icons = nullptr;
    TrayPictures m_trayPictures;
    QHash<QString, QIcon> m_trayIcons; // the tray's pictures in this colour, by what they show
    QString m_lastTrayKey;              // what the tray host shows
    // The window's frame: what the window manager said or drew last, and whether it is known.
    QMargins m_frame;
    bool m_frameKnown = false;
    bool m_frameAsked = false;
    bool m_placeWhenFramed = false; // shown before the frame was drawn: checked once it is
    QPoint m_placedCorner;          // the outer corner the window was placed at
    QSize m_placedSize;             // and its inner size
    int m_workAreaTop = 0;
};

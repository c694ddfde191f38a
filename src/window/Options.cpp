// The settings: read once at start-up, written once at the real exit; the options panel and
// "Delete Settings".
#include "Form1.h"
#include "shell/AutoStart.h"
#include "shell/Settings.h"
#include "shell/SettingsStore.h"

#include <QCheckBox>
#include <QScreen>

#include <climits>

namespace {
// Used as the height in twips when no height was saved.
constexpr int kDefaultHeightTwips = 4995;

QString Number(int value)
{
    return QString::number(value);
}

int CheckValue(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}
} // namespace

void Form1::ReadTrayOptions()
{
    const auto settings = OpenSettings();
    // Going by the Height setting's bounds of 1 and INT_MAX, the last two arguments are the lowest
    // and highest accepted values, here 0 to 7.
    ApplyTrayColor(ReadSetting(*settings, QStringLiteral("TrayForeColor"), 5, 0, 7));
    TrayAsNum->setChecked(ReadCheckSetting(*settings, QStringLiteral("TrayAsNum"), 0));
}

void Form1::ReadSettings()
{
    const auto settings = OpenSettings();
    // By default the window as created, centred on the screen.
    const QRect screenArea = screen()->geometry();
    const QRect created = frameGeometry();
    SavedTop = ReadSetting(*settings, QStringLiteral("Top"), CentredTwips(screenArea.height(), created.height()),
                           INT_MIN, INT_MAX);
    SavedLeft = ReadSetting(*settings, QStringLiteral("Left"), CentredTwips(screenArea.width(), created.width()),
                            INT_MIN, INT_MAX);
    SavedHeight = ReadSetting(*settings, QStringLiteral("Height"), kDefaultHeightTwips, 1, INT_MAX);
    Check2->setChecked(ReadCheckSetting(*settings, QStringLiteral("AutoSet"), 0));
    MiniMe->setChecked(ReadCheckSetting(*settings, QStringLiteral("MiniMe"), 0));
    // ConfirmRemvFav and SortFavByAff default to ticked; AutoSet, MiniMe and TrayAsNum default to
    // unticked.
    ConfirmRemvFav->setChecked(ReadCheckSetting(*settings, QStringLiteral("ConfirmRemvFav"), 1));
    SortFavByAff->setChecked(ReadCheckSetting(*settings, QStringLiteral("SortFavByAff"), 1));
    // The autostart state comes from the autostart entry itself, not from the settings, so the box
    // shows what is really there.
    AutoStartWanted = IsStartWithWindows(AutostartName(m_platform.executablePath));
    Start_Up->setChecked(AutoStartWanted);
}

void Form1::SaveSettings()
{
    // The autostart entry is written apart from the settings store, so it is kept up to date even
    // though it is never stored as a setting.
    SetStartWithWindows(AutostartName(m_platform.executablePath), m_platform.executablePath, AutoStartWanted);
    const auto settings = OpenSettings();
    settings->setValue(QStringLiteral("TrayForeColor"), Number(TrayColorIndex));
    settings->setValue(QStringLiteral("TrayAsNum"), Number(CheckValue(TrayAsNum)));
    settings->setValue(QStringLiteral("ConfirmRemvFav"), Number(CheckValue(ConfirmRemvFav)));
    settings->setValue(QStringLiteral("AutoSet"), Number(CheckValue(Check2)));
    settings->setValue(QStringLiteral("MiniMe"), Number(CheckValue(MiniMe)));
    settings->setValue(QStringLiteral("SortFavByAff"), Number(CheckValue(SortFavByAff)));
    // This refreshes SavedTop, SavedLeft and SavedHeight only for a visible window in its normal
    // state; otherwise the last kept values are written.
    RememberPlacement();
    settings->setValue(QStringLiteral("Top"), Number(SavedTop));
    settings->setValue(QStringLiteral("Left"), Number(SavedLeft));
    settings->setValue(QStringLiteral("Height"), Number(SavedHeight));
    // Flushed before the exit goes on.
    settings->sync();
}

void Form1::Command10_Click()
{
    // No is the default button, so pressing Enter keeps the settings.
    if (ShowMessage(QStringLiteral("Delete saved settings and exit?"), QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    {
        // The braces close the settings object before the exit runs.
        const auto settings = OpenSettings();
        settings->remove(QString()); // the whole group
        settings->sync();
    }
    // The autostart entry goes too, whatever the Start_Up box shows.
    SetStartWithWindows(AutostartName(m_platform.executablePath), m_platform.executablePath, false);
    SettingsDeleted = true;
    ExitByUser(); // the favorites and hidden names are still saved; no setting is
}

// Applying the favorites: Set Now, the Auto Set mode, and the process watcher that runs Set
// Now whenever the number of processes changes.
#include "Form1.h"
#include "ListWidgets.h"
#include "ProcessPane.h"
#include "favorites/FavoritesStore.h"
#include "favorites/SetNow.h"
#include "process/HiddenNames.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

void Form1::Command3_Click()
{
    Timer1.stop();
    QStringList favorites;
    favorites.reserve(List2->count());
    for (int i = 0; i < List2->count(); ++i)
        favorites.append(List2->item(i)->text());
    const std::vector<AffinityRequest> requests = MatchFavorites(favorites, m_rows, OnlineCpus, Reachability());
    for (const AffinityRequest &request : requests)
        Affinity.SetAffinity(request.pid, request.affinity); // failures are not reported here
    if (!requests.empty())
        RefreshProcessList();
    Timer1.start();
}

ReachableCpus Form1::Reachability()
{
    return [this](qint32 pid, const CpuMask &wanted) { return Affinity.Reachable(pid, wanted); };
}

void Form1::Check1_MouseUp()
{
    const bool on = Check1->isChecked();
    Command3->setEnabled(!on);
    MnuSetFavNow->setEnabled(!on);
    MnuSetFav->setChecked(on);
    const std::optional<ProcessListing> selected = SelectedListing();
    const bool favoriteSelected = selected && selected->favorite;
    if (on) {
        if (favoriteSelected) {
            Command1->setEnabled(false);
            Command5->setEnabled(false);
        }
        Command3_Click();
    } else if (favoriteSelected) {
        Command5->setEnabled(true);
    }
}

void Form1::MnuSetFav_Click()
{
    // The action has already turned its check mark over.
    Check1->setChecked(MnuSetFav->isChecked());
    Check1_MouseUp();
}

void Form1::Timer1_Timer()
{
    // The poll lets no event through, so the timer cannot fire in its midst: it keeps running
    // instead of being stopped and started again three times a second.
    // Not only the number: one process ending while another starts between two polls leaves
    // the number as it was, and the new process would go unseen until the number next changed.
    const ProcessCount count = m_platform.processes.CountProcesses();
    // (At the first poll every process looks new: those the first refresh applies, as always.)
    if (Check1->isChecked() && LastProcessCount.records > 0)
        PinStartedFavorites(count.started);
    if (count.records >= 0 && count != LastProcessCount) {
        LastProcessCount = count;
        // A refresh already pending keeps its time, so a steady churn of processes cannot
        // put it off for ever.
        if (!Timer2.isActive())
            Timer2.start();
    }
}

void Form1::PinStartedFavorites(const std::vector<qint32> &started)
{
    // A game or a build job gets its CPUs in the poll that sees it start, not half a second
    // later. A process met before its exec carries its parent's name here; the deferred
    // refresh catches it.
    if (started.empty() || List2->count() == 0)
        return;
    const QStringList favorites = RowTexts(List2);
    QSet<QString> names;
    for (const QString &favorite : favorites)
        names.insert(FavoriteName(favorite));
    for (const qint32 pid : started) {
        const std::optional<ProcessRecord> record = m_platform.processes.Record(pid);
        if (!record)
            continue;
        const QString name = ProperCase(CutAtNull(record->exeFile));
        if (!names.contains(TrimSpaces(NameField(name))) || HiddenNameSet(HiddenNames).Hides(name))
            continue; // not a favorite, or hidden: a hidden process never gets a favorite's affinity
        const ProcessListing row = MakeListing(pid, name, true, false, Affinity.GetAffinity(pid));
        for (const AffinityRequest &request : MatchFavorites(favorites, {row}, OnlineCpus, Reachability()))
            Affinity.SetAffinity(request.pid, request.affinity);
    }
}

void Form1::Timer2_Timer()
{
    Timer2.stop();
    RefreshProcessList(); // no icons, no layout and no rows for a window nobody sees
    if (Check1->isChecked())
        Command3_Click();
}

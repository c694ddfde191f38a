// The process pane: building the list, the selection and its buttons, Apply, H, U, Show All.
#include "ProcessPane.h"

#include "CpuGrid.h"
#include "Form1.h"
#include "ListWidgets.h"
#include "process/Affinity.h"
#include "process/HiddenNames.h"
#include "process/TextLines.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>

#include <algorithm>

int FindListEntry(const QListWidget *list, const QString &text)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().startsWith(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

void SyncProcessRows(QListWidget *list, const std::vector<ProcessListing> &rows)
{
    if (list->count() == 0) { // every row at once
        QStringList texts;
        texts.reserve(qsizetype(rows.size()));
        for (const ProcessListing &row : rows)
            texts.append(row.text);
        list->addItems(texts);
        for (int i = 0; i < int(rows.size()); ++i)
            list->item(i)->setData(kPidRole, rows[i].pid);
        return;
    }
    // Both are in the list's order: walk them side by side. A listed row that comes before
    // the next new one is no longer there; a new row that comes before the next listed one is
    // put in before it.
    int at = 0;
    for (const ProcessListing &row : rows) {
        bool same = false;
        while (at < list->count()) {
            const QListWidgetItem *item = list->item(at);
            const ProcessListing listed{item->data(kPidRole).toInt(), {}, false, false, {}, item->text()};
            same = listed.pid == row.pid && listed.text == row.text;
            if (same || !ListedBefore(listed, row))
                break;
            delete list->takeItem(at);
        }
        if (!same) {
            auto *item = new QListWidgetItem(row.text);
            item->setData(kPidRole, row.pid);
            list->insertItem(at, item);
        }
        ++at;
    }
    while (list->count() > at)
        delete list->takeItem(list->count() - 1);
}

namespace {

QListWidgetItem *SelectedItem(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

} // namespace

void Form1::SetUpCpuChoice()
{
    for (int cpu = 0; cpu < 4; ++cpu) {
        Check11[cpu]->setEnabled(OnlineCpus.Has(cpu));
        Check11[cpu]->setVisible(!ManyCpus());
    }
    if (!ManyCpus() || CpuChoice)
        return;
    // Where the four boxes stood.
    CpuChoice = new CpuChooser(OnlineCpus, Picture1);
    CpuChoice->setGeometry(TwipsToPixels(75), TwipsToPixels(45), TwipsToPixels(1740), TwipsToPixels(390));
    CpuChoice->show();
}

CpuMask Form1::ChosenCpus() const
{
    if (CpuChoice)
        return CpuChoice->Chosen();
    CpuMask ticked;
    for (int cpu = 0; cpu < 4; ++cpu)
        if (Check11[cpu]->isChecked())
            ticked.Set(cpu);
    return ticked;
}

void Form1::ShowCpus(const CpuMask &mask)
{
    if (CpuChoice) {
        CpuChoice->Show(mask);
        return;
    }
    for (int cpu = 0; cpu < 4; ++cpu)
        Check11[cpu]->setChecked(mask.Has(cpu));
}

std::optional<ProcessListing> Form1::SelectedListing() const
{
    const QListWidgetItem *item = SelectedItem(List1);
    if (!item)
        return std::nullopt;
    const auto listed = ListedProcesses.constFind(item->data(kPidRole).toInt());
    return listed == ListedProcesses.cend() ? std::nullopt : std::optional<ProcessListing>(*listed);
}

QSet<QString> Form1::FavoriteFields() const
{
    // A process is a favorite when a favorite begins with its name field, without regard to
    // case: the favorites' name fields, case-folded, say it at once.
    QSet<QString> fields;
    for (int row = 0; row < List2->count(); ++row)
        fields.insert(EntryNameField(List2->item(row)->text()).toCaseFolded());
    return fields;
}

void Form1::ReadProcesses(bool everyAffinity)
{
    const auto records = m_platform.processes.Snapshot();
    if (!records) {
        ShowMessage(QStringLiteral("PROCESSENTRY32 Error: Some files may not be listed!"), QMessageBox::NoIcon,
                    QMessageBox::Ok, QMessageBox::NoButton, true);
        m_processRecords = 0;
        m_rows.clear();
        ListedProcesses.clear();
        return;
    }
    m_processRecords = int(records->size());
    const HiddenNameSet hiddenNames(HiddenNames);
    ListInputs inputs{FavoriteFields(), {}, ShowAll->isChecked()};
    for (int i = 0; i < HiddenNames.ListCount(); ++i)
        inputs.hidden.append(HiddenNames.List(i));
    const bool sameInputs = inputs == m_listInputs;
    m_listInputs = inputs;
    // A row as the record gives it. The affinity is read for a new row, for a favorite (Set
    // Now compares it) and for every row the pane shows; the others keep theirs. A process
    // met before under the same name, with the favorites and hidden names as they were, keeps
    // its row but for the affinity.
    const auto listing = [&](const ProcessRecord &record, const ProcessListing *old) -> std::optional<ProcessListing> {
        const bool readAffinity = !old || everyAffinity || old->favorite;
        if (old && sameInputs && record.exeFile == old->source) {
            if (!readAffinity)
                return *old;
            const ProcessAffinity affinity = Affinity.GetAffinity(record.pid);
            if (affinity == old->cpus)
                return *old;
            ProcessListing row = MakeListing(old->pid, old->name, old->favorite, old->hidden, affinity, old->incarnation);
            row.source = old->source;
            return row;
        }
        const QString name = ProperCase(CutAtNull(record.exeFile));
        const bool hidden = hiddenNames.Hides(name);
        if (hidden && !inputs.showAll)
            return std::nullopt;
        const bool favorite = inputs.favorites.contains(NameField(name).toCaseFolded());
        const ProcessAffinity affinity = readAffinity || favorite ? Affinity.GetAffinity(record.pid) : old->cpus;
        ProcessListing row = MakeListing(record.pid, name, favorite, hidden, affinity, record.incarnation);
        row.source = record.exeFile;
        return row;
    };
    QHash<qint32, const ProcessRecord *> current;
    current.reserve(qsizetype(records->size()));
    for (const ProcessRecord &record : *records) {
        if (record.pid > 0)
            current.insert(record.pid, &record);
    }
    // The listed processes still there keep their place unless their row changed; the others
    // go, and the new ones come in.
    std::vector<ProcessListing> kept;
    std::vector<ProcessListing> moved;
    kept.reserve(m_rows.size());
    for (const ProcessListing &old : m_rows) {
        const auto record = current.find(old.pid);
        if (record == current.end() || (*record)->incarnation != old.incarnation)
            continue; // ended, or its pid went to another process
        const std::optional<ProcessListing> row = listing(**record, &old);
        current.erase(record);
        if (row)
            (row->text == old.text ? kept : moved).push_back(*row);
    }
    for (const ProcessRecord *record : std::as_const(current)) {
        if (const std::optional<ProcessListing> row = listing(*record, nullptr))
            moved.push_back(*row);
    }
    m_rows = MergeListings(kept, std::move(moved));
    ListedProcesses.clear();
    ListedProcesses.reserve(qsizetype(m_rows.size()));
    for (const ProcessListing &row : m_rows)
        ListedProcesses.insert(row.pid, row);
}

void Form1::BuildProcessList()
{
    const std::optional<ProcessListing> previous = SelectedListing();
    const bool firstBuild = List1->count() == 0;
    std::vector<qint32> before; // the rows in view order, to keep the first one in view
    before.reserve(size_t(List1->count()));
    for (int row = 0; row < List1->count(); ++row)
        before.push_back(List1->item(row)->data(kPidRole).toInt());

    ReadProcesses(true);
    QHash<qint32, int> rowOfPid;
    rowOfPid.reserve(qsizetype(m_rows.size()));
    for (int row = 0; row < int(m_rows.size()); ++row)
        rowOfPid.insert(m_rows[size_t(row)].pid, row);
    // The selected process, if it is still the same process.
    const bool selectionLives =
        previous && ListedProcesses.value(previous->pid).incarnation == previous->incarnation;
    {
        const QSignalBlocker quiet(List1);
        SyncProcessRows(List1, m_rows);
        // The selected process stays selected. When it ended, nothing is: no other process
        // becomes the target of Apply. (The first build selects the first row.)
        int selected = selectionLives ? rowOfPid.value(previous->pid, -1) : -1;
        if (!previous && firstBuild && !m_rows.empty())
            selected = 0;
        if (selected >= 0) {
            if (!List1->item(selected)->isSelected())
                List1->setCurrentRow(selected);
        } else {
            List1->selectionModel()->clear();
        }
    }
    ProcessPane.offset = KeepFirstRowInView(ProcessPane.offset, before,
                                            [&](qint32 pid) { return rowOfPid.value(pid, -1); });
    if (!previous && SelectedItem(List1))
        List1_Click(); // a new selection, as a click makes it
    else
        ShowSelectionState(); // the same process, or none: the boxes stay as the user ticked them
    // The idle record is counted but never listed.
    Label2->setText(QStringLiteral("Process (%1/%2)").arg(List1->count()).arg(qMax(0, m_processRecords - 1)));
}

void Form1::RefreshProcessList()
{
    // Nobody sees the pane: the list Set Now reads is kept exact, nothing else is done.
    if (!isVisible() || isMinimized())
        ReadProcesses(false);
    else
        RefreshProcessPane();
}

void Form1::RefreshProcessPane()
{
    const bool freeze = LoadComplete;
    if (freeze)
        setUpdatesEnabled(false);
    BuildProcessList();
    LayoutProcessPane();
    PaintProcessIcons();
    if (freeze)
        setUpdatesEnabled(true);
}

void Form1::ShowSelectionState()
{
    const std::optional<ProcessListing> row = SelectedListing();
    for (QPushButton *button : {Command7, Command8, Command1, Command5})
        button->setEnabled(row.has_value());
    if (!row) {
        SelectedName.clear();
        SelectedPid = 0;
        return;
    }
    if (row->favorite || row->hidden)
        Command7->setEnabled(false);
    if (row->favorite) {
        Command8->setEnabled(false);
        Command1->setEnabled(false);
        if (Check1->isChecked())
            Command5->setEnabled(false);
    }
    if (!row->favorite && !row->hidden)
        Command8->setEnabled(false);
    SelectedName = row->hidden ? u'<' + row->name : row->name;
    SelectedPid = row->pid;
}

void Form1::List1_Click()
{
    ShowSelectionState();
    const std::optional<ProcessListing> row = SelectedListing();
    if (!row)
        return;
    ShowCpus(row->cpus.mask);
}

void Form1::Command5_Click()
{
    if (SelectedName.isEmpty())
        return;
    Timer1.stop();
    const QString text = TextToSet(ChosenCpus());
    if (text.isEmpty()) {
        ShowMessage(QStringLiteral("Please set the affinity first!"), QMessageBox::Information);
    } else {
        Affinity.AffinityFailed = 0;
        Affinity.SetAffinity(SelectedPid, text);
        if (Affinity.AffinityFailed == 1)
            ShowMessage(QStringLiteral("Unable to set CPU affinity on one or more files!"), QMessageBox::Critical,
                        QMessageBox::Ok, QMessageBox::NoButton, true);
        RefreshProcessPane();
    }
    Timer1.start();
}

void Form1::Command7_Click()
{
    Timer1.stop();
    // The process's whole name, however long, is what "Hidden.txt" keeps.
    const std::optional<ProcessListing> row = SelectedListing();
    if (row && CanBeHidden(row->name) && !HiddenNameSet(HiddenNames).Hides(row->name)) {
        HiddenNames.AddItem(row->name);
        HiddenChanged = true;
        SaveSoon();
        RefreshProcessPane();
    }
    Timer1.start();
}

void Form1::Command8_Click()
{
    Timer1.stop();
    const std::optional<ProcessListing> row = SelectedListing();
    if (row && RemoveHidingNames(HiddenNames, row->name)) {
        HiddenChanged = true;
        SaveSoon();
        RefreshProcessPane();
    }
    Timer1.start();
}

void Form1::ShowAll_Click()
{
    RefreshProcessPane();
    ActivePane = 1;
    setFocus(Qt::OtherFocusReason);
}

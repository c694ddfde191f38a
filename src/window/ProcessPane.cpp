// The process pane: building the list, the selection and its buttons, Apply, H, U, Show All.
#include "ProcessPane.h"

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

CpuChecks Form1::TickedCpus() const
{
    CpuChecks ticked{};
    for (int cpu = 0; cpu < 4; ++cpu)
        ticked[cpu] = Check11[cpu]->isChecked();
    return ticked;
}

std::optional<ProcessListing> Form1::SelectedListing() const
{
    const QListWidgetItem *item = SelectedItem(List1);
    if (!item)
        return std::nullopt;
    const auto listed = ListedProcesses.constFind(item->data(kPidRole).toInt());
    return listed == ListedProcesses.cend() ? std::nullopt : std::optional<ProcessListing>(*listed);
}

void Form1::BuildProcessList()
{
    const std::optional<ProcessListing> previous = SelectedListing();
    const bool firstBuild = List1->count() == 0;
    std::vector<qint32> before; // the rows in view order, to keep the first one in view
    before.reserve(size_t(List1->count()));
    for (int row = 0; row < List1->count(); ++row)
        before.push_back(List1->item(row)->data(kPidRole).toInt());

    std::vector<ProcessListing> rows;
    int counted = 0;
    const auto records = m_platform.processes.Snapshot();
    if (!records) {
        ShowMessage(QStringLiteral("PROCESSENTRY32 Error: Some files may not be listed!"), QMessageBox::NoIcon,
                    QMessageBox::Ok, QMessageBox::NoButton, true);
    } else {
        const HiddenNameSet hiddenNames(HiddenNames);
        rows.reserve(records->size());
        for (const ProcessRecord &record : *records) {
            ++counted;
            if (record.pid <= 0)
                continue;
            const QString name = ProperCase(CutAtNull(record.exeFile));
            const bool hidden = hiddenNames.Hides(name);
            if (hidden && !ShowAll->isChecked())
                continue;
            const QString affinity = AffinityTextOf(Affinity.GetAffinity(record.pid));
            const bool favorite = FindListEntry(List2, NameField(name)) >= 0;
            rows.push_back(MakeListing(record.pid, name, favorite, hidden, affinity));
        }
    }
    // Case-insensitive order over the whole row, marks included.
    std::sort(rows.begin(), rows.end(), [](const ProcessListing &a, const ProcessListing &b) {
        return ListedBefore(a, b);
    });

    QHash<qint32, int> rowOfPid;
    rowOfPid.reserve(qsizetype(rows.size()));
    ListedProcesses.clear();
    for (int row = 0; row < int(rows.size()); ++row) {
        rowOfPid.insert(rows[size_t(row)].pid, row);
        ListedProcesses.insert(rows[size_t(row)].pid, rows[size_t(row)]);
    }
    {
        const QSignalBlocker quiet(List1);
        SyncProcessRows(List1, rows);
        // The selected process stays selected. When it ended, nothing is: no other process
        // becomes the target of Apply. (The first build selects the first row.)
        int selected = previous ? rowOfPid.value(previous->pid, -1) : -1;
        if (!previous && firstBuild && !rows.empty())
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
    Label2->setText(QStringLiteral("Process (%1/%2)").arg(List1->count()).arg(qMax(0, counted - 1)));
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
    const CpuChecks checks = ChecksFromText(TrimSpaces(row->affinity));
    for (int cpu = 0; cpu < 4; ++cpu)
        Check11[cpu]->setChecked(checks[cpu]);
}

void Form1::Command5_Click()
{
    if (SelectedName.isEmpty())
        return;
    Timer1.stop();
    const QString text = TextFromChecks(TickedCpus());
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

// The process pane: building the list, the selection and its buttons, Apply, H, U, Show All.
#include "ProcessPane.h"

#include "Form1.h"
#include "ListWidgets.h"
#include "process/Affinity.h"
#include "process/HiddenNames.h"
#include "process/ProcessEntry.h"
#include "process/TextLines.h"

#include <QCheckBox>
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

namespace {

struct Row {
    QString text;
    qint32 pid;
};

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

void Form1::BuildProcessList()
{
    const QListWidgetItem *previous = SelectedItem(List1);
    const qint32 remembered = previous ? previous->data(kPidRole).toInt() : 0;
    const QString rememberedText = previous ? previous->text() : QString();
    const CpuChecks ticked = TickedCpus();

    std::vector<Row> rows;
    int counted = 0;
    const auto records = m_platform.processes.Snapshot();
    if (!records) {
        ShowMessage(QStringLiteral("PROCESSENTRY32 Error: Some files may not be listed!"), QMessageBox::NoIcon,
                    QMessageBox::Ok, QMessageBox::NoButton, true);
    } else {
        rows.reserve(records->size());
        for (const ProcessRecord &record : *records) {
            ++counted;
            if (record.pid <= 0)
                continue;
            const QString name = CutAtNull(record.exeFile);
            const bool hidden = HiddenNames.FindItem(name);
            if (hidden && !ShowAll->isChecked())
                continue;
            const QString affinity = AffinityTextOf(Affinity.GetAffinity(record.pid));
            const QString field = NameField(ProperCase(name));
            const bool favorite = FindListEntry(List2, field) >= 0;
            rows.push_back({ProcessEntry(field, favorite, hidden, affinity), record.pid});
        }
    }
    // The list is kept in case-insensitive order over the whole row, marks included.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });

    {
        const QSignalBlocker quiet(List1);
        List1->clear();
        QStringList texts;
        texts.reserve(qsizetype(rows.size()));
        for (const Row &row : rows)
            texts.append(row.text);
        List1->addItems(texts);
        int selected = -1;
        for (int i = 0; i < int(rows.size()); ++i) {
            List1->item(i)->setData(kPidRole, rows[i].pid);
            if (selected < 0 && rows[i].pid == remembered)
                selected = i;
        }
        // The same process stays selected; when it is gone, the first row is.
        if (selected < 0 && !rows.empty())
            selected = 0;
        if (selected >= 0)
            List1->setCurrentRow(selected);
    }
    if (!rows.empty()) {
        List1_Click();
        // The same process, its row unchanged: the CPU boxes stay as the user left them.
        // Processes come and go all the time on Linux, and each rebuild would otherwise undo
        // the boxes being ticked for "Apply" or "Add to Fav".
        const QListWidgetItem *now = SelectedItem(List1);
        if (remembered != 0 && now && now->data(kPidRole).toInt() == remembered && now->text() == rememberedText) {
            for (int cpu = 0; cpu < 4; ++cpu)
                Check11[cpu]->setChecked(ticked[cpu]);
        }
    }
    // The idle record is counted but never listed.
    Label2->setText(QStringLiteral("Process (%1/%2)").arg(List1->count()).arg(qMax(0, counted - 1)));
}

void Form1::RefreshProcessPane()
{
    const bool freeze = LoadComplete;
    if (freeze)
        setUpdatesEnabled(false);
    BuildProcessList();
    ProcessPane.offset = 0;
    ProcessPane.state.value = 0;
    LayoutProcessPane();
    PaintProcessIcons();
    if (List1->count() == 0) {
        for (QPushButton *button : {Command1, Command5, Command7, Command8})
            button->setEnabled(false);
    }
    if (freeze)
        setUpdatesEnabled(true);
}

void Form1::List1_Click()
{
    for (QPushButton *button : {Command7, Command8, Command1, Command5})
        button->setEnabled(true);
    for (QCheckBox *box : Check11)
        box->setChecked(false);
    const QListWidgetItem *item = SelectedItem(List1);
    if (!item)
        return;
    const QString entry = item->text();
    const CpuChecks checks = ChecksFromText(TrimSpaces(EntryAffinity(entry)));
    for (int cpu = 0; cpu < 4; ++cpu)
        Check11[cpu]->setChecked(checks[cpu]);
    const bool favorite = entry.contains(u'*');
    const bool hidden = entry.contains(u'<');
    if (favorite || hidden)
        Command7->setEnabled(false);
    if (favorite) {
        Command8->setEnabled(false);
        Command1->setEnabled(false);
        if (Check1->isChecked())
            Command5->setEnabled(false);
    }
    if (!favorite && !hidden)
        Command8->setEnabled(false);
    SelectedName = TrimSpaces(EntryNameField(entry).remove(u'*'));
    SelectedPid = item->data(kPidRole).toInt();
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
    bool added = false;
    for (int row = 0; row < List1->count() && !added; ++row) {
        if (!List1->item(row)->isSelected())
            continue;
        const QString name = TrimSpaces(EntryNameField(List1->item(row)->text())).remove(u'<');
        if (!FitsOnOneLine(name))
            break; // "Hidden.txt" holds one name a line
        if (!HiddenNames.FindItem(name)) {
            HiddenNames.AddItem(name);
            HiddenChanged = true;
            added = true;
        }
    }
    if (added)
        RefreshProcessPane();
    Timer1.start();
}

void Form1::Command8_Click()
{
    Timer1.stop();
    if (const QListWidgetItem *item = SelectedItem(List1)) {
        const QString name = TrimSpaces(item->text().mid(1, kNameFieldWidth - 1));
        for (int i = HiddenNames.ListCount() - 1; i >= 0; --i) {
            if (HiddenNames.List(i) == name) {
                HiddenNames.RemoveItem(i);
                HiddenChanged = true;
                RefreshProcessPane();
                break;
            }
        }
    }
    Timer1.start();
}

void Form1::ShowAll_Click()
{
    RefreshProcessPane();
    ActivePane = 1;
    setFocus(Qt::OtherFocusReason);
}

void Form1::LoadHidden()
{
    LoadHiddenNames(AppFolder + QStringLiteral("Hidden.txt"), HiddenNames);
}

void Form1::SaveHidden()
{
    if (HiddenChanged)
        SaveHiddenNames(AppFolder + QStringLiteral("Hidden.txt"), HiddenNames);
    HiddenNames.Clear();
}

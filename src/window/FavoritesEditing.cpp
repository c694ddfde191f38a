// Editing the favorites: "Add to Fav", "Add" by browsing, "Remove", the sort option, and the
// favorites list's mouse handling that opens the picker.
#include "Form1.h"
#include "Form2.h"
#include "ListWidgets.h"
#include "favorites/FavoritesStore.h"
#include "process/ExecutablePath.h"
#include "process/HiddenNames.h"
#include "process/ProcessEntry.h"
#include "process/TextLines.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPushButton>


QStringList Form1::BrowseForExecutables()
{
    // Linux programs carry no extension, so all files are offered first.
    QString allFiles = QStringLiteral("All Files (*)");
    // The last argument is the selected filter: it starts as All Files, so the dialog opens on
    // that filter, and the dialog writes the user's choice back into it.
    return QFileDialog::getOpenFileNames(this, QStringLiteral("Add Affinity Favorite"), QString(),
                                         QStringLiteral("*.Exe, *.Src (*.exe *.scr);;") + allFiles, &allFiles);
}

void Form1::Command1_Click()
{
    // "MyFav.Affinity" holds one favorite a line.
    const std::optional<ProcessListing> row = SelectedListing();
    // Nothing happens without a selected process, or when FitsOnOneLine rejects the name.
    if (SelectedName.isEmpty() || !row || !FitsOnOneLine(row->name))
        return;
    // Timer1 stays stopped while the favorite is added and is started again on every way out.
    Timer1.stop();
    const QString affinity = TextToSet(ChosenCpus());
    // An empty text means no CPU is chosen.
    if (affinity.isEmpty()) {
        ShowMessage(QStringLiteral("Please set the affinity first!"), QMessageBox::Information);
        Timer1.start();
        return;
    }
    // A hidden process leaves the hidden names as it becomes a favorite.
    const QString name = row->name;
    if (row->hidden && RemoveHidingNames(HiddenNames, name)) {
        HiddenChanged = true;
        SaveSoon();
        SelectedName = name;
    }
    List2->addItem(FavoriteEntry(name, affinity));
    FavoritesChanged = true;
    SaveSoon();
    ShowFavoritesCount();
    // Icons and the process pane are refreshed with painting off, then painted once.
    setUpdatesEnabled(false);
    StoreFallbackAtAddTime(IconCache::KeyOfName(name));
    UpdateFavIcons();
    RefreshProcessPane();
    if (Check1->isChecked())
        Command3_Click();
    setUpdatesEnabled(true);
    Timer1.start();
}

void Form1::Command9_Click()
{
    Timer1.stop();
    // A favorite added by browsing gets every online CPU.
    const QString affinity = AffinityTextOf(OnlineCpus); // every CPU the machine has
    // A dialog set in AddFavoriteDialog takes the place of the file dialog.
    const QStringList paths = AddFavoriteDialog ? AddFavoriteDialog() : BrowseForExecutables();
    if (!paths.isEmpty()) {
        for (const QString &path : paths) {
            // The name of what runs: the process list shows that name, not a link's.
            const QString fileName = ExecutableFileName(path);
            const QString name = TrimSpaces(ProperCase(fileName));
            if (!FitsOnOneLine(name))
                continue;
            if (RemoveHidingNames(HiddenNames, name)) {
                HiddenChanged = true;
                SaveSoon();
                RefreshProcessPane();
            }
            const QString field = NameField(name);
            bool known = false;
            // A name already among the favorites, compared by its name field, is skipped, so
            // picking the same file twice adds it only once.
            for (int row = 0; row < List2->count() && !known; ++row)
                known = EntryNameField(List2->item(row)->text()) == field;
            if (known)
                continue;
            setUpdatesEnabled(false);
            // The entry text is the name field followed by the affinity text.
            List2->addItem(field + affinity);
            FavoritesChanged = true;
            SaveSoon();
            ShowFavoritesCount();
            StoreIconAtAddTime(path, fileName);
            setUpdatesEnabled(true);
        }
        // The order and the icons are redone once for the whole batch.
        UpdateFavIcons();
        if (Check1->isChecked())
            Command3_Click();
        else
            RefreshProcessPane();
    }
    Timer1.start();
}

void Form1::Command2_Click()
{
    if (List2->count() == 0)
        return;
    // Asks only when ConfirmRemvFav is ticked; No is the default button, and any answer but Yes
    // removes nothing.
    if (ConfirmRemvFav->isChecked()
        && ShowMessage(QStringLiteral("Remove selected file names from favorites?"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    setUpdatesEnabled(false);
    bool removed = false;
    // Works from the last row up, so taking a row out does not shift the rows still to visit.
    for (int row = List2->count() - 1; row >= 0; --row) {
        if (List2->item(row)->isSelected()) {
            delete List2->takeItem(row);
            FavoritesChanged = true;
            SaveSoon();
            removed = true;
        }
    }
    if (removed) {
        ShowFavoritesCount();
        if (List2->count() > 0) {
            List2->clearSelection();
            // Clears the selection and puts the caret on the first row.
            List2->setCurrentRow(0);
        }
        UpdateFavIcons();
        RefreshProcessPane();
    }
    setUpdatesEnabled(true);
}

void Form1::List2_MouseUp(Qt::MouseButton button, const QPoint &at)
{
    HidePanels();
    if (button == Qt::RightButton) {
        const QListWidgetItem *caret = List2->currentItem();
        const QString affinity = caret ? TrimSpaces(EntryAffinity(caret->text())) : QString();
        // A right-click opens the picker only when the caret row has an affinity text; otherwise
        // it falls through to setting ActivePane to 2 and taking focus.
        if (!affinity.isEmpty()) {
            // Only one picker at a time: an open one closes first.
            if (Picker)
                Picker->close();
            Picker = new Form2(*this);
            Picker->move(List2->viewport()->mapToGlobal(at)); // at the mouse
            Picker->show();
            // Lets the picker show before its boxes are ticked from the text.
            QCoreApplication::processEvents();
            Picker->TickFromText(affinity);
            return;
        }
    }
    ActivePane = 2;
    setFocus(Qt::MouseFocusReason);
}

// The favorites list: loading, saving, its count and its order.
#include "Form1.h"
#include "ListWidgets.h"
#include "favorites/FavoritesStore.h"

#include <QCheckBox>
#include <QLabel>
#include <QItemSelection>
#include <QSet>


void Form1::ShowFavoritesCount()
{
    Label5->setText(QStringLiteral("Favorites (%1)").arg(List2->count()));
    LayoutFavoritesPane();
}

void Form1::UpdateFavIcons()
{
    QSet<QString> selected;
    for (const QListWidgetItem *item : List2->selectedItems())
        selected.insert(item->text());
    const QString caret = List2->currentItem() ? List2->currentItem()->text() : QString();
    const QStringList ordered = OrderFavorites(RowTexts(List2), SortFavByAff->isChecked());

    List2->setUpdatesEnabled(false); // refilled in one go, painted once
    {
        const QSignalBlocker quiet(List2);
        List2->clear();
        List2->addItems(ordered);
        PaintFavoriteIcons();
        // One selection of whole runs of rows: selecting row by row costs a merge per row.
        QItemSelection selection;
        for (int first = 0; first < List2->count(); ++first) {
            if (!selected.contains(List2->item(first)->text()))
                continue;
            int last = first;
            while (last + 1 < List2->count() && selected.contains(List2->item(last + 1)->text()))
                ++last;
            selection.select(List2->model()->index(first, 0), List2->model()->index(last, 0));
            first = last;
        }
        List2->selectionModel()->select(selection, QItemSelectionModel::Select);
        // The caret row stays on its entry too, so a right-click still finds it.
        const QList<QListWidgetItem *> caretItems = List2->findItems(caret, Qt::MatchExactly);
        if (!caret.isEmpty() && !caretItems.isEmpty())
            List2->setCurrentItem(caretItems.first(), QItemSelectionModel::NoUpdate);
    }
    List2->setUpdatesEnabled(true);
}

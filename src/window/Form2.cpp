/*
 * A popup that picks the CPUs for the favorites selected in the main window's favorites list. It
 * shows four CPU boxes, or a CpuGrid of the online CPUs on a machine with more than four, above
 * two framed labels that act as Apply and Cancel. TickFromText shows an affinity text as ticks.
 * The event filter highlights the label under the mouse and acts on a left-button release. Apply
 * rewrites each selected favorite with the ticked affinity, reselects those favorites, redraws the
 * icons and runs Set Now when Auto Set is on. The main window's Timer1 is stopped while this
 * happens and restarted by every close.
 */
#include "Form2.h"

#include "CpuGrid.h"
#include "Form1.h"
#include "ListWidgets.h"
#include "favorites/FavoritesStore.h"
#include "process/ProcessEntry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QItemSelection>
#include <QLabel>
#include <QMouseEvent>
#include <QSet>

namespace {
constexpr int kWidth = 115;
constexpr int kHeight = 114;

QLabel *TextButton(QWidget *parent, const char *name, const QString &caption, QRect place)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    label->setMouseTracking(true);
    return label;
}
} // namespace

// As a Popup the window closes on a click outside it. WA_DeleteOnClose deletes it on each close,
// which turns the main window's QPointer Picker null.
Form2::Form2(Form1 &main) : QWidget(&main, Qt::Popup | Qt::FramelessWindowHint), m_main(main)
{
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFont(main.font());

    // The four boxes, or on a machine with more CPUs the grid of every CPU, above "Apply".
    int width = kWidth;
    int applyTop = 81;
    if (main.ManyCpus()) {
        Grid = new CpuGrid(main.OnlineCpus, this);
        width = qMax(kWidth, Grid->width());
        applyTop = Grid->height() + 1;
    }
    setFixedSize(width, applyTop + kHeight - 81);
    Label3 = TextButton(this, "Label3", QString(), QRect(0, 0, width, Grid ? height() : 121));
    if (Grid) {
        Grid->move((width - Grid->width()) / 2, 0);
        Grid->raise();
    }
    // The !Grid condition means the boxes are made only when there is no grid.
    for (int cpu = 0; cpu < 4 && !Grid; ++cpu) {
        Check1[cpu] = new QCheckBox(QStringLiteral("CPU %1").arg(cpu), this);
        Check1[cpu]->setObjectName(QStringLiteral("Check1_%1").arg(cpu));
        Check1[cpu]->setGeometry(31, 9 + 16 * cpu, 52, 13);
        Check1[cpu]->resize(qMax(52, Check1[cpu]->sizeHint().width()), 13);
        // Tracking plus the filter let a move over a box clear the Apply and Cancel highlight,
        // since the box is neither label.
        Check1[cpu]->setMouseTracking(true);
        Check1[cpu]->installEventFilter(this);
        // Load: the boxes of the CPUs this machine has.
        Check1[cpu]->setEnabled(main.Check11[cpu]->isEnabled());
    }
    Label1 = TextButton(this, "Label1", QStringLiteral("Apply"), QRect(0, applyTop, width, 17));
    Label2 = TextButton(this, "Label2", QStringLiteral("Cancel"), QRect(0, applyTop + 16, width, 17));
    for (QLabel *label : {Label1, Label2, Label3})
        label->installEventFilter(this);
    setMouseTracking(true);
    Highlight(0);
}

void Form2::TickFromText(const QString &affinity)
{
    const CpuMask mask = MaskFromText(affinity);
    if (Grid) {
        Grid->Show(mask);
        return;
    }
    for (int cpu = 0; cpu < 4; ++cpu)
        Check1[cpu]->setChecked(mask.Has(cpu));
}

// which is 1 for Apply, 2 for Cancel, and anything else for neither. Only the lit label fills its
// background, so the Highlight colour set on both shows on that label alone.
void Form2::Highlight(int which)
{
    for (int i = 1; i <= 2; ++i) {
        QLabel *label = i == 1 ? Label1 : Label2;
        const bool on = i == which;
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, m_main.palette().color(on ? QPalette::HighlightedText : QPalette::Text));
        palette.setColor(QPalette::Window, m_main.palette().color(QPalette::Highlight));
        label->setPalette(palette);
        label->setAutoFillBackground(on);
    }
}

bool Form2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        Highlight(watched == Label1 ? 1 : watched == Label2 ? 2 : 0);
    // The action happens on release, not press, and only for the left button. Returning true keeps
    // the label from handling the event.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == Label1) {
            Label1_Click();
            return true;
        }
        if (watched == Label2) {
            close();
            return true;
        }
    }
    return false;
}

void Form2::Label1_Click()
{
    CpuMask ticked = Grid ? Grid->Chosen() : CpuMask();
    for (int cpu = 0; cpu < 4 && !Grid; ++cpu)
        if (Check1[cpu]->isChecked()) // disabled boxes count too: they cannot be cleared
            ticked.Set(cpu);
    const QString affinity = TextToSet(ticked);
    if (affinity.isEmpty()) {
        close();
        return;
    }
    m_main.Timer1.stop();
    QListWidget *list = m_main.List2;
    QSet<QString> renamed;
    // Walking down from the last row means each take and re-add at the end never shifts a row not
    // yet visited. The re-added rows lie past the start index, so they are not visited again.
    for (int row = list->count() - 1; row >= 0; --row) {
        if (!list->item(row)->isSelected())
            continue;
        const QString nameField = NameField(FavoriteName(list->item(row)->text()));
        // The name fields are kept so the rewritten rows, now at the end, can be found again and
        // reselected.
        renamed.insert(nameField);
        delete list->takeItem(row);
        list->addItem(nameField + affinity);
        m_main.FavoritesChanged = true;
        m_main.SaveSoon();
    }
    // The re-added items come back unselected; Select adds the matching rows to whatever selection
    // is left.
    QItemSelection selection;
    for (int row = 0; row < list->count(); ++row) {
        if (renamed.contains(EntryNameField(list->item(row)->text())))
            selection.select(list->model()->index(row, 0), list->model()->index(row, 0));
    }
    list->selectionModel()->select(selection, QItemSelectionModel::Select);
    m_main.UpdateFavIcons();
    // With Auto Set on, the new affinity reaches the running processes at once.
    if (m_main.Check1->isChecked())
        m_main.Command3_Click();
    close();
}

void Form2::closeEvent(QCloseEvent *event)
{
    m_main.Timer1.start(); // every closing lets the watcher run again
    QWidget::closeEvent(event);
}

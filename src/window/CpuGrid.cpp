/*
 * Builds the grid of CPU check boxes and the chooser button that opens it as a popup. CpuGrid
 * keeps a box pointer for each CPU number, null for offline CPUs, and turns any tick into a
 * Changed signal. Its Show ticks a whole set and emits a single Changed. CpuChooser holds the
 * chosen set, limited to the online CPUs. It opens a fresh grid on each click and copies the
 * grid's choice back on every Changed.
 */
#include "CpuGrid.h"

#include "process/Affinity.h"

#include <QCheckBox>
#include <QFrame>
#include <QVBoxLayout>

namespace {
constexpr int kPerRow = 8;
constexpr int kCellWidth = 38;
constexpr int kCellHeight = 18;
constexpr int kMargin = 4;
} // namespace

CpuGrid::CpuGrid(const CpuMask &online, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CpuGrid"));
    // Sized by the highest CPU number rather than the count, so an offline CPU keeps a null slot:
    // online CPUs 0, 1 and 3 give four slots.
    const int cpus = online.Highest() + 1;
    m_boxes.assign(size_t(cpus), nullptr);
    for (const int cpu : online.Cpus()) {
        auto *box = new QCheckBox(QString::number(cpu), this);
        box->setObjectName(QStringLiteral("CpuBox_%1").arg(cpu));
        // Eight cells a row: CPU 11 goes to column 3, row 1, at x = 4 + 3*38 = 118 and y = 4 + 18
        // = 22.
        box->setGeometry(kMargin + cpu % kPerRow * kCellWidth, kMargin + cpu / kPerRow * kCellHeight, kCellWidth, kCellHeight);
        connect(box, &QCheckBox::toggled, this, &CpuGrid::Changed);
        m_boxes[size_t(cpu)] = box;
    }
    // Rows round up: 12 slots give (12 + 7) / 8 = 2 rows, and the buttons sit one margin below
    // them.
    const int rows = (cpus + kPerRow - 1) / kPerRow;
    const int buttonsTop = kMargin + rows * kCellHeight + kMargin;
    const int width = kMargin * 2 + kPerRow * kCellWidth;
    const auto button = [&](const char *name, const QString &caption, int left, bool tick) {
        auto *pushButton = new QPushButton(caption, this);
        pushButton->setObjectName(QString::fromLatin1(name));
        pushButton->setGeometry(left, buttonsTop, 60, 22);
        // All asks for every slot; Show skips the null ones, so offline CPUs are never ticked.
        connect(pushButton, &QPushButton::clicked, this, [this, tick] { Show(tick ? CpuMask::Range(0, int(m_boxes.size()) - 1) : CpuMask()); });
    };
    button("CpuAll", QStringLiteral("All"), kMargin, true);
    button("CpuNone", QStringLiteral("None"), kMargin + 64, false);
    setFixedSize(width, buttonsTop + 22 + kMargin);
}

CpuMask CpuGrid::Chosen() const
{
    CpuMask chosen;
    for (size_t cpu = 0; cpu < m_boxes.size(); ++cpu)
        if (m_boxes[cpu] && m_boxes[cpu]->isChecked())
            chosen.Set(int(cpu));
    return chosen;
}

void CpuGrid::Show(const CpuMask &mask)
{
    // The boxes' toggled signals reach Changed through this widget, so blocking it silences them
    // all until the single emit below.
    QSignalBlocker quiet(this); // one Changed for the whole set
    for (size_t cpu = 0; cpu < m_boxes.size(); ++cpu)
        if (m_boxes[cpu])
            m_boxes[cpu]->setChecked(mask.Has(int(cpu)));
    quiet.unblock();
    emit Changed();
}

QCheckBox *CpuGrid::Box(int cpu) const
{
    // Out-of-range numbers give nullptr, the same as an offline CPU's slot.
    return cpu >= 0 && size_t(cpu) < m_boxes.size() ? m_boxes[size_t(cpu)] : nullptr;
}

CpuChooser::CpuChooser(const CpuMask &online, QWidget *parent) : QPushButton(parent), m_online(online)
{
    setObjectName(QStringLiteral("CpuChooser"));
    setToolTip(QStringLiteral("CPUs to apply: click to choose"));
    Show({});
    connect(this, &QPushButton::clicked, this, &CpuChooser::OpenGrid);
}

void CpuChooser::Show(const CpuMask &mask)
{
    // Limited to the online CPUs, so a set naming a CPU that is not online drops it.
    m_chosen = mask & m_online;
    setText(m_chosen.IsEmpty() ? QStringLiteral("CPUs: none") : QStringLiteral("CPUs: ") + AffinityTextOf(m_chosen));
}

void CpuChooser::OpenGrid()
{
    // A new popup on each click, a child of the button and deleted when it closes, which also
    // turns m_popup back to null.
    auto *popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("CpuPopup"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *grid = new CpuGrid(m_online, popup);
    grid->Show(m_chosen);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(grid);
    // The button text follows each tick while the popup is open.
    connect(grid, &CpuGrid::Changed, this, [this, grid] { Show(grid->Chosen()); });
    m_popup = popup;
    // Placed just under the button, in screen coordinates.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

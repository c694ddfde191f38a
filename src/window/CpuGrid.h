#pragma once

#include "process/CpuMask.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <vector>

class QCheckBox;
class QFrame;

// One box a CPU, eight to a row by CPU number, with "All" and "None" under them: how CPUs are
// chosen on a machine with more than four. A CPU that is offline keeps its cell, empty, so
// every CPU stays in its column.
class CpuGrid : public QWidget {
    Q_OBJECT
public:
    CpuGrid(const CpuMask &online, QWidget *parent);

    CpuMask Chosen() const;
    // Ticks the boxes of the set (CPUs without a box are left out).
    void Show(const CpuMask &mask);
    // The box of a CPU; nullptr for a CPU that is not online.
    QCheckBox *Box(int cpu) const;

signals:
    void Changed();

private:
    std::vector<QCheckBox *> m_boxes; // by CPU number
};

// The CPUs to apply, in the place of the four CPU boxes when the machine has more: a button that
// shows the chosen set's text and opens a grid of boxes under it.
class CpuChooser : public QPushButton {
    Q_OBJECT
public:
    CpuChooser(const CpuMask &online, QWidget *parent);

    CpuMask Chosen() const { return m_chosen; }
    void Show(const CpuMask &mask);
    // Opens the grid (a popup that closes on a click elsewhere); the open one, or nullptr.
    void OpenGrid();
    QFrame *Popup() const { return m_popup; }

private:
    CpuMask m_online;
    CpuMask m_chosen;
    QPointer<QFrame> m_popup; // null again once the popup closed (it deletes itself)
};

#pragma once

#include <QWidget>

class CpuGrid;
class Form1;
class QCheckBox;
class QLabel;

// The affinity picker: a small borderless popup with four CPU boxes (a grid of every CPU on a
// machine with more than four) and two text buttons,
// "Apply" and "Cancel". It works on the selected favorites of the main window and closes on
// "Cancel", after "Apply", and as soon as it loses activation (a click anywhere else).
// Each opening makes a new one; closing deletes it.
class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(Form1 &main);

    // Ticks the boxes of the text's CPUs.
    void TickFromText(const QString &affinity);

    // Apply: every selected favorite gets the ticked CPUs.
    void Label1_Click();

    QCheckBox *Check1[4] = {}; // none in the grid's case
    CpuGrid *Grid = nullptr;
    QLabel *Label1 = nullptr; // "Apply"
    QLabel *Label2 = nullptr; // "Cancel"
    QLabel *Label3 = nullptr; // the frame under everything

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // 0 none, 1 "Apply", 2 "Cancel".
    void Highlight(int which);

    Form1 &m_main;
};

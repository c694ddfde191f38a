#pragma once

#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QStyledItemDelegate>

// The list of a pane: rows of exactly 16 pixels in a bold fixed-pitch font, one line each,
// no border and no scrolling of its own (the pane moves it as a whole).
class PaneList : public QListWidget {
    Q_OBJECT
public:
    explicit PaneList(QWidget *parent = nullptr);
};

// Paints a row on one line: control characters in a name show as a visible mark instead of
// breaking the row.
class RowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// The strip left of a list: one 16 x 16 picture per row, composed once per rebuild and kept.
class IconStrip : public QWidget {
    Q_OBJECT
public:
    explicit IconStrip(QWidget *parent = nullptr);
    // A white strip of the given number of cells.
    void Reset(int cells);
    void SetCell(int index, const QImage &picture);
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

// A check box whose caption wraps onto a second line when its box is narrow, and that tells
// when any mouse button is released over it (after a left click has toggled it).
class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

signals:
    void mouseUp(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The whole box takes the click: the caption may fill two lines.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// Text shown for a row: control characters replaced by a visible mark.
QString VisibleRowText(const QString &text);

// The texts of a list's rows, first to last.
QStringList RowTexts(const QListWidget *list);

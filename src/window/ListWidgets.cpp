/*
 * Supplies the widgets the two list panes are built from. PaneList sets up bold fixed-pitch rows
 * without frame or scroll bars. Its RowDelegate pins every row to 16 pixels and passes each row's
 * text through VisibleRowText. IconStrip keeps an off-screen white image with one 16-pixel cell
 * per row: Reset sizes it, SetCell draws into it, and paintEvent only copies it. WrappingCheckBox
 * draws its own box and word-wrapped caption, and emits mouseUp for releases inside itself.
 */
#include "ListWidgets.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
constexpr int kRowPixels = 16;
}

QString VisibleRowText(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(0xFFFD);
    }
    return shown;
}

QStringList RowTexts(const QListWidget *list)
{
    QStringList rows;
    rows.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        rows.append(list->item(i)->text());
    return rows;
}

PaneList::PaneList(QWidget *parent) : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Uniform sizes are correct here only because RowDelegate::sizeHint gives every row the same
    // 16-pixel height.
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);
    setItemDelegate(new RowDelegate(this));
    QFont font(QStringLiteral("Courier New"), 10, QFont::Bold);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    setFont(font);
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The width comes from the base delegate, but the height is always 16, so each row lines up
    // with one IconStrip cell.
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowPixels};
}

void RowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = VisibleRowText(option->text);
}

IconStrip::IconStrip(QWidget *parent) : QWidget(parent)
{
    Reset(0);
}

void IconStrip::Reset(int cells)
{
    // qMax keeps the image non-empty: Reset(0) still makes a 16 x 16 white cell, and Reset(3)
    // makes 16 x 48.
    m_image = QImage(kRowPixels, qMax(1, cells) * kRowPixels, QImage::Format_RGB32);
    m_image.fill(Qt::white);
    update();
}

void IconStrip::SetCell(int index, const QImage &picture)
{
    QPainter painter(&m_image);
    // No update() here: callers fill every cell first and then call update() once on the strip.
    painter.drawImage(QPoint(0, index * kRowPixels), picture);
}

void IconStrip::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Parts of the widget below the image, when it is taller than the rows, are painted white too.
    painter.fillRect(event->rect(), Qt::white);
    painter.drawImage(QPoint(0, 0), m_image);
}

void WrappingCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    QStyleOptionButton box = option;
    box.rect = indicator;
    // The indicator is centred vertically so it sits beside a caption of one line or of two.
    box.rect.moveTop((height() - indicator.height()) / 2);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
    // The caption starts 4 pixels right of the box and takes the rest of the width, wrapping as
    // needed.
    const int textLeft = indicator.right() + 4;
    const QRect textRect(textLeft, 0, width() - textLeft, height());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textRect;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void WrappingCheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    QCheckBox::mouseReleaseEvent(event);
    // The base class has already toggled the box on a left release; mouseUp fires for any button,
    // but only when the release lands inside the box.
    if (rect().contains(event->position().toPoint()))
        emit mouseUp(event->button());
}

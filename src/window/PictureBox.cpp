/*
 * Draws a kept image at the widget's top-left, framed by a one-pixel line when asked, and repaints
 * only when SetImage gives it a new image.
 */
#include "PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget *parent, bool framed) : QWidget(parent), m_framed(framed) {}

void PictureBox::SetImage(const QImage &image)
{
    m_image = image;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int inset = m_framed ? 1 : 0;
    if (m_framed) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // The clip keeps a large image from painting over the frame line.
    painter.setClipRect(rect().adjusted(inset, inset, -inset, -inset));
    painter.drawImage(QPoint(inset, inset), m_image);
}

#pragma once

#include <QImage>
#include <QWidget>

// A picture that keeps its drawing: shows an image at its top-left, optionally inside a
// one-pixel frame, the way it was last composed.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr, bool framed = false);

    void SetImage(const QImage &image);
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    bool m_framed;
};

// The yardstick for the tray benchmark: a minimal Qt program that only redraws a 32 x 32
// tray icon every 500 ms (a gauge of a changing height).
#include <QApplication>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QSystemTrayIcon tray;
    int tick = 0;
    const auto redraw = [&] {
        QPixmap picture(32, 32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.fillRect(0, 0, 32, 32, Qt::black);
        painter.fillRect(2, 2 + tick % 29, 28, 29 - tick % 29, Qt::red);
        painter.end();
        tray.setIcon(QIcon(picture));
        ++tick;
    };
    redraw();
    tray.show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, redraw);
    timer.start(500);
    return app.exec();
}

// Draws the program's image assets into the folder given as the argument. The pictures in
// assets/ were made by this program; run it again after changing a drawing:
//     build/assets/corvane_generate_assets assets
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

QColor Grey(int level)
{
    return QColor(level, level, level);
}

// 16 x 16, white: a generic application window in the top 14 rows (a grey frame, a title bar
// with three dots at its right end, a square shading from blue to green on the left of the
// body, grey lines of text on its right); the bottom two rows stay white.
QImage FallbackPicture()
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Grey(128));
    painter.drawRect(0, 0, 15, 13);
    painter.fillRect(1, 1, 14, 3, Grey(192));
    for (const int x : {9, 11, 13})
        painter.fillRect(x, 2, 1, 1, Grey(64));
    for (int row = 0; row < 6; ++row) {
        const int t = row * 255 / 5;
        painter.fillRect(2, 5 + row, 6, 1, QColor(0, t * 200 / 255, 255 - t));
    }
    for (const int y : {6, 8, 10})
        painter.fillRect(9, y, 5, 1, Grey(150));
    return picture;
}

bool Save(const QImage &image, const QString &path)
{
    const bool saved = image.save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = Save(FallbackPicture(), folder.filePath("fallback.bmp"));
    return ok ? 0 : 1;
}

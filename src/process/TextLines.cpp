#include "TextLines.h"

#include "LosslessText.h"

#include <QFile>
#include <QSaveFile>

std::optional<QStringList> ReadTextLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll(); // a read error leaves what was read
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(DecodeLossless(QByteArrayView(content).sliced(start, i - start)));
        if (c == '\r' && i + 1 < content.size() && content.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < content.size())
        lines.append(DecodeLossless(QByteArrayView(content).sliced(start)));
    return lines;
}

bool WriteTextLines(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString &line : lines) {
        file.write(EncodeLossless(line));
        file.write("\r\n", 2);
    }
    return file.commit();
}

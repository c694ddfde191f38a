#include "TextLines.h"

#include "LosslessText.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false; // a full disk, a file size limit, an I/O error
        data += written;
        left -= written;
    }
    return true;
}

// Writes the bytes to a new file in the same folder, then renames it over the path. Every
// step is checked: only a complete file replaces the old one.
bool ReplaceFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QFileInfo info(path);
    QByteArray temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName())
                           + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    struct stat old = {};
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}

} // namespace

std::optional<QStringList> ReadTextLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SplitTextLines(file.readAll()); // a read error leaves what was read
}

QStringList SplitTextLines(QByteArrayView content)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(DecodeLossless(content.sliced(start, i - start)));
        if (c == '\r' && i + 1 < content.size() && content.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < content.size())
        lines.append(DecodeLossless(content.sliced(start)));
    return lines;
}

bool FitsOnOneLine(const QString &text)
{
    return !text.contains(u'\r') && !text.contains(u'\n');
}

bool WriteTextLines(const QString &path, const QStringList &lines)
{
    QByteArray content;
    for (const QString &line : lines) {
        content += EncodeLossless(line);
        content += "\r\n";
    }
    return ReplaceFile(path, content);
}

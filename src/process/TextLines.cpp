/*
 * Reads and writes the program's line-based text files with POSIX calls. ReadTextFile opens
 * without blocking, accepts only regular files up to kMaxTextFileBytes, and hands the bytes to
 * SplitTextLines, which decodes each line through DecodeLossless. WriteTextLines encodes each line
 * with EncodeLossless plus CR LF, follows symbolic links to the real target, and checks its
 * permissions. It then writes a temporary file in the same folder, syncs it and renames it over
 * the target. The helpers in the anonymous namespace serve that write path.
 */
#include "TextLines.h"

#include "LosslessText.h"

#include <QFile>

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
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; EINTR
        // retries, and any other non-positive result ends with false.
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

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "a/b.txt" gives "a", "/x" gives "/", and "x" gives ".", so the result is never empty and can
    // be passed to stat.
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// The path a chain of symbolic links leads to (the path itself when it is no link). A chain
// too long or looping ends on a link, which is then no regular file.
QByteArray FinalTarget(QByteArray path)
{
    // 40 hops bound a looping chain; a relative link is resolved against the folder that holds the
    // link.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info = {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        char buffer[4096];
        const ssize_t got = ::readlink(path.constData(), buffer, sizeof buffer);
        // A result that fills the whole buffer may be cut short, so the walk stops at the current
        // path.
        if (got <= 0 || got == ssize_t(sizeof buffer))
            return path;
        const QByteArray link(buffer, got);
        path = link.startsWith('/') ? link : FolderOf(path) + '/' + link;
    }
    return path;
}

bool NoWritePermission(const struct stat &info)
{
    // Looks only at the mode bits, not at who runs the program; the caller's own rights are tested
    // with access().
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

QString DescribeProblem(FileProblem problem)
{
    switch (problem) {
    case FileProblem::None: return QStringLiteral("nothing is wrong");
    case FileProblem::Missing: return QStringLiteral("it does not exist");
    case FileProblem::NotAFile: return QStringLiteral("it is not a regular file");
    case FileProblem::TooLarge: return QStringLiteral("it is far larger than any list of Corvane");
    case FileProblem::Unreadable: return QStringLiteral("it cannot be read");
    case FileProblem::ReadOnly: return QStringLiteral("it is read-only");
    case FileProblem::FolderReadOnly: return QStringLiteral("its folder cannot be written");
    case FileProblem::WriteFailed: return QStringLiteral("the disk refused the writing");
    }
    return {};
}

TextFile ReadTextFile(const QString &path)
{
    // Opened without blocking: a FIFO would otherwise wait for a writer for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // ENOENT or ENOTDIR means the path leads nowhere; every other open error counts as unreadable.
    if (fd < 0)
        return {{}, errno == ENOENT || errno == ENOTDIR ? FileProblem::Missing : FileProblem::Unreadable};
    struct stat info = {};
    TextFile file;
    if (::fstat(fd, &info) != 0) {
        file.problem = FileProblem::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        file.problem = FileProblem::NotAFile;
    } else if (info.st_size > kMaxTextFileBytes) {
        file.problem = FileProblem::TooLarge;
    } else {
        QByteArray content;
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                file.problem = FileProblem::Unreadable; // the lines before the error stay
            if (got <= 0)
                break;
            content.append(buffer, got);
            // st_size was checked before reading, but a file can grow between fstat and the reads.
            if (content.size() > kMaxTextFileBytes) { // grown while being read
                file.problem = FileProblem::TooLarge;
                content.clear();
                break;
            }
        }
        file.lines = SplitTextLines(content);
    }
    ::close(fd);
    return file;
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
        // CR LF counts as one break: "a\r\nb\n" gives "a" and "b", while "a\r\rb" gives "a", ""
        // and "b". A trailing break adds no empty line.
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

FileProblem WriteTextLines(const QString &path, const QStringList &lines)
{
    QByteArray content;
    for (const QString &line : lines) {
        content += EncodeLossless(line);
        content += "\r\n";
    }
    // Following the chain lets rename replace the file itself while the link stays a link.
    const QByteArray target = FinalTarget(QFile::encodeName(path));
    struct stat old = {};
    const bool exists = ::lstat(target.constData(), &old) == 0;
    mode_t mode = 0644;
    if (exists) {
        if (!S_ISREG(old.st_mode))
            return FileProblem::NotAFile;
        // A file the user made read-only stays as it is, whoever runs the program.
        if (NoWritePermission(old) || ::access(target.constData(), W_OK) != 0)
            return FileProblem::ReadOnly;
        // All mode bits of the old file, including the setuid, setgid and sticky bits, carry over
        // to the new one.
        mode = old.st_mode & 07777;
    }
    const QByteArray folder = FolderOf(target);
    struct stat folderInfo = {};
    // If stat on the folder fails, the write goes on and mkstemp reports the problem.
    if (::stat(folder.constData(), &folderInfo) == 0 && NoWritePermission(folderInfo))
        return FileProblem::FolderReadOnly;

    const qsizetype slash = target.lastIndexOf('/');
    // A hidden name in the same folder keeps rename within one file system. For example,
    // "/home/u/Hidden.txt" gives "/home/u/.Hidden.txt.XXXXXX", and mkstemp fills in the Xs.
    QByteArray temporary = folder + "/." + target.mid(slash + 1) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return errno == EACCES || errno == EROFS || errno == EPERM ? FileProblem::FolderReadOnly
                                                                    : FileProblem::WriteFailed;
    // mkstemp creates the file with mode 0600, so the wanted mode is set explicitly.
    bool ok = ::fchmod(fd, mode) == 0;
    if (exists) { // the owner stays when root saves a user's file; otherwise this changes nothing
        [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    ok = ok && WriteAll(fd, content) && ::fsync(fd) == 0;
    // close runs even after an earlier failure, and a close error also counts as a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temporary.constData(), target.constData()) == 0;
    // On any failure the temporary file is removed and the target keeps its previous content.
    if (!ok)
        ::unlink(temporary.constData());
    return ok ? FileProblem::None : FileProblem::WriteFailed;
}

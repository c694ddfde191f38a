#include "KeptFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// No file read this way is legitimately longer (/proc/stat of a machine with thousands of CPUs
// and interrupts stays far below).
constexpr qsizetype kLongest = qsizetype(16) << 20;
} // namespace

KeptFile::KeptFile(QByteArray path) : m_path(std::move(path)) {}

KeptFile::~KeptFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray KeptFile::Read()
{
    if (m_fd < 0)
        m_fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return {};
    // One read takes the whole file when the buffer holds it: a /proc file is made again for
    // a read that starts past its beginning. A read that stops short has met the end.
    QByteArray content(m_expected * 2, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        const qsizetype room = content.size() - used;
        const ssize_t got = ::pread(m_fd, content.data() + used, size_t(room), off_t(used));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(m_fd);
            m_fd = -1;
            return {};
        }
        used += got;
        if (got < room || used >= kLongest)
            break;
        content.resize(qMin(content.size() * 2, kLongest));
    }
    content.truncate(used);
    m_expected = qMax<qsizetype>(used, 2048);
    return content;
}

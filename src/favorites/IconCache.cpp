/*
 * Maps executable-name keys to BMP files in one folder and finds them without regard to letter
 * case. FileNameOf turns a key into a single file name, escaping what a path component cannot hold
 * and hashing names that are too long. ExistingPath looks the lower-cased file name up in an index
 * of the folder's files; the index is read on first use and read again only when the folder's
 * modification time has moved. Exists and Load go through ExistingPath, Store reuses any existing
 * file of other letter case, and SetFolder drops the index so the next lookup reads the new
 * folder.
 */
#include "IconCache.h"

#include "process/ProcessEntry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {
constexpr int kMaxFileNameBytes = 255; // NAME_MAX
const QString kSuffix = QStringLiteral(".bmp");

bool NeedsEscape(QChar c)
{
    // '%' is escaped as well, so a key that already holds "%2F" becomes "%252F" and never shares a
    // file with a key holding "/".
    return c == u'/' || c == u'%' || c.unicode() < 0x20 || c.unicode() == 0x7F;
}
} // namespace

IconCache::IconCache(QString folder) : m_folder(std::move(folder)) {}

void IconCache::SetFolder(const QString &folder)
{
    m_folder = folder;
    m_index.clear();
    m_indexRead = false;
}

QString IconCache::KeyOfName(const QString &name)
{
    return TrimSpaces(NameField(name));
}

QString IconCache::FileNameOf(const QString &key)
{
    QString safe;
    safe.reserve(key.size());
    for (const QChar c : key) {
        // Each escaped character becomes '%' and two upper-case hex digits of its code, e.g. '/'
        // (0x2F) becomes "%2F".
        if (NeedsEscape(c))
            safe += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
        else
            safe += c;
    }
    // The limit is in UTF-8 bytes plus the four-byte suffix, e.g. a 252-byte escaped key gives 256
    // > 255 and is hashed; an empty key is hashed too, so no file is named just ".bmp".
    if (safe.isEmpty() || safe.toUtf8().size() + kSuffix.size() > kMaxFileNameBytes) {
        // Keys that differ only in case share one picture, so the hash is of the lower case.
        const QByteArray hash = QCryptographicHash::hash(key.toLower().toUtf8(), QCryptographicHash::Sha1).toHex();
        QString head = safe.left(100);
        // Chopping until the head is at most 100 bytes keeps head, '~', 40 hex digits and ".bmp"
        // at most 145 bytes.
        while (head.toUtf8().size() > 100)
            head.chop(1);
        safe = head + u'~' + QString::fromLatin1(hash);
    }
    return safe + kSuffix;
}

qint64 IconCache::FolderStamp() const
{
    struct stat info = {};
    // Nanoseconds are kept so two changes within one second still give different stamps; a folder
    // that cannot be stat'ed gives 0.
    if (::stat(QFile::encodeName(m_folder).constData(), &info) != 0)
        return 0;
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

void IconCache::ReadIndex()
{
    m_index.clear();
    m_indexStamp = FolderStamp();
    // QDir::Hidden lists names starting with '.', which a key can produce.
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("*")}, QDir::Files | QDir::Hidden);
    for (const QString &file : files)
        m_index.insert(file.toLower(), file);
    m_indexRead = true;
}

QString IconCache::ExistingPath(const QString &key)
{
    if (m_folder.isEmpty())
        return {};
    const QString wanted = FileNameOf(key).toLower();
    if (!m_indexRead)
        ReadIndex();
    auto found = m_index.constFind(wanted);
    if (found == m_index.cend()) {
        // A miss against an unchanged folder is answered without listing the folder again.
        if (FolderStamp() == m_indexStamp)
            return {};
        ReadIndex(); // a file was put there or taken away since the folder was last read
        found = m_index.constFind(wanted);
        if (found == m_index.cend())
            return {};
    }
    const QString path = QDir(m_folder).filePath(*found);
    const QFileInfo info(path);
    // The indexed entry may have been removed or replaced by a folder since it was listed; it is
    // dropped so the next miss can reread.
    if (!info.isFile()) {
        m_index.remove(wanted);
        return {};
    }
    return path;
}

bool IconCache::Exists(const QString &key)
{
    return !ExistingPath(key).isEmpty();
}

std::optional<QImage> IconCache::Load(const QString &key)
{
    const QString path = ExistingPath(key);
    if (path.isEmpty())
        return std::nullopt;
    QImage picture;
    if (!picture.load(path, "BMP"))
        return std::nullopt;
    return picture;
}

bool IconCache::Store(const QString &key, const QImage &picture)
{
    if (m_folder.isEmpty())
        return false;
    QString path = ExistingPath(key); // a file of other letter case is replaced, not doubled
    if (path.isEmpty())
        path = QDir(m_folder).filePath(FileNameOf(key));
    if (!picture.save(path, "BMP"))
        return false;
    // The written name is recorded at once, so the next lookup of this key finds it without
    // reading the folder again.
    m_index.insert(QFileInfo(path).fileName().toLower(), QFileInfo(path).fileName());
    return true;
}

/*
 * Maps an executable's file name to the Icon= value of a desktop entry and turns that value into a
 * 16 x 16 picture. On the first lookup, every .desktop file under each data folder's applications
 * folder is read once into m_iconByProgram, and m_read records that this was done. SmallIcon
 * chains the steps: file name, then icon name through IconNameFor, then QIcon through Resolve,
 * then a picture drawn over white. Resolve tries an absolute path, then the current icon theme,
 * then the hicolor folders and the pixmaps folder of each data folder in order.
 */
#include "DesktopIcons.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <QStandardPaths>

namespace {
constexpr int kPicturePixels = 16;
const QStringList kIconExtensions{QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")};
const QStringList kIconSizes{QStringLiteral("16x16"), QStringLiteral("22x22"), QStringLiteral("24x24"),
                             QStringLiteral("32x32"), QStringLiteral("48x48"), QStringLiteral("64x64"),
                             QStringLiteral("128x128"), QStringLiteral("256x256"), QStringLiteral("scalable")};

QString FileNameOf(const QString &path)
{
    // lastIndexOf gives -1 when there is no slash, so the whole string is returned;
    // "/usr/bin/gimp" gives "gimp", and a trailing slash gives an empty name.
    return path.mid(path.lastIndexOf(u'/') + 1);
}
} // namespace

DesktopEntryFields ParseDesktopEntry(const QByteArray &content)
{
    DesktopEntryFields fields;
    bool inEntry = false;
    for (const QByteArray &rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // Every group header switches the state, so keys in a later group such as [Desktop
            // Action new] are ignored.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf('=');
        // Skips lines with no '=' (-1) and lines with an empty key (0). Because keys are compared
        // exactly, "Icon[de]" never matches "Icon".
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QString value = QString::fromUtf8(line.mid(equals + 1).trimmed());
        if (key == "Icon")
            fields.icon = value;
        else if (key == "TryExec")
            fields.tryExec = value;
        else if (key == "Exec")
            fields.exec = value;
        else if (key == "Hidden")
            fields.hidden = value == QLatin1String("true");
    }
    return fields;
}

QString FirstExecWord(const QString &exec)
{
    QString word;
    qsizetype i = 0;
    while (i < exec.size() && exec.at(i) == u' ')
        ++i;
    // A quoted word keeps its spaces, and a backslash takes the next character literally:
    // "\"/opt/my app/run\" %U" gives /opt/my app/run. An unclosed quote takes the rest of the
    // line.
    if (i < exec.size() && exec.at(i) == u'"') {
        for (++i; i < exec.size() && exec.at(i) != u'"'; ++i) {
            if (exec.at(i) == u'\\' && i + 1 < exec.size())
                ++i;
            word += exec.at(i);
        }
        return word;
    }
    // An unquoted word ends at the first space; backslashes in it are kept as they are.
    for (; i < exec.size() && exec.at(i) != u' '; ++i)
        word += exec.at(i);
    return word;
}

QImage SmallPictureOf(const QIcon &icon)
{
    QImage picture(kPicturePixels, kPicturePixels, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    icon.paint(&painter, QRect(0, 0, kPicturePixels, kPicturePixels));
    return picture;
}

DesktopEntryIcons::DesktopEntryIcons(QStringList dataFolders) : m_dataFolders(std::move(dataFolders))
{
    if (m_dataFolders.isEmpty())
        m_dataFolders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
}

void DesktopEntryIcons::ReadEntries()
{
    // Set before reading, so the folders are scanned at most once per object, and files added
    // later are not seen.
    m_read = true;
    QSet<QString> seenIds; // an entry in an earlier folder hides one of the same id later
    for (const QString &dataFolder : m_dataFolders) {
        const QString applications = dataFolder + QStringLiteral("/applications");
        QDirIterator files(applications, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // The id is the path relative to applications with '/' turned into '-', so
            // kde/foo.desktop becomes kde-foo.desktop.
            QString id = path.mid(applications.size() + 1);
            id.replace(u'/', u'-');
            if (seenIds.contains(id))
                continue;
            seenIds.insert(id);
            QFile file(path);
            // Files over 1 MiB are skipped, but their id is already marked as seen, so a same-id
            // entry in a later folder stays hidden too.
            if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20))
                continue;
            const DesktopEntryFields fields = ParseDesktopEntry(file.readAll());
            if (fields.hidden || fields.icon.isEmpty())
                continue;
            // Both names are registered by file name only. The first entry in scan order to name a
            // file keeps it, and an empty TryExec gives an empty name, which is skipped.
            for (const QString &program : {fields.tryExec, FirstExecWord(fields.exec)}) {
                const QString name = FileNameOf(program);
                if (!name.isEmpty() && !m_iconByProgram.contains(name))
                    m_iconByProgram.insert(name, fields.icon);
            }
        }
    }
}

QString DesktopEntryIcons::IconNameFor(const QString &fileName)
{
    if (!m_read)
        ReadEntries();
    return m_iconByProgram.value(fileName);
}

QIcon DesktopEntryIcons::Resolve(const QString &iconName) const
{
    // An absolute path is used only if it is an existing file; the theme is not consulted for it.
    if (iconName.startsWith(u'/'))
        return QFileInfo(iconName).isFile() ? QIcon(iconName) : QIcon();
    const QIcon themed = QIcon::fromTheme(iconName);
    if (!themed.isNull())
        return themed;
    // The fallback theme and the pixmaps folder of each data folder.
    for (const QString &dataFolder : m_dataFolders) {
        // Sizes run from 16x16 up to scalable, and the first existing file wins, so the smallest
        // size present is the one taken.
        for (const QString &size : kIconSizes) {
            for (const QString &extension : kIconExtensions) {
                const QString path = dataFolder + QStringLiteral("/icons/hicolor/") + size + QStringLiteral("/apps/")
                                     + iconName + extension;
                if (QFileInfo(path).isFile())
                    return QIcon(path);
            }
        }
        // The leading empty extension tries the name exactly as given, so an Icon= value such as
        // "foo.png" is found in pixmaps.
        for (const QString &extension : QStringList{QString()} + kIconExtensions) {
            const QString path = dataFolder + QStringLiteral("/pixmaps/") + iconName + extension;
            if (QFileInfo(path).isFile())
                return QIcon(path);
        }
    }
    return {};
}

std::optional<QImage> DesktopEntryIcons::SmallIcon(const QString &executablePath)
{
    if (executablePath.isEmpty())
        return std::nullopt;
    const QString iconName = IconNameFor(FileNameOf(executablePath));
    if (iconName.isEmpty())
        return std::nullopt;
    const QIcon icon = Resolve(iconName);
    // Rejects icons that produce no 16-pixel pixmap, even when the QIcon itself is not null.
    if (icon.isNull() || icon.pixmap(kPicturePixels).isNull())
        return std::nullopt;
    return SmallPictureOf(icon);
}

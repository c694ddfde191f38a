#include "AppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {
QString WithSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder.append(u'/');
    return folder;
}
} // namespace

QString ChooseAppFolder(const QString &executableFolder, bool executableFolderWritable,
                        const QString &perUserFolder)
{
    return WithSlash(executableFolderWritable ? executableFolder : perUserFolder);
}

QString ResolveAppFolder(const QString &executablePath)
{
    const QString folder = QFileInfo(executablePath).absolutePath();
    // Installed (the menu entry beside it in the same prefix): the bin folder is no place for
    // a user's files, even where root may write there.
    const bool installed = QFileInfo::exists(folder + QStringLiteral("/../share/applications/org.pellworth.Corvane.desktop"));
    // access() also answers EROFS for a read-only file system, which permission bits do not show.
    const bool writable = !installed && ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
    const QString perUser =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Corvane");
    if (!writable) {
        QDir().mkpath(perUser);
        for (const QString &name : {QStringLiteral("MyFav.Affinity"), QStringLiteral("Hidden.txt")}) {
            const QString mine = perUser + u'/' + name;
            if (!QFileInfo::exists(mine))
                QFile::copy(folder + u'/' + name, mine);
        }
    }
    return ChooseAppFolder(folder, writable, perUser);
}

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
    // access() also answers EROFS for a read-only file system, which permission bits do not show.
    const bool writable = ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
    const QString perUser =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Corvane");
    if (!writable)
        QDir().mkpath(perUser);
    return ChooseAppFolder(folder, writable, perUser);
}

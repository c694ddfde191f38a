/*
 * Gets a process's executable path through ProcessServices, and uses QFileInfo to give the
 * canonical path of an existing file or the name of a link's final target.
 */
#include "ExecutablePath.h"

#include <QFileInfo>

QString GetProcessPath(ProcessServices &services, qint32 pid)
{
    return services.ExecutablePath(pid);
}

QString GetShortPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : QString();
}

QString ExecutableFileName(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    return QFileInfo(target.isEmpty() ? path : target).fileName();
}

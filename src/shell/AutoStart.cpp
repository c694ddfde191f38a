#include "AutoStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString AutostartFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString AutostartName(const QString &executablePath)
{
    return QFileInfo(executablePath).completeBaseName();
}

namespace {
QString EntryPath(const QString &name)
{
    return AutostartFolder() + u'/' + name + QStringLiteral(".desktop");
}
} // namespace

bool IsStartWithWindows(const QString &name)
{
    return !name.isEmpty() && QFileInfo::exists(EntryPath(name));
}

QString QuoteExecArgument(const QString &argument)
{
    // Inside double quotes, ", `, $ and \ are escaped with a backslash; then the value as a
    // whole is a string of the entry, where a backslash is written twice. A % would start a
    // field code, so it is doubled.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        switch (c.unicode()) {
        case u'"':
        case u'`':
        case u'$':
            quoted += u'\\';
            quoted += c;
            break;
        case u'\\':
            quoted += QStringLiteral("\\\\\\\\");
            break;
        case u'%':
            quoted += QStringLiteral("%%");
            break;
        default:
            quoted += c;
        }
    }
    return quoted + u'"';
}

QString AutostartEntry(const QString &executablePath)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Corvane\nExec=") + QuoteExecArgument(executablePath)
           + u'\n';
}

void SetStartWithWindows(const QString &name, const QString &executablePath, bool wanted)
{
    if (name.isEmpty())
        return;
    if (!wanted) {
        QFile::remove(EntryPath(name));
        return;
    }
    QDir().mkpath(AutostartFolder());
    QSaveFile file(EntryPath(name));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(AutostartEntry(executablePath).toUtf8());
        file.commit();
    }
}

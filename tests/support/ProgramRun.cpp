/*
 * Builds a private home in a temporary folder, copies the built program into it, and starts that
 * copy with the XDG folders pointing inside the home. Runs therefore share no settings, socket or
 * lock with the user's own session.
 */
#include "ProgramRun.h"

#include <QDir>
#include <QFile>

ProgramHome::ProgramHome()
{
    for (const QString &folder : {runtimeFolder(), configFolder(), dataFolder(), programFolder()})
        QDir().mkpath(folder);
    // Owner-only access, as the XDG base directory rules require of XDG_RUNTIME_DIR.
    QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::copy(ProgramBinary(), programPath());
    // Gives the copy the built program's permissions, so its execute bits carry over.
    QFile::setPermissions(programPath(), QFile::permissions(ProgramBinary()));
}

QProcessEnvironment ProgramHome::environment(bool offscreen) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtimeFolder());
    env.insert("XDG_CONFIG_HOME", configFolder());
    env.insert("XDG_DATA_HOME", dataFolder());
    if (offscreen)
        env.insert("QT_QPA_PLATFORM", "offscreen");
    else
        env.remove("QT_QPA_PLATFORM");
    return env;
}

void ProgramHome::start(QProcess &process, bool offscreen) const
{
    process.setProcessEnvironment(environment(offscreen));
    process.setProgram(programPath());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
}

QString ProgramBinary()
{
    return QStringLiteral(CORVANE_BINARY);
}

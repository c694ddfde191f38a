/*
 * Starts and ends the child processes that system tests watch, and reads thread ids and affinities
 * from the live system. The constructor reads the child's output until a line begins with "ready
 * ", then takes the pid from it. Tell feeds lines to the child's input, and stop, which the
 * destructor also calls, closes that input and waits for the child to end. The helper functions
 * read /proc/PID/task and sched_getaffinity, and copy a program under a new name.
 */
#include "ChildProcess.h"

#include <QDir>
#include <QFile>

#include <sched.h>

ChildProcess::ChildProcess(const QString &program, const QStringList &arguments)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.start();
    // If the start fails, m_pid stays 0 and started() reports false.
    if (!m_process.waitForStarted(5000))
        return;
    // The child prints "ready <pid>" once its first threads run.
    while (m_process.waitForReadyRead(5000) || m_process.canReadLine()) {
        if (!m_process.canReadLine())
            continue;
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("ready ")) {
            // mid(6) skips "ready ". A pid that does not parse gives 0, which leaves started()
            // false.
            m_pid = line.mid(6).toInt();
            return;
        }
    }
}

void ChildProcess::Tell(const QByteArray &line)
{
    m_process.write(line + '\n');
    m_process.waitForBytesWritten(1000);
}

ChildProcess::~ChildProcess()
{
    stop();
}

void ChildProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    // If the child has not ended within 5 seconds of its input closing, it is killed.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::vector<int> ThreadIds(qint32 pid)
{
    std::vector<int> ids;
    const QStringList entries = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        ids.push_back(entry.toInt());
    return ids;
}

quint32 ThreadMask(int tid)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // An unreadable affinity gives 0, not a partial mask.
    if (::sched_getaffinity(tid, sizeof set, &set) != 0)
        return 0;
    quint32 mask = 0;
    // CPUs from 32 up are left out of the mask.
    for (int cpu = 0; cpu < 32; ++cpu)
        if (CPU_ISSET(cpu, &set))
            mask |= 1u << cpu;
    return mask;
}

quint32 AllowedMask()
{
    // A tid of 0 makes sched_getaffinity read the calling thread.
    return ThreadMask(0);
}

QString TestChildPath()
{
    return QStringLiteral(CORVANE_TESTCHILD);
}

QString CopyProgram(const QString &program, const QString &folder, const QString &name)
{
    const QString target = QDir(folder).filePath(name);
    QFile::remove(target);
    QFile::copy(program, target);
    // The owner's execute bit is added so the copy can run even if the source lacked it.
    QFile::setPermissions(target, QFile::permissions(program) | QFile::ExeOwner);
    return target;
}

QString CopyTestChild(const QString &folder, const QString &name)
{
    return CopyProgram(TestChildPath(), folder, name);
}

#pragma once

#include <QByteArray>

// A file read again and again, as top and htop read /proc/loadavg and /proc/stat: opened
// once and read from its start at every call (the kernel writes such a file afresh for each
// read from the start), so a read walks no path and opens nothing. A program that polls
// several times a second spends most of such a read on the open and close.
class KeptFile {
public:
    explicit KeptFile(QByteArray path);
    ~KeptFile();
    KeptFile(const KeptFile &) = delete;
    KeptFile &operator=(const KeptFile &) = delete;

    // The whole content now; empty when the file cannot be opened or read (it is opened
    // again at the next call).
    QByteArray Read();

private:
    QByteArray m_path;
    int m_fd = -1;
    qsizetype m_expected = 4096; // room for one read of the whole file, learnt from the last
};

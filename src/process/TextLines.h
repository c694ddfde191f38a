#pragma once

#include <QString>
#include <QStringList>

// The program's own text files ("Hidden.txt", "MyFav.Affinity"): UTF-8 without a byte-order
// mark, a CR LF after every line. Bytes that are not UTF-8 are kept (see LosslessText.h), so
// a line read is written back as it was.

// What kept a file from being read or written.
enum class FileProblem {
    None,
    Missing,        // no such file (to be read)
    NotAFile,       // a folder, a FIFO, a device, ...
    TooLarge,       // more than any list of the program holds
    Unreadable,     // denied, or an error while reading
    ReadOnly,       // the file may not be written, or has no write permission at all
    FolderReadOnly, // no new file can be made beside it
    WriteFailed,    // the disk refused (full, a quota, an I/O error)
};

// The reason in words, as a message to the user ends a sentence with it ("it is read-only").
QString DescribeProblem(FileProblem problem);

// No list of the program comes near this; a longer file is not one of its files.
constexpr qint64 kMaxTextFileBytes = 16 * 1024 * 1024;

// The lines of a file's content; a line ends at CR LF, at a CR alone or at a LF alone (files
// edited on Linux).
QStringList SplitTextLines(QByteArrayView content);

struct TextFile {
    QStringList lines;
    FileProblem problem = FileProblem::None;
};

// The lines of the file. Only a regular file is read (a FIFO or a device is never waited for),
// up to kMaxTextFileBytes; otherwise no lines and the problem.
TextFile ReadTextFile(const QString &path);

// True when the text can be one line of such a file: it holds no CR and no LF. (A program
// whose file name holds a line break cannot be hidden or made a favorite.)
bool FitsOnOneLine(const QString &text);

// Writes the lines to a new file beside the file the path leads to (through symbolic links)
// and renames it over that file, with the old file's permissions: a link stays a link, and a
// write that fails or is cut short leaves the previous file whole. A file without any write
// permission, a folder that cannot be written and a path that leads to something other than a
// regular file are left alone.
FileProblem WriteTextLines(const QString &path, const QStringList &lines);

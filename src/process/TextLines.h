#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's own text files ("Hidden.txt", "MyFav.Affinity"): UTF-8 without a byte-order
// mark, a CR LF after every line. Bytes that are not UTF-8 are kept (see LosslessText.h), so
// a line read is written back as it was.

// The lines of a file's content; a line ends at CR LF, at a CR alone or at a LF alone (files
// edited on Linux).
QStringList SplitTextLines(QByteArrayView content);

// The lines of the file. nullopt when the file cannot be opened; a read error keeps the
// lines before it.
std::optional<QStringList> ReadTextLines(const QString &path);

// True when the text can be one line of such a file: it holds no CR and no LF. (A program
// whose file name holds a line break cannot be hidden or made a favorite.)
bool FitsOnOneLine(const QString &text);

// Writes the lines to a new file beside the old one and renames it over the old one, so a
// write that fails or is cut short leaves the previous file whole. False on failure.
bool WriteTextLines(const QString &path, const QStringList &lines);

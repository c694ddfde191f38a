#pragma once

#include "SimpleArray.h"
#include "TextLines.h"

#include <QSet>
#include <QString>

// "Hidden.txt": one hidden process name per line.

// Clears the list, makes it sorted and fills it from the lines: each in proper case, trimmed
// of spaces, empty ones skipped.
void FillHiddenNames(const QStringList &lines, clsSimpleArray &names);

// The same from the file; a file that is missing or cannot be read leaves the list empty (but
// for the lines read before an error), and its problem is returned.
FileProblem LoadHiddenNames(const QString &path, clsSimpleArray &names);

// Writes every name, trimmed, in list order. On a problem the previous file stays as it was.
FileProblem SaveHiddenNames(const QString &path, const clsSimpleArray &names);

// Whether an entry of "Hidden.txt" hides a process of the name: the whole name, without regard
// to case ("gnome-shell" does not hide "sh"). An entry of a longer name's first 34 characters
// hides it too: that is what was stored for such names before.
bool HidesName(const QString &entry, const QString &name);

// The hidden names as a set, for looking up every process of a list in one go.
class HiddenNameSet {
public:
    explicit HiddenNameSet(const clsSimpleArray &names);
    bool Hides(const QString &name) const;

private:
    QSet<QString> m_folded; // case-folded entries
};

// Whether a name can be kept in the file as it is: one line, no spaces at either end (the
// file's lines are read trimmed), not empty.
bool CanBeHidden(const QString &name);

// Removes every entry that hides the name; true when one did.
bool RemoveHidingNames(clsSimpleArray &names, const QString &name);

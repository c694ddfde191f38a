#pragma once

#include "SimpleArray.h"

#include <QString>

// "Hidden.txt": one hidden process name per line.

// Clears the list, makes it sorted and fills it from the lines: each in proper case, trimmed
// of spaces, empty ones skipped.
void FillHiddenNames(const QStringList &lines, clsSimpleArray &names);

// The same from the file; a missing or unreadable file leaves the list empty.
void LoadHiddenNames(const QString &path, clsSimpleArray &names);

// Writes every name, trimmed, in list order. False when the file could not be written (the
// previous file then stays as it was).
bool SaveHiddenNames(const QString &path, const clsSimpleArray &names);

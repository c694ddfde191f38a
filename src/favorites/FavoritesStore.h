#pragma once

#include "process/TextLines.h"

#include <QString>
#include <QStringList>

// A favorite is one line of text, at once its row in the favorites list and its line in
// "MyFav.Affinity": a 34-column name field (the executable's file name in proper case), then
// from column 35 the wanted affinity text.

// The favorite's name: the name field without leading and trailing spaces.
QString FavoriteName(const QString &entry);

// A favorite for a name and an affinity text.
QString FavoriteEntry(const QString &name, const QString &affinity);

// The favorites in a file's lines: each line trimmed of spaces, empty ones skipped; nothing
// else is examined.
QStringList FavoriteEntriesOf(const QStringList &lines);

// The favorites of the file (in `lines`); none when it is missing or cannot be read, with the
// problem.
TextFile LoadFavoriteLines(const QString &path);

// Writes every entry as one line. On a problem the previous file stays whole.
FileProblem SaveFavoriteLines(const QString &path, const QStringList &entries);

// The order of the favorites list: by the whole entry without regard to case (so by name,
// then by affinity), equal entries in their old order. By affinity: grouped by the fifteen
// affinity texts of CPUs 0 to 3 in rising mask order, then the texts of larger sets by their
// lowest CPU, then by mask, each group in that order; entries whose affinity text is no set's
// text (a file edited by hand) follow at the end, so none is lost.
QStringList OrderFavorites(const QStringList &entries, bool byAffinity);

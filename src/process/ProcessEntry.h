#pragma once

#include <QString>

// Columns are characters (code points): a character outside the Basic Multilingual Plane, an
// emoji, takes one column like any other.

// A row of the process list: a 34-column name field (the executable's file name in proper
// case, padded with spaces or cut; "*" in front for a favorite, "<" for a hidden name shown
// by "Show All"), then from column 35 the affinity text.
constexpr int kNameFieldWidth = 34;

// Every letter in lower case except the first letter of each word; a word starts at the
// beginning and after a space, tab, line feed, vertical tab, form feed, carriage return or NUL.
QString ProperCase(const QString &text);

// The number of characters (code points) of the text.
int CharacterCount(const QString &text);

// The first n characters of the text.
QString LeftCharacters(const QString &text, int n);

// The text padded with spaces, or cut, to the 34 columns of the name field.
QString NameField(const QString &name);

// A whole entry: the marks put in front of the padded field (the field cut to 34 columns
// again after each), then the affinity text.
QString ProcessEntry(const QString &nameField, bool favorite, bool hidden, const QString &affinityText);

// A row of the process list as data: the marks stand only where the row shows them, and the
// name is whole, however long.
struct ProcessListing {
    qint32 pid = 0;
    QString name; // the executable's file name in proper case
    bool favorite = false;
    bool hidden = false;
    QString affinity; // the affinity text
    QString text;     // the row as the list shows it
};
ProcessListing MakeListing(qint32 pid, const QString &name, bool favorite, bool hidden, const QString &affinity);

// The order of the list: the whole row without regard to case (marks included), then with
// regard to it, then by process id.
bool ListedBefore(const ProcessListing &a, const ProcessListing &b);

// The text from column 35 on.
QString EntryAffinity(const QString &entry);

// The first 34 columns.
QString EntryNameField(const QString &entry);

// The text up to, not including, its first NUL.
QString CutAtNull(const QString &text);

// Leading and trailing spaces removed (only spaces: other white space is part of a name).
QString TrimSpaces(const QString &text);

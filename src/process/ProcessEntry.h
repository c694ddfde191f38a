#pragma once

#include "ProcessServices.h"

#include <QString>

#include <vector>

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
    QString name = {}; // the executable's file name in proper case
    bool favorite = false;
    bool hidden = false;
    QString affinity = {}; // the affinity text
    QString text = {};     // the row as the list shows it
    quint64 incarnation = 0; // tells the process from an earlier one of the same pid
    QString key = {};    // the name as the name field holds it, trimmed: what a favorite's name is compared with
    QString source = {}; // the file name as the system gave it
    ProcessAffinity cpus = {}; // the affinity the text is made from
};
ProcessListing MakeListing(qint32 pid, const QString &name, bool favorite, bool hidden, const ProcessAffinity &cpus,
                           quint64 incarnation = 0);

// The order of the list: the whole row without regard to case (marks included), then with
// regard to it, then by process id.
bool ListedBefore(const ProcessListing &a, const ProcessListing &b);

// The rows in the list's order after a change: `kept` are rows already in that order, `moved`
// rows new or changed in any order; they are put in their places among the kept ones (the
// cost grows with the moved rows, not with the list).
std::vector<ProcessListing> MergeListings(const std::vector<ProcessListing> &kept, std::vector<ProcessListing> moved);

// The text from column 35 on.
QString EntryAffinity(const QString &entry);

// The first 34 columns.
QString EntryNameField(const QString &entry);

// The text up to, not including, its first NUL.
QString CutAtNull(const QString &text);

// Leading and trailing spaces removed (only spaces: other white space is part of a name).
QString TrimSpaces(const QString &text);

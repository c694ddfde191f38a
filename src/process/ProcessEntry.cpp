/*
 * Builds the rows of the process list and their order. Widths are counted in code points, a valid
 * surrogate pair counting once, through UnitsOf and CharacterCount, so cutting and padding never
 * split a pair. MakeListing pads or cuts the name with NameField, puts the marks in front with
 * ProcessEntry and appends the affinity text; ListedBefore orders rows and MergeListings slots
 * changed rows into an already sorted list.
 */
#include "ProcessEntry.h"

#include "Affinity.h"

#include <algorithm>
#include <iterator>

namespace {
bool StartsWord(QChar previous)
{
    switch (previous.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\0':
        return true;
    default:
        return false;
    }
}
// The UTF-16 units the first n characters take.
qsizetype UnitsOf(const QString &text, int n)
{
    qsizetype at = 0;
    // A high surrogate with no low one after it counts as one character.
    for (int counted = 0; counted < n && at < text.size(); ++counted) {
        const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
        at += pair ? 2 : 1;
    }
    return at;
}
} // namespace

int CharacterCount(const QString &text)
{
    int count = 0;
    for (qsizetype at = 0; at < text.size(); ++at, ++count) {
        if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
            ++at;
    }
    return count;
}

QString LeftCharacters(const QString &text, int n)
{
    return text.left(UnitsOf(text, n));
}

QString ProperCase(const QString &text)
{
    QString result = text.toLower();
    for (qsizetype i = 0; i < result.size(); ++i) {
        // The previous unit tested is already lower-cased, but only whitespace and NUL start a
        // word, so "GNOME-SHELL" gives "Gnome-shell".
        if (i == 0 || StartsWord(result.at(i - 1)))
            result[i] = result.at(i).toUpper();
    }
    return result;
}

QString NameField(const QString &name)
{
    const QString cut = LeftCharacters(name, kNameFieldWidth);
    // "bash" gives 4 characters and 30 spaces; a name of 34 or more characters is cut to 34 with
    // no padding.
    return cut + QString(kNameFieldWidth - CharacterCount(cut), u' ');
}

QString ProcessEntry(const QString &nameField, bool favorite, bool hidden, const QString &affinityText)
{
    QString field = nameField;
    if (favorite)
        field = LeftCharacters(u'*' + field, kNameFieldWidth);
    if (hidden)
        field = LeftCharacters(u'<' + field, kNameFieldWidth);
    return field + affinityText;
}

ProcessListing MakeListing(qint32 pid, const QString &name, bool favorite, bool hidden, const ProcessAffinity &cpus,
                           quint64 incarnation)
{
    const QString field = NameField(name);
    const QString affinity = AffinityTextOf(cpus);
    return {pid, name, favorite, hidden, affinity, ProcessEntry(field, favorite, hidden, affinity), incarnation,
            TrimSpaces(field), {}, cpus};
}

bool ListedBefore(const ProcessListing &a, const ProcessListing &b)
{
    // Comparing without case first keeps "Bash" and "bash" together; the pid breaks ties so the
    // order is total.
    if (const int byCase = QString::compare(a.text, b.text, Qt::CaseInsensitive))
        return byCase < 0;
    if (const int exact = QString::compare(a.text, b.text, Qt::CaseSensitive))
        return exact < 0;
    return a.pid < b.pid;
}

std::vector<ProcessListing> MergeListings(const std::vector<ProcessListing> &kept, std::vector<ProcessListing> moved)
{
    std::sort(moved.begin(), moved.end(), [](const ProcessListing &a, const ProcessListing &b) {
        return ListedBefore(a, b);
    });
    std::vector<ProcessListing> merged;
    merged.reserve(kept.size() + moved.size());
    // kept must already be in ListedBefore order; on equal rows std::merge puts the kept one
    // first.
    std::merge(kept.begin(), kept.end(), moved.begin(), moved.end(), std::back_inserter(merged),
               [](const ProcessListing &a, const ProcessListing &b) { return ListedBefore(a, b); });
    return merged;
}

QString EntryAffinity(const QString &entry)
{
    // Counts characters, not UTF-16 units, so a name field holding an emoji still ends at its 34th
    // character.
    return entry.mid(UnitsOf(entry, kNameFieldWidth));
}

QString EntryNameField(const QString &entry)
{
    return LeftCharacters(entry, kNameFieldWidth);
}

QString CutAtNull(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QString TrimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

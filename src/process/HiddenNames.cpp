/*
 * Keeps the list of hidden process names: it loads and saves the list as text lines and decides
 * whether an entry hides a name. An entry hides a name when it equals the whole name, ignoring
 * case, or equals the trimmed NameField cut of a name longer than that field. HidesName compares
 * one entry at a time, while HiddenNameSet case-folds every entry once for repeated lookups.
 * RemoveHidingNames tests each entry with HidesName.
 */
#include "HiddenNames.h"

#include "ProcessEntry.h"
#include "TextLines.h"

void FillHiddenNames(const QStringList &lines, clsSimpleArray &names)
{
    names.Clear();
    names.SetSorted(true);
    for (const QString &line : lines) {
        // ProperCase is applied before trimming, and a line left empty after trimming is skipped.
        const QString name = TrimSpaces(ProperCase(line));
        if (!name.isEmpty())
            names.AddItem(name);
    }
}

FileProblem LoadHiddenNames(const QString &path, clsSimpleArray &names)
{
    const TextFile file = ReadTextFile(path);
    FillHiddenNames(file.lines, names);
    return file.problem;
}

FileProblem SaveHiddenNames(const QString &path, const clsSimpleArray &names)
{
    QStringList lines;
    for (int i = 0; i < names.ListCount(); ++i)
        lines.append(TrimSpaces(names.List(i)));
    return WriteTextLines(path, lines);
}

namespace {
// The name as an entry of the old, cut form would hold it; empty for a name that fits.
QString CutForm(const QString &name)
{
    const QString field = NameField(name);
    // A field shorter than the name means NameField cut it. A name that fits gives an empty
    // result, which makes callers skip the second comparison.
    return field.size() < name.size() ? TrimSpaces(field) : QString();
}
} // namespace

bool HidesName(const QString &entry, const QString &name)
{
    if (entry.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    const QString cut = CutForm(name);
    return !cut.isEmpty() && entry.compare(cut, Qt::CaseInsensitive) == 0;
}

HiddenNameSet::HiddenNameSet(const clsSimpleArray &names)
{
    for (int i = 0; i < names.ListCount(); ++i)
        m_folded.insert(names.List(i).toCaseFolded());
}

bool HiddenNameSet::Hides(const QString &name) const
{
    // An empty set answers at once, without case-folding the name.
    if (m_folded.isEmpty())
        return false;
    if (m_folded.contains(name.toCaseFolded()))
        return true;
    const QString cut = CutForm(name);
    return !cut.isEmpty() && m_folded.contains(cut.toCaseFolded());
}

bool CanBeHidden(const QString &name)
{
    return !name.isEmpty() && FitsOnOneLine(name) && TrimSpaces(name) == name;
}

bool RemoveHidingNames(clsSimpleArray &names, const QString &name)
{
    bool removed = false;
    // Walking down means removing entry i leaves every lower index where it was.
    for (int i = names.ListCount() - 1; i >= 0; --i) {
        if (HidesName(names.List(i), name)) {
            names.RemoveItem(i);
            removed = true;
        }
    }
    return removed;
}

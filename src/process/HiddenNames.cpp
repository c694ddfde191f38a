#include "HiddenNames.h"

#include "ProcessEntry.h"
#include "TextLines.h"

void FillHiddenNames(const QStringList &lines, clsSimpleArray &names)
{
    names.Clear();
    names.SetSorted(true);
    for (const QString &line : lines) {
        const QString name = TrimSpaces(ProperCase(line));
        if (!name.isEmpty())
            names.AddItem(name);
    }
}

void LoadHiddenNames(const QString &path, clsSimpleArray &names)
{
    FillHiddenNames(ReadTextLines(path).value_or(QStringList()), names);
}

bool SaveHiddenNames(const QString &path, const clsSimpleArray &names)
{
    QStringList lines;
    for (int i = 0; i < names.ListCount(); ++i)
        lines.append(TrimSpaces(names.List(i)));
    return WriteTextLines(path, lines);
}

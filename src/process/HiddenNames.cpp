#include "HiddenNames.h"

#include "ProcessEntry.h"
#include "TextLines.h"

void LoadHiddenNames(const QString &path, clsSimpleArray &names)
{
    names.Clear();
    names.SetSorted(true);
    const std::optional<QStringList> lines = ReadTextLines(path);
    if (!lines)
        return;
    for (const QString &line : *lines) {
        const QString name = TrimSpaces(ProperCase(line));
        if (!name.isEmpty())
            names.AddItem(name);
    }
}

bool SaveHiddenNames(const QString &path, const clsSimpleArray &names)
{
    QStringList lines;
    for (int i = 0; i < names.ListCount(); ++i)
        lines.append(TrimSpaces(names.List(i)));
    return WriteTextLines(path, lines);
}

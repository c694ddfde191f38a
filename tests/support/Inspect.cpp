/*
 * Reads back what list widgets show and builds or walks files, so tests can compare plain string
 * lists. Rows are read in widget order, and pid lookups use each item's data under kPidRole.
 */
#include "Inspect.h"

#include "window/ProcessPane.h"

#include <QDir>
#include <QDirIterator>

QStringList Rows(const QListWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

QStringList SelectedRows(const QListWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows << list->item(i)->text();
    return rows;
}

int RowOfPid(const QListWidget *list, qint32 pid)
{
    // Role data is compared as an int and the first match wins; an item with no pid data reads as
    // 0.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(kPidRole).toInt() == pid)
            return i;
    return -1;
}

QString RowTextOfPid(const QListWidget *list, qint32 pid)
{
    const int row = RowOfPid(list, pid);
    return row < 0 ? QString() : list->item(row)->text();
}

QByteArray CrLfFile(const QStringList &lines)
{
    QByteArray content;
    for (const QString &line : lines)
        content += line.toUtf8() + "\r\n";
    return content;
}

QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    // Only files are listed, hidden ones included; subfolders are walked but not named, and "."
    // and ".." are skipped.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // Sorting makes the result independent of the order the directory hands out entries.
    files.sort();
    return files;
}

#pragma once

#include <QByteArray>
#include <QListWidget>
#include <QStringList>

// What the tests look at: list rows and files.

QStringList Rows(const QListWidget *list);
QStringList SelectedRows(const QListWidget *list);
// The row holding the process, -1 when none does.
int RowOfPid(const QListWidget *list, qint32 pid);
// The text of the row holding the process, empty when none does.
QString RowTextOfPid(const QListWidget *list, qint32 pid);

// The content of a file holding the lines, each ended by CR LF.
QByteArray CrLfFile(const QStringList &lines);

// Every file below the folder, hidden ones too, as sorted paths relative to it.
QStringList FilesBelow(const QString &folder);

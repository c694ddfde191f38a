#pragma once

#include <QString>

class QListWidget;

// Index of the first row that begins with the text, compared without regard to case; -1
// when none does.
int FindListEntry(const QListWidget *list, const QString &text);

// The process id kept with a process list row.
constexpr int kPidRole = 0x0100; // Qt::UserRole

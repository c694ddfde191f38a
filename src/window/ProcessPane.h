#pragma once

#include "process/ProcessEntry.h"

#include <QString>

#include <vector>

class QListWidget;

// Index of the first row that begins with the text, compared without regard to case; -1
// when none does.
int FindListEntry(const QListWidget *list, const QString &text);

// The process id kept with a process list row.
constexpr int kPidRole = 0x0100; // Qt::UserRole

// Brings the list's rows to the new ones, given in the list's order. A row whose process and
// text stayed the same is left as it is, so only ended, started and changed processes touch
// the list: a pointer over a row stays over that row.
void SyncProcessRows(QListWidget *list, const std::vector<ProcessListing> &rows);

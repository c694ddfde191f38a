#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// Helpers for benchmarks that compare two things measured side by side in one run.

// Median wall time of one call, in microseconds, over the given rounds.
double MedianMicros(const std::function<void()> &work, int rounds);

// Runs both in alternation (a, b, a, b, ...) so that both see the same machine load, and
// returns the two medians in microseconds.
std::pair<double, double> MedianMicrosSideBySide(const std::function<void()> &a,
                                                 const std::function<void()> &b, int rounds);

// Runs a command to its end with its output thrown away (fork, exec, wait).
void RunCommand(const QStringList &command);

// One line of a benchmark's report.
void Report(const char *what, double value, const char *unit);

#pragma once

#include "ProcessServices.h"

#include <functional>
#include <optional>
#include <vector>

// Linux affinity belongs to threads. To give a whole process a mask, every thread gets it,
// and the thread list is read again until a pass meets no thread it has not seen: threads
// started meanwhile are caught. A thread that ended meanwhile is no failure.
//
// listThreads: the thread ids of the process now, nullopt when the process is gone.
// setThread: sets the mask on one thread, returns 0 or the errno.
ThreadSetReport SetOnEveryThread(const std::function<std::optional<std::vector<int>>()> &listThreads,
                                 const std::function<int(int)> &setThread);

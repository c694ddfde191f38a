#pragma once

#include "ProcessServices.h"

#include <functional>
#include <optional>
#include <vector>

// Linux affinity belongs to threads. To give a whole process a mask, every thread gets it; a
// thread being created while that happens copies its parent's old mask before it shows in
// the thread list. So the list is read again and again: a thread not met before is set, a
// thread met before is read back and set again when it holds another mask, until a pass
// meets no new thread and no wrong one. A thread that ended meanwhile is no failure.
struct ThreadAccess {
    // The thread ids of the process now; nullopt when the process is gone.
    std::function<std::optional<std::vector<int>>()> listThreads;
    // Sets the mask on one thread; 0 or the errno.
    std::function<int(int)> setThread;
    // The mask one thread holds now; nullopt when it is gone.
    std::function<std::optional<CpuMask>(int)> readThread;
};

ThreadSetReport SetOnEveryThread(const ThreadAccess &threads);

#pragma once

// Lets the program set and read other users' processes when it was started with the rights
// for that: raises CAP_SYS_NICE and CAP_SYS_PTRACE from the permitted into the effective set.
// Without them in the permitted set nothing changes; failures are ignored.
void EnableProcessPrivileges();

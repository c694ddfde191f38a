/*
 * Moves CAP_SYS_NICE and CAP_SYS_PTRACE, only those already permitted, into the effective set: the
 * set is read, edited, written back and freed.
 */
#include "Privilege.h"

#include <sys/capability.h>

#include <initializer_list>

void EnableProcessPrivileges()
{
    cap_t caps = cap_get_proc();
    if (!caps)
        return;
    cap_value_t wanted[2];
    int count = 0;
    for (const cap_value_t cap : {CAP_SYS_NICE, CAP_SYS_PTRACE}) {
        cap_flag_value_t permitted = CAP_CLEAR;
        if (cap_get_flag(caps, cap, CAP_PERMITTED, &permitted) == 0 && permitted == CAP_SET)
            wanted[count++] = cap;
    }
    if (count > 0 && cap_set_flag(caps, CAP_EFFECTIVE, count, wanted, CAP_SET) == 0)
        cap_set_proc(caps);
    cap_free(caps);
}

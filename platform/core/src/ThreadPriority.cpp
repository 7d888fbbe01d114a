/*
 * Sets the calling thread's priority through its scheduling policy and its nice value. Both calls
 * are made even when the first fails, so a false result can still leave one of them changed.
 */
#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {
namespace {

// A lower nice value means a larger share of processor time; going lower usually needs privilege.
int niceValue(ThreadPriority priority) {
    switch (priority) {
    case ThreadPriority::Idle: return 19;
    case ThreadPriority::Lowest: return 10;
    case ThreadPriority::BelowNormal: return 5;
    case ThreadPriority::Normal: return 0;
    case ThreadPriority::AboveNormal: return -5;
    case ThreadPriority::Highest: return -10;
    case ThreadPriority::TimeCritical: return -15;
    }
    return 0;
}

} // namespace

bool setCurrentThreadPriority(ThreadPriority priority) {
    // Stays zero: Linux accepts only priority 0 for these two policies.
    sched_param parameters{};
    const int policy = priority == ThreadPriority::Idle ? SCHED_IDLE : SCHED_OTHER;
    const bool policySet = pthread_setschedparam(pthread_self(), policy, &parameters) == 0;
    // On Linux a nice value set for a thread id applies to that thread alone.
    const bool niceSet = setpriority(PRIO_PROCESS, id_t(gettid()), niceValue(priority)) == 0;
    return policySet && niceSet;
}

} // namespace platform

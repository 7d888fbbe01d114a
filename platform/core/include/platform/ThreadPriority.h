#pragma once
// Best-effort stand-in for SetThreadPriority: nice values for the calling thread, SCHED_IDLE
// for Idle, never a real-time policy. Raising needs a privilege most users lack; a refusal
// is ignored and the thread runs on as it was.
namespace platform {

enum class ThreadPriority { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };

// True when the system took the change.
bool setCurrentThreadPriority(ThreadPriority priority);

} // namespace platform

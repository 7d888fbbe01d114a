#pragma once
// Moves the calling process into a network namespace of its own, where a test may bring up
// interfaces, add routes and bind the real ports without touching the machine's network. A
// process that may administer the network gets a plain one; an ordinary user gets one owned by
// a new user namespace in which the user is root, where the system allows unprivileged user
// namespaces (Debian does), so `ip` works inside it too. Call it in a forked child: a user
// namespace is refused to a process with more than one thread.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <string>

namespace testsupport {

inline bool writeProcFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

// False when neither kind of namespace can be made here.
inline bool enterNetworkNamespace() {
    if (::unshare(CLONE_NEWNET) == 0) return true;
    const std::string uid = std::to_string(::geteuid());
    const std::string gid = std::to_string(::getegid());
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 &&
           writeProcFile("/proc/self/setgroups", "deny") &&
           writeProcFile("/proc/self/uid_map", "0 " + uid + " 1") &&
           writeProcFile("/proc/self/gid_map", "0 " + gid + " 1");
}

} // namespace testsupport

#pragma once
// How a File is opened: the CreateFile access, creation disposition and share mode.
namespace platform {

enum class FileAccess { Read, Write, ReadWrite };

enum class FileCreation {
    OpenExisting, // the file must exist
    CreateAlways, // created or emptied, but only once it is locked
    CreateNew,    // fails when the file exists
};

// Share mode stand-in, taken with flock on the open file description, so a second open in the
// same process conflicts too.
enum class FileShare {
    None, // share mode 0: exclusive (LOCK_EX)
    Read, // other readers allowed (LOCK_SH)
    All,  // no lock at all
};

struct FileOpenOptions {
    FileAccess access = FileAccess::Read;
    FileCreation creation = FileCreation::OpenExisting;
    FileShare share = FileShare::None;
    // Permission bits of a new file (before the umask); 0600 for files that hold passwords.
    unsigned createMode = 0666;
};

} // namespace platform

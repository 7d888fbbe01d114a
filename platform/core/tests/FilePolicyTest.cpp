// The one open/save policy, as a table: each kind of file a user may point a program at, opened
// for reading, saved whole (ReplaceFileSafely) and saved streamed (File::beginSave/commitSave).
//
// Rows that need root (another owner, a full tmpfs, a folder only root may write) are a case of
// their own, run only as root; elsewhere it is skipped, and under CI=true, where the tests run
// as root, it fails.
// Rows marked "as nobody" are set up by root and saved by a forked child that became
// nobody:nogroup, since root passes every permission check.
#include "platform/File.h"
#include "platform/MemoryFileSystem.h"
#include "platform/ReadWholeFile.h"
#include "platform/ReplaceFileSafely.h"

#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

bool runningOnCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

struct stat statOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) info.st_ino = 0;
    return info;
}

bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::vector<std::string> entries(const std::string& root) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        names.push_back(entry.path().lexically_relative(root).string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (platform::ReadWholeFile(path, 1 << 24, bytes) != 0) return "<unreadable>";
    return std::string(bytes.begin(), bytes.end());
}

enum class Method { Whole, Streamed };

const char* nameOf(Method method) { return method == Method::Whole ? "whole" : "streamed"; }

// One save by either method; error gets the text the user would be shown.
bool save(Method method, const std::string& path, const std::string& bytes, std::string& error) {
    if (method == Method::Whole)
        return platform::ReplaceFileSafely(path, bytes, platform::kPrivateFileMode, &error);
    platform::File file;
    if (!file.beginSave(path, platform::kPrivateFileMode)) {
        error = file.lastErrorText();
        return false;
    }
    // In pieces, as an export or an AVI part arrives.
    constexpr size_t kPiece = 4096;
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        const uint32_t count = uint32_t(std::min(kPiece, bytes.size() - at));
        if (!file.write(bytes.data() + at, count, nullptr)) {
            error = file.lastErrorText();
            file.close();
            return false;
        }
    }
    if (file.commitSave()) return true;
    error = file.lastErrorText();
    return false;
}

// ---- the folder of one row -------------------------------------------------------------------

struct Case {
    TempDir dir;
    std::string root; // where the row's files are: dir, or a tmpfs mounted on it
    bool mounted = false;
    std::string saved;  // the path handed to the save
    std::string target; // the file that must hold the bytes (the end of the links)

    Case() : root(dir.path()) {}
    ~Case() {
        if (mounted) ::umount2(root.c_str(), MNT_DETACH);
        // Folders a row made unwritable, so the TempDir can go.
        std::error_code ignored;
        for (auto entry = fs::recursive_directory_iterator(dir.path(), ignored);
             entry != fs::recursive_directory_iterator(); entry.increment(ignored))
            if (entry->is_directory(ignored) && !entry->is_symlink(ignored))
                fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add,
                                ignored);
    }
    std::string file(const std::string& name) const { return root + "/" + name; }
    void write(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
        const std::string path = file(name);
        fs::create_directories(fs::path(path).parent_path());
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return;
        (void)!::write(fd, bytes.data(), bytes.size());
        ::fchmod(fd, mode);
        ::close(fd);
    }
    // A small tmpfs on the row's folder, filled to the last page but what `keep` holds.
    bool mountFullDisk(const std::string& keep, const std::string& keepBytes) {
        if (::mount("tmpfs", root.c_str(), "tmpfs", 0, "size=200k") != 0) return false;
        mounted = true;
        write(keep, keepBytes);
        const int fd = ::open(file("filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::string page(4096, 'f');
        while (::write(fd, page.data(), page.size()) > 0) {}
        while (::write(fd, page.data(), 1) > 0) {}
        ::close(fd);
        return true;
    }
};

enum class Outcome {
    Renamed, // saved through the temporary file: a new inode holds the bytes
    InPlace, // saved into the same inode
    Created, // a new file
    Refused, // not saved; the old file (if any) as it was
};

enum class Need { Nothing, Root };

struct Row {
    const char* name;
    Need need;
    bool asNobody;                    // the save runs as nobody:nogroup
    std::function<bool(Case&)> setUp; // false: the row cannot be set up here
    Outcome outcome;
    std::function<std::string(Case&, const struct stat& before)> check; // extra checks
    int openError = 0; // what opening it for reading gives
};

const std::string kOld = "the old contents of the file\n";
const std::string kNew(64 * 1024, 'n'); // bigger than what a full disk has left

std::string expect(bool ok, const std::string& what) { return ok ? "" : what + "; "; }

const Row kRows[] = {
    {"regular file", Need::Nothing, false,
     [](Case& c) {
         c.write("list.fwp", kOld, 0640);
         c.saved = c.target = c.file("list.fwp");
         return true;
     },
     Outcome::Renamed,
     [](Case& c, const struct stat&) {
         return expect((statOf(c.target).st_mode & 07777) == 0640, "mode kept");
     }},

    {"mode 444", Need::Nothing, false,
     [](Case& c) {
         c.write("list.fwp", kOld, 0444);
         c.saved = c.target = c.file("list.fwp");
         return true;
     },
     Outcome::Refused,
     [](Case& c, const struct stat&) {
         return expect((statOf(c.target).st_mode & 07777) == 0444, "mode kept");
     }},

    {"folder not writable, file writable", Need::Nothing, true,
     [](Case& c) {
         c.write("locked/list.fwp", kOld, 0664);
         c.saved = c.target = c.file("locked/list.fwp");
         if (::geteuid() == 0) {
             ::chown(c.file("locked").c_str(), kNobody, kNoGroup);
             ::chown(c.target.c_str(), kNobody, kNoGroup);
         }
         return ::chmod(c.file("locked").c_str(), 0555) == 0;
     },
     Outcome::InPlace,
     [](Case& c, const struct stat&) {
         return expect((statOf(c.target).st_mode & 07777) == 0664, "mode kept") +
                expect(entries(c.file("locked")) == std::vector<std::string>{"list.fwp"},
                       "nothing left beside it");
     }},

    {"two hard links", Need::Nothing, false,
     [](Case& c) {
         c.write("list.fwp", kOld, 0640);
         c.saved = c.target = c.file("list.fwp");
         return ::link(c.target.c_str(), c.file("second.fwp").c_str()) == 0;
     },
     Outcome::InPlace,
     [](Case& c, const struct stat&) {
         return expect(statOf(c.target).st_nlink == 2, "still two links") +
                expect(readFile(c.file("second.fwp")) == kNew,
                       "the other link shows the new bytes");
     }},

    {"other owner, saved by root", Need::Root, false,
     [](Case& c) {
         c.write("list.fwp", kOld, 0664);
         c.saved = c.target = c.file("list.fwp");
         return ::chown(c.target.c_str(), kNobody, kNoGroup) == 0;
     },
     Outcome::Renamed,
     [](Case& c, const struct stat&) {
         const struct stat after = statOf(c.target);
         return expect(after.st_uid == kNobody && after.st_gid == kNoGroup,
                       "owner and group kept") +
                expect((after.st_mode & 07777) == 0664, "mode kept");
     }},

    {"other owner, saved by a user who may write it", Need::Root, true,
     [](Case& c) {
         c.write("shared/list.fwp", kOld, 0666);
         c.saved = c.target = c.file("shared/list.fwp");
         // The folder is the user's: a rename would work, but the file would become theirs.
         return ::chown(c.file("shared").c_str(), kNobody, kNoGroup) == 0;
     },
     Outcome::InPlace,
     [](Case& c, const struct stat&) {
         const struct stat after = statOf(c.target);
         return expect(after.st_uid == 0 && after.st_gid == 0, "owner and group kept") +
                expect((after.st_mode & 07777) == 0666, "mode kept");
     }},

    {"symlink chain", Need::Nothing, false,
     [](Case& c) {
         c.write("real/list.fwp", kOld, 0604);
         c.target = c.file("real/list.fwp");
         fs::create_directories(c.file("other"));
         c.saved = c.file("other/list.fwp");
         return ::symlink(c.target.c_str(), c.file("middle.fwp").c_str()) == 0 && // absolute
                ::symlink("../middle.fwp", c.saved.c_str()) == 0;                 // relative
     },
     Outcome::Renamed,
     [](Case& c, const struct stat&) {
         return expect(isLink(c.saved) && isLink(c.file("middle.fwp")), "the links stay links") +
                expect((statOf(c.target).st_mode & 07777) == 0604, "mode kept");
     }},

    {"FIFO", Need::Nothing, false,
     [](Case& c) {
         c.saved = c.target = c.file("pipe.fwp");
         return ::mkfifo(c.target.c_str(), 0644) == 0;
     },
     Outcome::Refused, nullptr, EINVAL},

    {"folder", Need::Nothing, false,
     [](Case& c) {
         c.write("folder.fwp/inside", kOld);
         c.saved = c.target = c.file("folder.fwp");
         return true;
     },
     Outcome::Refused,
     [](Case& c, const struct stat&) {
         return expect(readFile(c.file("folder.fwp/inside")) == kOld, "inside kept");
     },
     EISDIR},

    {"new file", Need::Nothing, false,
     [](Case& c) {
         c.saved = c.target = c.file("new.fwp");
         return true;
     },
     Outcome::Created,
     [](Case& c, const struct stat&) {
         return expect((statOf(c.target).st_mode & 07777) == platform::kPrivateFileMode,
                       "the mode asked for");
     },
     ENOENT},

    {"full disk", Need::Root, false,
     [](Case& c) {
         c.saved = c.target = c.file("SHOT.JPG");
         return c.mountFullDisk("SHOT.JPG", kOld);
     },
     Outcome::Refused, nullptr},

    {"full disk, two hard links", Need::Root, false,
     [](Case& c) {
         c.saved = c.target = c.file("out.dvr");
         return c.mountFullDisk("out.dvr", kOld) &&
                ::link(c.target.c_str(), c.file("copy.dvr").c_str()) == 0;
     },
     Outcome::Refused,
     [](Case& c, const struct stat&) {
         return expect(readFile(c.file("copy.dvr")) == kOld, "the other link kept");
     }},

    {"full disk, new file", Need::Root, false,
     [](Case& c) {
         c.saved = c.target = c.file("chl01.avi");
         return c.mountFullDisk("other", "x");
     },
     Outcome::Refused, nullptr, ENOENT},
};

// The row's save and every check; the failures, or "" when it behaved.
std::string runSave(const Row& row, Case& c, Method method) {
    const struct stat before = statOf(c.target);
    const bool existed = before.st_ino != 0 && S_ISREG(before.st_mode);
    const std::vector<std::string> entriesBefore = entries(c.root);
    std::string error;
    const bool saved = save(method, c.saved, kNew, error);
    std::string failures;
    const struct stat after = statOf(c.target);
    switch (row.outcome) {
    case Outcome::Renamed:
    case Outcome::InPlace:
    case Outcome::Created:
        failures += expect(saved, "saved (" + error + ")");
        failures += expect(readFile(c.target) == kNew, "the new bytes in the target");
        if (row.outcome == Outcome::InPlace)
            failures += expect(after.st_ino == before.st_ino, "the same file");
        if (row.outcome == Outcome::Renamed)
            failures += expect(after.st_ino != before.st_ino, "a renamed file");
        if (row.outcome == Outcome::Created) {
            std::vector<std::string> expected = entriesBefore;
            expected.push_back(fs::path(c.target).lexically_relative(c.root).string());
            std::sort(expected.begin(), expected.end());
            failures += expect(entries(c.root) == expected, "only the new file added");
        } else {
            failures += expect(entries(c.root) == entriesBefore, "no temporary file left");
        }
        break;
    case Outcome::Refused:
        failures += expect(!saved, "refused");
        failures += expect(error.find(fs::path(c.target).filename().string()) != std::string::npos,
                           "the message names the file (" + error + ")");
        if (existed) {
            failures += expect(readFile(c.target) == kOld, "the old bytes kept");
            failures += expect(after.st_ino == before.st_ino, "the same file");
            failures += expect(error.find("left as it was") != std::string::npos,
                               "the message says it was kept");
        }
        failures += expect(entries(c.root) == entriesBefore, "nothing added or left behind");
        break;
    }
    if (row.check) failures += row.check(c, before);
    return failures;
}

// Opening the row's file for reading: the error it gives, without ever blocking.
std::string runOpen(const Row& row, Case& c) {
    auto opened = std::async(std::launch::async, [&] {
        platform::File file;
        return file.open(c.saved, {platform::FileAccess::Read, platform::FileCreation::OpenExisting,
                                   platform::FileShare::Read})
                   ? 0
                   : file.lastError();
    });
    if (opened.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
        // Release the open that hangs, so the test can report it and end.
        const int writer = ::open(c.saved.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
        opened.wait();
        return "opening blocked; ";
    }
    const int error = opened.get();
    std::string failures =
        expect(error == row.openError,
               "opening gives " + std::to_string(row.openError) + ", not " + std::to_string(error));
    std::vector<uint8_t> bytes;
    std::string text;
    const int whole = platform::ReadWholeFile(c.saved, 1 << 20, bytes, &text);
    failures += expect(whole == row.openError, "reading whole gives the same");
    if (whole != 0)
        failures += expect(text.find(fs::path(c.saved).filename().string()) != std::string::npos,
                           "the reading message names the file");
    return failures;
}

// Runs body as nobody:nogroup in a forked child; its failures come back through a pipe.
std::string asNobody(Case& c, const std::function<std::string()>& body) {
    ::chown(c.root.c_str(), kNobody, kNoGroup);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe; ";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string failures;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
            failures = "cannot become nobody; ";
        else
            failures = body();
        (void)!::write(pipeFds[1], failures.data(), failures.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string failures;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        failures.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failures += "the child failed; ";
    return failures;
}

// The rows of one need: each opened, saved both ways, and checked.
void runRows(Need need) {
    const bool root = ::geteuid() == 0;
    for (const Row& row : kRows) {
        if (row.need != need) continue;
        for (Method method : {Method::Whole, Method::Streamed}) {
            Case c;
            if (!row.setUp(c)) {
                ADD_FAILURE() << row.name << ": cannot be set up: " << std::strerror(errno);
                continue;
            }
            const std::string opened = runOpen(row, c);
            EXPECT_EQ(opened, "") << row.name;
            const std::string failures = row.asNobody && root
                                             ? asNobody(c, [&] { return runSave(row, c, method); })
                                             : runSave(row, c, method);
            EXPECT_EQ(failures, "") << row.name << " (" << nameOf(method) << ")";
        }
    }
}

} // namespace

TEST(FilePolicy, Table) { runRows(Need::Nothing); }

// Another owner's file and a full disk: only root can give a file away or mount the full tmpfs.
TEST(FilePolicy, RowsThatNeedRoot) {
    if (::geteuid() != 0) {
        if (runningOnCi()) FAIL() << "these rows need root, which CI runs the tests as";
        GTEST_SKIP() << "needs root: the other-owner rows give a file away (chown) and the "
                        "full-disk rows mount a full tmpfs";
    }
    runRows(Need::Root);
}

// A reader that holds the file open while it is saved keeps reading the old bytes whole, and
// readers that open it meanwhile see the old or the new bytes whole, never a mixture: through
// the rename, and in place (where the share lock keeps them apart).
TEST(FilePolicy, ReadersSeeWholeOldOrWholeNewBytes) {
    const std::string first(96 * 1024, 'a');
    const std::string second(64 * 1024, 'b');
    for (const bool inPlace : {false, true}) {
        TempDir dir;
        const std::string path = dir.file("config.ini");
        dir.write("config.ini", first);
        if (inPlace) {
            ASSERT_EQ(::link(path.c_str(), dir.file("link.ini").c_str()), 0);
        }

        platform::File holder;
        ASSERT_TRUE(
            holder.open(path, {platform::FileAccess::Read, platform::FileCreation::OpenExisting,
                               platform::FileShare::Read}));
        std::string error;
        const bool saved =
            platform::ReplaceFileSafely(path, second, platform::kNewFileMode, &error);
        // In place, the holder's share lock refuses the save; through the rename it goes ahead.
        EXPECT_EQ(saved, !inPlace) << error;
        std::string held(first.size() + 1, '\0');
        uint32_t done = 0;
        ASSERT_TRUE(holder.read(held.data(), uint32_t(held.size()), &done));
        held.resize(done);
        EXPECT_EQ(held, first) << "the holder reads the old bytes whole (in place: " << inPlace
                               << ")";
        holder.close();

        std::atomic<bool> stop{false};
        std::atomic<int> mixed{0}, reads{0};
        std::thread reader([&] {
            while (!stop) {
                std::vector<uint8_t> bytes;
                if (platform::ReadWholeFile(path, 1 << 20, bytes) != 0) continue;
                const std::string text(bytes.begin(), bytes.end());
                if (text != first && text != second) ++mixed;
                ++reads;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        for (int i = 0; i < 200; ++i)
            EXPECT_TRUE(platform::ReplaceFileSafely(path, i % 2 ? first : second,
                                                    platform::kNewFileMode, &error))
                << error;
        while (reads < 50) std::this_thread::yield();
        stop = true;
        reader.join();
        EXPECT_EQ(mixed, 0) << "in place: " << inPlace;
    }
}

// Streamed saves on the in-memory file system, where a full disk needs no root: the old file
// stays, the temporary file goes, and a completed save replaces the file whole.
TEST(FilePolicy, StreamedSaveOnAFullMemoryDisk) {
    platform::MemoryFileSystem files;
    files.setContents("out.dvr", std::vector<uint8_t>(kOld.begin(), kOld.end()));
    platform::MemoryFileFaults faults;
    faults.capacity = kOld.size() + 1000;
    files.setFaults(faults);

    platform::File file(files);
    ASSERT_TRUE(file.beginSave("out.dvr", platform::kNewFileMode));
    EXPECT_FALSE(file.write(kNew.data(), uint32_t(kNew.size()), nullptr));
    EXPECT_EQ(file.lastError(), ENOSPC);
    EXPECT_NE(file.lastErrorText().find("left as it was"), std::string::npos)
        << file.lastErrorText();
    file.close();
    EXPECT_EQ(files.contents("out.dvr"), std::vector<uint8_t>(kOld.begin(), kOld.end()));
    EXPECT_EQ(files.paths(), std::vector<std::string>{"out.dvr"});

    files.setFaults({});
    ASSERT_TRUE(file.beginSave("out.dvr", platform::kNewFileMode));
    ASSERT_TRUE(file.write(kNew.data(), uint32_t(kNew.size()), nullptr));
    EXPECT_EQ(files.contents("out.dvr"), std::vector<uint8_t>(kOld.begin(), kOld.end()))
        << "not before the commit";
    ASSERT_TRUE(file.commitSave());
    EXPECT_EQ(files.contents("out.dvr"), std::vector<uint8_t>(kNew.begin(), kNew.end()));
    EXPECT_EQ(files.paths(), std::vector<std::string>{"out.dvr"});
}

// A streamed save refuses a file it is told is in use, and one a writer holds locked.
TEST(FilePolicy, StreamedSaveRefusesFilesInUse) {
    TempDir dir;
    dir.write("rec.dvr", kOld);
    const std::string path = dir.file("rec.dvr");
    platform::File reading;
    ASSERT_TRUE(
        reading.open(path, {platform::FileAccess::Read, platform::FileCreation::OpenExisting,
                            platform::FileShare::Read}));
    const platform::FileIdentity inUse = *reading.identity();
    platform::File file;
    EXPECT_FALSE(file.beginSave(path, platform::kNewFileMode, std::span(&inUse, 1)));
    EXPECT_EQ(file.lastError(), EBUSY);

    platform::File writer;
    ASSERT_TRUE(writer.open(dir.file("ring.dbt"),
                            {platform::FileAccess::ReadWrite, platform::FileCreation::CreateAlways,
                             platform::FileShare::None}));
    EXPECT_FALSE(file.beginSave(dir.file("ring.dbt"), platform::kNewFileMode));
    EXPECT_EQ(file.lastError(), EBUSY);
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"rec.dvr", "ring.dbt"}));
    EXPECT_EQ(dir.read("rec.dvr"), kOld);
}

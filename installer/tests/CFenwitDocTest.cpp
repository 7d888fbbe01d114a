/*
 * Tests the device list document: how it keeps devices by MAC text, how it writes them to a file
 * and reads them back, and what remains after a refused or failed operation. The recurring checks
 * are the device count, the modified flag and the bytes on disk. A failed save must leave the flag
 * and the old file alone, while a failed open keeps or empties the list depending on how far it
 * got. The file tests work in temporary folders.
 */
#include "installer/CFenwitDoc.h"

#include "installer/FwpArchive.h"
#include <installertest/TestDevices.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <testsupport/TempDir.h>

using namespace installer;
using namespace installer::test;
namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A document saved empty to list.fwp (those bytes in `before`), then given a device: modified.
class CFenwitDocSaved : public ::testing::Test {
protected:
    // The order matters: the file is saved and read back before the device is added, so a later
    // save that goes through makes the file differ from `before`.
    void SetUp() override {
        ASSERT_TRUE(doc.OnSaveDocument(path, error)) << error;
        before = ReadFile(path);
        doc.AddOrReplace(ExampleDevice(), false);
        doc.SetModifiedFlag();
    }

    TempDir dir;
    const std::string path = dir.file("list.fwp");
    CFenwitDoc doc;
    std::string error;
    std::vector<uint8_t> before;
};

} // namespace

// Each case puts a second device with the same MAC into a new document holding the original. Equal
// values succeed either way; other values are refused unless replace is set, and a refusal keeps
// the stored ones.
TEST(CFenwitDoc, AddOrReplace) {
    const CServerProp original = ExampleDevice();
    CServerProp changed = original;
    changed.SetFieldText(kFieldGateway, "192.168.1.254");
    struct Case {
        const char* name;
        const CServerProp* added;
        bool replace;
        bool result;
        const CServerProp* stored;
    };
    const Case cases[] = {
        {"equal, no replace", &original, false, true, &original},
        {"equal, replace", &original, true, true, &original},
        {"other values, no replace", &changed, false, false, &original},
        {"other values, replace", &changed, true, true, &changed},
    };
    for (const Case& c : cases) {
        CFenwitDoc doc;
        ASSERT_TRUE(doc.AddOrReplace(original, false));
        EXPECT_EQ(doc.AddOrReplace(*c.added, c.replace), c.result) << c.name;
        ASSERT_EQ(doc.GetCount(), 1u);
        EXPECT_TRUE(doc.Lookup(original.MacText())->IsEqual(*c.stored)) << c.name;
    }
}

TEST(CFenwitDoc, StoresCopiesKeyedByMacText) {
    CFenwitDoc doc;
    CServerProp prop;
    prop.SetFieldText(kFieldMac, "0-c-29-3a-b2-f0");
    doc.AddOrReplace(prop, false);
    prop.SetFieldText(kFieldIpAddress, "1.2.3.4"); // the caller's object stays the caller's
    CServerProp* found = nullptr;
    ASSERT_TRUE(doc.Lookup("00-0c-29-3a-b2-f0", found));
    EXPECT_EQ(found->GetFieldText(kFieldIpAddress), "0.0.0.0");
    // Lookup takes the key as spelled: the short form that SetFieldText accepted is not found, and
    // a miss sets the pointer to null.
    EXPECT_FALSE(doc.Lookup("0-c-29-3a-b2-f0", found));
    EXPECT_EQ(found, nullptr);

    EXPECT_TRUE(doc.Remove("00-0c-29-3a-b2-f0"));
    // Removing a key that is already gone also reports success.
    EXPECT_TRUE(doc.Remove("00-0c-29-3a-b2-f0"));
    EXPECT_EQ(doc.GetCount(), 0u);
}

TEST(CFenwitDoc, SaveAndOpenRoundTrip) {
    TempDir dir;
    const std::string path = dir.file("list.fwp");
    CFenwitDoc doc;
    doc.AddOrReplace(ExampleDevice(), false);
    doc.AddOrReplace(MakeDevice("00-0c-29-00-00-02", "10.0.0.2"), false);
    doc.SetModifiedFlag();
    std::string error;
    ASSERT_TRUE(doc.OnSaveDocument(path, error)) << error;
    EXPECT_FALSE(doc.IsModified());
    // One device makes a file of 91 bytes in the tests below, so the second one adds 54.
    EXPECT_EQ(ReadFile(path).size(), 145u);

    CFenwitDoc opened;
    // This device is not in the file; its absence after opening shows that the list is replaced,
    // not merged.
    opened.AddOrReplace(MakeDevice("00-00-00-00-00-01", "10.0.0.1"), false);
    opened.SetModifiedFlag();
    ASSERT_TRUE(opened.OnOpenDocument(path, error)) << error;
    EXPECT_FALSE(opened.IsModified());
    EXPECT_EQ(opened.GetCount(), 2u);
    EXPECT_EQ(opened.Lookup("00-00-00-00-00-01"), nullptr);
    EXPECT_TRUE(opened.Lookup("00-0c-29-3a-b2-f0")->IsEqual(ExampleDevice()));
}

TEST(CFenwitDoc, UnreadableFileLeavesTheDocumentAsItWas) {
    TempDir dir;
    CFenwitDoc doc;
    doc.AddOrReplace(ExampleDevice(), false);
    doc.SetModifiedFlag();
    std::string error;
    // A missing file fails before the present list is given up, so both the device and the
    // modified flag survive.
    EXPECT_FALSE(doc.OnOpenDocument(dir.file("missing.fwp"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(doc.GetCount(), 1u);
    EXPECT_TRUE(doc.IsModified());
}

// Here the file can be opened but its contents cannot be loaded. The old list is gone by then, and
// the result must be an empty, unmodified document rather than a half-filled one.
TEST(CFenwitDoc, DamagedFileLeavesANewEmptyDocument) {
    TempDir dir;
    const fs::path path = fs::path(dir.file("damaged.fwp"));
    auto bytes = StoreDeviceMap({{ExampleDevice().MacText(), ExampleDevice()}});
    // One missing byte at the end is enough to make the load fail.
    bytes.pop_back();
    WriteFile(path, bytes);

    CFenwitDoc doc;
    doc.AddOrReplace(MakeDevice("00-00-00-00-00-01", "10.0.0.1"), false);
    doc.SetModifiedFlag();
    std::string error;
    EXPECT_FALSE(doc.OnOpenDocument(path.string(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(doc.GetCount(), 0u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.AddOrReplace(ExampleDevice(), false)); // the fresh map is usable
    EXPECT_EQ(doc.StoreBytes().size(), 91u);
}

TEST_F(CFenwitDocSaved, FailedSaveKeepsTheOldFileAndTheModifiedFlag) {
    // The rename fails (a non-empty folder sits where the file goes), even for root.
    const std::string blocked = dir.file("blocked.fwp");
    fs::create_directory(blocked);
    WriteFile(fs::path(dir.file("blocked.fwp")) / "inside", {1});
    EXPECT_FALSE(doc.OnSaveDocument(blocked, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(fs::is_directory(blocked));
    // The two entries are list.fwp and blocked.fwp; a third would be a temporary file left behind
    // by the failed save.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // The temporary file cannot be made: the old file stays as it was.
    EXPECT_FALSE(doc.OnSaveDocument(dir.file("missing/list.fwp"), error));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadFile(path), before);
}

// A named pipe (or a folder) is refused at once with the file named; nothing waits for a writer.
TEST(CFenwitDoc, APipeIsRefusedAtOnce) {
    TempDir dir;
    const std::string pipe = dir.file("pipe.fwp");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    CFenwitDoc doc;
    // With a device in the list, the count below can show that the refused open did not empty it.
    doc.AddOrReplace(ExampleDevice(), false);
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(doc.OnOpenDocument(pipe, error));
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // does so here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(error, "cannot open " + pipe + ": not a regular file (a pipe, a socket or a device)");
    EXPECT_EQ(doc.GetCount(), 1u);
    EXPECT_FALSE(doc.OnOpenDocument(dir.path(), error));
    EXPECT_EQ(error, "cannot open " + dir.path() + ": a folder, not a file");
}

// Saved by the platform's policy: a write-protected list is refused (for root too) and kept;
// a list with a second hard link keeps it.
TEST_F(CFenwitDocSaved, WriteProtectedListsAreRefusedAndHardLinksKept) {
    fs::permissions(path, fs::perms(0444));
    EXPECT_FALSE(doc.OnSaveDocument(path, error));
    EXPECT_EQ(error, path + ": permission denied\nThe file was left as it was.");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadFile(path), before);
    // The mask drops the file type and special bits; the save must not have loosened the
    // protection in order to write.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0444));

    fs::permissions(path, fs::perms(0644));
    fs::create_hard_link(path, dir.file("second.fwp"));
    ASSERT_TRUE(doc.OnSaveDocument(path, error)) << error;
    // Renaming a new file over the path would drop the count to 1 and leave second.fwp with the
    // old bytes. Both checks together show that the save wrote to the shared file.
    EXPECT_EQ(fs::hard_link_count(path), 2u);
    EXPECT_EQ(ReadFile(dir.file("second.fwp")).size(), 91u);
}

// The modified flag is set first, so that the test sees it being cleared along with the list.
TEST(CFenwitDoc, NewDocumentIsEmptyAndUnmodified) {
    CFenwitDoc doc;
    doc.AddOrReplace(ExampleDevice(), false);
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetCount(), 0u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.StoreBytes().size(), kEmptyFwpSize);
}

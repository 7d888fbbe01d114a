/*
 * Writes the device map as a tagged object stream and reads it back. The stream is a class
 * description for the map, an entry count, then for each entry a key, a class tag and a fixed-size
 * device record. The first entry describes the device class in full and later ones refer to it by
 * item number, so writer and reader must number items alike. The reader stops at the first fault
 * and keeps its reason, and a failed load hands back an empty map.
 */
#include "installer/FwpArchive.h"

#include "platform/ByteReader.h"

#include <string_view>

namespace installer {

namespace {

// Archive tags of the object stream.
constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;
constexpr uint16_t kShortCountLimit = 0xFFFF;
// Also bounds the error text, which quotes an unknown class name.
constexpr size_t kLongestClassName = 64;

constexpr std::string_view kMapClassName = "CMapStringToOb";
constexpr uint16_t kMapSchema = 0;
constexpr std::string_view kServerPropClassName = "CServerProp";
constexpr uint16_t kServerPropSchema = 1;
// Items are numbered from 1 as first written: the map's class, the map, then the device class.
constexpr uint16_t kServerPropClassItem = 3;
// Smallest entry: an empty key and a null value's tag. A null value is refused when it is read,
// so the count check must let it through to be named as what is wrong with the file.
constexpr size_t kSmallestEntry = 1 + 2;

// Appends to a growing buffer, low byte first whatever the byte order of the machine.
class ArchiveWriter {
public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void u16(uint16_t v) {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void text(std::string_view s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
    void classDescription(uint16_t schema, std::string_view name) {
        u16(kNewClassTag);
        u16(schema);
        u16(uint16_t(name.size()));
        text(name);
    }
    // 65534 still fits the short form; 65535 is itself the escape word, so that count is written
    // as 0xFFFF and then 32 bits.
    void count(size_t n) {
        if (n < kShortCountLimit) {
            u16(uint16_t(n));
        } else {
            u16(kShortCountLimit);
            u32(uint32_t(n));
        }
    }
    // CString form: a length byte, or 0xFF and a 16-bit length, or 0xFF 0xFFFF and a 32-bit one.
    void string(std::string_view s) {
        if (s.size() < 0xFF) {
            u8(uint8_t(s.size()));
        } else if (s.size() < 0xFFFE) {
            u8(0xFF);
            u16(uint16_t(s.size()));
        } else {
            // A length of exactly 0xFFFE must take this form too, because skipKey reads that word
            // as the mark of wide-character text.
            u8(0xFF);
            u16(0xFFFF);
            u32(uint32_t(s.size()));
        }
        text(s);
    }
    // Moves the buffer out, so the writer is finished after this call.
    std::vector<uint8_t> take() { return std::move(bytes_); }
    void reserve(size_t n) { bytes_.reserve(n); }

private:
    std::vector<uint8_t> bytes_;
};

// What an item number stands for; a class tag may refer only to one of the two class kinds.
enum class ItemKind { Object, MapClass, ServerPropClass };

// Reads one stream from front to back. Each class description and each object is added to items_
// in stream order, since a later tag finds its class by that position.
class ArchiveReader {
public:
    explicit ArchiveReader(std::span<const uint8_t> bytes) : in_(bytes) {}

    bool read(DeviceMap& map) {
        if (in_.size() < kEmptyFwpSize) return fail("the file is too short to be a device list");
        const auto tag = in_.readU16Le();
        if (!tag || *tag != kNewClassTag) return fail("the file does not start with a device map");
        ItemKind kind;
        if (!readClassDescription(kind)) return false;
        if (kind != ItemKind::MapClass) return fail("the top object is not a device map");
        // The map itself is item 2, after its class; without this entry the device class would not
        // be item 3 and 0x8003 would miss it.
        items_.push_back(ItemKind::Object);
        uint32_t count = 0;
        if (!readCount(count)) return fail("the file ends inside the entry count");
        // Dividing avoids an overflowing product: with 30 bytes left, at most 10 entries of 3
        // bytes are possible, so a count of 11 is refused before any entry is read.
        if (count > in_.remaining() / kSmallestEntry)
            return fail("the entry count is larger than the file");
        for (uint32_t i = 0; i < count; ++i) {
            if (in_.remaining() == 0)
                return fail("the file ends after " + std::to_string(i) + " of its " +
                            std::to_string(count) + " entries");
            if (!readEntry(map, i + 1)) return false;
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    // The first reason wins, and the false result lets callers write "return fail(...)".
    bool fail(std::string reason) {
        if (error_.empty()) error_ = std::move(reason);
        return false;
    }

    bool readCount(uint32_t& count) {
        const auto shortCount = in_.readU16Le();
        if (!shortCount) return false;
        if (*shortCount != kShortCountLimit) {
            count = *shortCount;
            return true;
        }
        const auto longCount = in_.readU32Le();
        if (!longCount) return false;
        count = *longCount;
        return true;
    }

    // Schema, name length and name after a new-class tag; the class takes the next item number.
    bool readClassDescription(ItemKind& kind) {
        const auto schema = in_.readU16Le();
        const auto length = in_.readU16Le();
        if (!schema || !length) return fail("the file ends inside a class description");
        if (*length > kLongestClassName) return fail("a class name is too long");
        const auto name = in_.readBytes(*length);
        if (!name) return fail("the file ends inside a class name");
        const std::string_view text(reinterpret_cast<const char*>(name->data()), name->size());
        if (text == kMapClassName && *schema == kMapSchema) {
            kind = ItemKind::MapClass;
        } else if (text == kServerPropClassName && *schema == kServerPropSchema) {
            kind = ItemKind::ServerPropClass;
        } else {
            return fail("the file holds an unknown class or schema: " + std::string(text));
        }
        items_.push_back(kind);
        return true;
    }

    // The key's text is not kept, because readEntry takes the map key from the record's own MAC.
    // The length forms mirror ArchiveWriter::string.
    bool skipKey() {
        const auto shortLength = in_.readU8();
        if (!shortLength) return fail("the file ends inside a key");
        size_t length = *shortLength;
        if (length == 0xFF) {
            const auto wordLength = in_.readU16Le();
            if (!wordLength) return fail("the file ends inside a key");
            length = *wordLength;
            if (length == 0xFFFE) return fail("a key is in a wide-character form");
            if (length == 0xFFFF) {
                const auto longLength = in_.readU32Le();
                if (!longLength) return fail("the file ends inside a key");
                length = *longLength;
            }
        }
        if (!in_.skip(length)) return fail("a key is longer than the file");
        return true;
    }

    // The class of the object that follows: a new description or a reference to an earlier one.
    bool readObjectClass(ItemKind& kind, uint32_t entry) {
        const auto tag = in_.readU16Le();
        if (!tag) return fail("the file ends at an object tag");
        if (*tag == kNullTag)
            return fail("entry " + std::to_string(entry) +
                        " of the list holds no device (a null value)");
        // Must come before the kClassTag test, as 0xFFFF has that bit set as well.
        if (*tag == kNewClassTag) return readClassDescription(kind);
        uint32_t reference = 0;
        // The big form carries its class bit in the 32-bit word that follows, not in the tag:
        // 0x7FFF and then 0x80000003 means the same as 0x8003.
        if (*tag == kBigObjectTag) {
            const auto big = in_.readU32Le();
            if (!big) return fail("the file ends at an object tag");
            if (!(*big & kBigClassTag)) return fail("the file holds an object reference");
            reference = *big & ~kBigClassTag;
        } else if (*tag & kClassTag) {
            reference = *tag & ~kClassTag;
        } else {
            return fail("the file holds an object reference");
        }
        // Items count from 1, so 0x8003 looks at items_[2]. Zero and numbers past the end are
        // ruled out first, which keeps the index in range.
        if (reference == 0 || reference > items_.size() ||
            items_[reference - 1] == ItemKind::Object)
            return fail("the file refers to a class it does not describe");
        kind = items_[reference - 1];
        return true;
    }

    bool readEntry(DeviceMap& map, uint32_t entry) {
        if (!skipKey()) return false;
        ItemKind kind;
        if (!readObjectClass(kind, entry)) return false;
        if (kind != ItemKind::ServerPropClass) return fail("a device map holds another map");
        const auto payload = in_.readBytes(kServerPropRecordSize);
        if (!payload) return fail("the file ends inside a device record");
        // The object is numbered after its class: in a stored file the first device is item 4 and
        // the second item 5.
        items_.push_back(ItemKind::Object);
        CServerProp prop;
        prop.FromRecord(std::span<const uint8_t, kServerPropRecordSize>(payload->data(),
                                                                        kServerPropRecordSize));
        // When two records carry the same MAC, the later one replaces the earlier.
        map.insert_or_assign(prop.MacText(), prop);
        return true;
    }

    platform::ByteReader in_;
    std::vector<ItemKind> items_; // item n of the stream at index n - 1
    std::string error_;
};

} // namespace

std::vector<uint8_t> StoreDeviceMap(const DeviceMap& map) {
    ArchiveWriter out;
    // Each entry is a length byte, a 17-character key, a 2-byte tag and the record. The final 17
    // covers the device class description: three 16-bit words and an 11-letter name.
    out.reserve(kEmptyFwpSize + map.size() * (1 + 17 + 2 + kServerPropRecordSize) + 17);
    out.classDescription(kMapSchema, kMapClassName);
    out.count(map.size());
    bool first = true;
    for (const auto& [key, prop] : map) {
        out.string(key);
        if (first) {
            out.classDescription(kServerPropSchema, kServerPropClassName);
            first = false;
        } else {
            // Gives 0x8003, a reference to the class that the first entry described.
            out.u16(kClassTag | kServerPropClassItem);
        }
        std::array<uint8_t, kServerPropRecordSize> payload;
        prop.ToRecord(payload);
        out.text(std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()));
    }
    return out.take();
}

// The map is emptied in either case before reading; error is set only on failure.
bool LoadDeviceMap(std::span<const uint8_t> bytes, DeviceMap& map, std::string& error) {
    map.clear();
    ArchiveReader reader(bytes);
    if (reader.read(map)) return true;
    // Drops the entries read before the fault, so no partial list gets out.
    map.clear();
    error = reader.error();
    return false;
}

} // namespace installer

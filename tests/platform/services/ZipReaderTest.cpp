/*
 * Tests ZIP reading and extraction with two kinds of input: archives written by libarchive, and
 * archives assembled byte by byte whose headers and contents can contradict each other. A test
 * builds the archive as a string, hands it to the reader or the extractor, then compares the
 * reported names, refusals and error with what is on disk. The destination sits inside a temporary
 * root, so an entry that climbs one level out lands where the test can look for it. A refusal
 * skips one entry and extraction goes on; an error ends extraction but keeps the files already
 * written.
 */
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/services/Files.h"
#include "platform/services/ZipReader.h"

namespace {

// The type takes libarchive's AE_IF constants. Data is written for regular files alone, so bytes
// given to a folder or a link would be dropped.
struct Item {
    Item(std::string n, std::string d, unsigned t = AE_IFREG, std::string link = {})
        : name(std::move(n)), data(std::move(d)), type(t), linkTarget(std::move(link)) {}
    std::string name, data;
    unsigned type;
    std::string linkTarget;
};

// A ZIP archive made in memory, as the web service would send it.
std::string MakeZip(const std::vector<Item>& items, bool stored = false) {
    // The writer cannot grow this buffer, so a finished archive has to fit in 1 MiB, headers
    // included.
    std::string out(1 << 20, '\0');
    // libarchive holds a pointer to this count and updates it as it writes, so it must stay alive
    // until the writer is freed.
    size_t used = 0;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    if (stored) archive_write_set_options(a, "zip:compression=store");
    EXPECT_EQ(archive_write_open_memory(a, out.data(), out.size(), &used), ARCHIVE_OK);
    for (auto& it : items) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, it.name.c_str());
        archive_entry_set_filetype(e, it.type);
        archive_entry_set_perm(e, 0644);
        if (!it.linkTarget.empty()) archive_entry_set_symlink(e, it.linkTarget.c_str());
        // The size has to be set before the header is written, because libarchive takes no more
        // data for an entry than its header announced.
        archive_entry_set_size(e, it.type == AE_IFREG ? static_cast<la_int64_t>(it.data.size()) : 0);
        EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK) << it.name;
        if (it.type == AE_IFREG && !it.data.empty()) archive_write_data(a, it.data.data(), it.data.size());
        archive_entry_free(e);
    }
    // Closing writes the central directory, so the byte count is final only after this and the
    // trim below has to wait for it.
    archive_write_close(a);
    archive_write_free(a);
    out.resize(used);
    return out;
}

// Gives a repeatable pattern: byte 1 is 31, byte 9 is 279 % 256 = 23. As 31 is odd, each run of
// 256 bytes holds every byte value once, zero included, and then the pattern repeats, which lets
// it compress well.
std::string Binary(size_t n) {
    std::string b;
    for (size_t i = 0; i < n; ++i) b.push_back(static_cast<char>(i * 31 % 256));
    return b;
}

class ZipReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the template must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/skypop-zip-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        dest = root + "/data";
        std::filesystem::create_directories(dest);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The marker stands for a file that could not be read, which keeps it apart from a file that
    // exists and is empty.
    std::string Read(const std::string& name) { return eng::Files::Read(dest + "/" + name).value_or("<none>"); }
    std::string root, dest;
};

TEST_F(ZipReaderTest, EntriesComeOutInOrderWithTheirBytes) {
    // The same entries go through both compressed and stored, as the reader must give identical
    // bytes either way.
    for (bool stored : {false, true}) {
        std::string zip =
            MakeZip({{"Ads.json", "[1,2]"}, {"img/", "", AE_IFDIR}, {"img/a.png", Binary(70000)}}, stored);
        eng::ZipReader reader(zip);
        std::vector<std::string> names;
        // The loop ends both at the end of the archive and on damage, so Error() has to be checked
        // afterwards to tell the two apart.
        while (auto e = reader.Next()) {
            names.push_back(e->name);
            EXPECT_EQ(e->refused, "") << e->name;
            if (e->name == "img/a.png") {
                EXPECT_EQ(e->data, Binary(70000));
            }
            if (e->name == "img/") {
                EXPECT_TRUE(e->directory);
            }
        }
        EXPECT_EQ(reader.Error(), "");
        // Comparing the whole list also proves that the checks tied to one name in the loop above
        // really ran.
        EXPECT_EQ(names, (std::vector<std::string>{"Ads.json", "img/", "img/a.png"})) << stored;
    }
}

TEST_F(ZipReaderTest, ExtractWritesOnlySafeRegularFilesUnderTheFolder) {
    std::string zip = MakeZip({
        {"Ads.json", "{}"},
        {"../evil", "climbed"},
        {"sub/../../evil2", "climbed"},
        {"/tmp/abs-skypop-test", "absolute"},
        {"link", "", AE_IFLNK, "/etc/passwd"},
        {"deep/er/b.png", Binary(100)},
        {"folder/", "", AE_IFDIR},
    });
    // The four refusals are the two climbing names, the absolute name and the link. The folder
    // entry counts as neither written nor refused.
    auto r = eng::ExtractSafely(zip, dest);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.written, (std::vector<std::string>{"Ads.json", "deep/er/b.png"}));
    EXPECT_EQ(r.refused.size(), 4u);
    EXPECT_EQ(Read("Ads.json"), "{}");
    EXPECT_EQ(Read("deep/er/b.png"), Binary(100));
    // Seen from the destination, both climbing names resolve to the root: "sub/../../evil2" goes
    // down one level and up two.
    EXPECT_FALSE(std::filesystem::exists(root + "/evil"));
    EXPECT_FALSE(std::filesystem::exists(root + "/evil2"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/abs-skypop-test"));
    EXPECT_FALSE(std::filesystem::exists(dest + "/link"));
    // Replacing a file of the same name leaves the new content.
    auto again = eng::ExtractSafely(MakeZip({{"Ads.json", "[]"}}), dest);
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(Read("Ads.json"), "[]");
}

TEST_F(ZipReaderTest, NamesThatLeaveTheFolderAreRefused) {
    // Backslashes count as separators too, and "a/.." is refused although it would resolve to the
    // folder itself.
    for (const char* bad : {"/abs", "\\abs", "C:/x", "..", "../x", "a/../../x", "a\\..\\x", "a/.."})
        EXPECT_NE(eng::ZipReader::CheckName(bad), "") << bad;
    // Two dots are refused only as a whole path segment; inside a longer segment, as in "a..b" or
    // "b..", they are ordinary characters.
    for (const char* good : {"Ads.json", "img/a.png", "a..b", "..a/b", "a/b.."})
        EXPECT_EQ(eng::ZipReader::CheckName(good), "") << good;
}

TEST_F(ZipReaderTest, ADamagedArchiveIsAnErrorAfterTheEntriesBeforeIt) {
    std::string zip = MakeZip({{"first.txt", "one"}, {"second.bin", Binary(50000)}, {"third.txt", "three"}}, true);
    // Cut short, the archive has lost its central directory, the only part that tells files from links:
    // nothing of it is trusted.
    std::string truncated = zip.substr(0, zip.size() / 2);
    auto r = eng::ExtractSafely(truncated, dest);
    EXPECT_NE(r.error, "");
    EXPECT_TRUE(r.written.empty());
    EXPECT_FALSE(std::filesystem::exists(dest + "/first.txt"));
    // Damage in the second entry's data: the first is written, the rest is not.
    std::string flipped = zip;
    // The archive is stored, not compressed, so the pattern can be found in it literally. Changing
    // one byte 100 into the data keeps all lengths and headers intact and leaves the checksum as
    // the thing that fails.
    flipped[flipped.find(Binary(50000).substr(0, 64)) + 100] ^= 0x55;
    r = eng::ExtractSafely(flipped, dest);
    EXPECT_NE(r.error.find("second.bin"), std::string::npos) << r.error;
    EXPECT_EQ(r.written, (std::vector<std::string>{"first.txt"}));
    EXPECT_FALSE(std::filesystem::exists(dest + "/second.bin"));

    // Empty input counts as an error as well, not as an archive with no entries.
    for (const std::string& junk : {std::string(), std::string("not a zip at all"), Binary(4000)}) {
        auto j = eng::ExtractSafely(junk, dest);
        EXPECT_NE(j.error, "") << junk.size();
        EXPECT_TRUE(j.written.empty());
    }
}

TEST_F(ZipReaderTest, LimitsCapEntrySizeCountAndTotal) {
    std::string zip =
        MakeZip({{"a", std::string(600, 'a')}, {"b", std::string(100, 'b')}, {"c", std::string(500, 'c')}});
    // The limits are, in order, bytes per entry, number of entries and total bytes. In the first
    // case "c" has exactly 500 bytes and passes, so the entry limit is inclusive. In the third,
    // "a" and "b" make 700, and "c" would bring the total to 1200, over 800.
    struct Case {
        eng::ZipLimits limits;
        std::vector<std::string> written;
        bool error;
    } cases[] = {
        {{500, 10, 10000}, {"b", "c"}, false},  // "a" is too large on its own
        {{1000, 2, 10000}, {"a", "b"}, true},   // a third entry is one too many
        {{1000, 10, 800}, {"a", "b"}, true},    // "c" would pass the total
    };
    for (auto& c : cases) {
        // The folder is gone before each extraction, so the extractor has to create it itself.
        std::filesystem::remove_all(dest);
        auto r = eng::ExtractSafely(zip, dest, c.limits);
        EXPECT_EQ(r.written, c.written);
        EXPECT_EQ(!r.error.empty(), c.error) << r.error;
    }
}

}  // namespace

namespace {

// A ZIP archive laid out by hand, for what no well-behaved writer makes: any mode, sizes that lie, data that
// is not what it says, no central directory.
struct RawEntry {
    std::string name;
    std::string data;         // the bytes the entry unpacks to
    uint32_t mode = 0100644;  // Unix mode in the external attributes; 0: none (a DOS-made entry)
    // This sets the method named in the headers even when raw bytes replace the body, which is how
    // an entry can claim to be deflated and hold something else.
    bool deflate = true;
    // The checksum and size are still computed from data, not from these bytes, unless they are
    // overridden below.
    std::optional<std::string> raw = std::nullopt;  // stored as these bytes instead of the compressed data
    // Overrides go into the local and the central header alike, so the two agree with each other
    // and disagree with the contents.
    std::optional<uint32_t> declaredSize = std::nullopt, crc = std::nullopt;
};

std::string Deflate(const std::string& in) {
    z_stream z{};
    // Negative window bits give a bare deflate stream without zlib's header and trailer, the form
    // a ZIP entry holds.
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // With room for the worst case, a single call with Z_FINISH can complete the stream, which the
    // check below relies on.
    std::string out(deflateBound(&z, in.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string RawZip(const std::vector<RawEntry>& entries, bool withCentralDirectory = true) {
    // ZIP numbers are little-endian: 0x04034b50 comes out as the bytes 50 4b 03 04.
    auto u16 = [](std::string& s, unsigned v) {
        s += static_cast<char>(v & 255), s += static_cast<char>(v >> 8 & 255);
    };
    auto u32 = [&](std::string& s, uint32_t v) { u16(s, v & 0xFFFF), u16(s, v >> 16); };
    std::string out, cd;
    for (const RawEntry& e : entries) {
        // Raw bytes win over compression, and compression wins over plain storage.
        std::string body = e.raw ? *e.raw : e.deflate ? Deflate(e.data) : e.data;
        uint32_t crc = e.crc.value_or(static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()))));
        uint32_t size = e.declaredSize.value_or(static_cast<uint32_t>(e.data.size()));
        // Both kinds of header share the run of fields in the middle; the central one adds the
        // maker's version in front and the attributes and offset behind. The mode is therefore
        // found in the central directory alone.
        auto header = [&](std::string& s, bool central) {
            u32(s, central ? 0x02014b50 : 0x04034b50);
            if (central) u16(s, e.mode ? (3u << 8 | 20) : 20);
            // Bit 11 marks the name as UTF-8. Method 8 is deflate and 0 is stored; the time and
            // date stay zero.
            u16(s, 20), u16(s, 1u << 11), u16(s, e.deflate ? 8 : 0), u16(s, 0), u16(s, 0);
            u32(s, crc), u32(s, static_cast<uint32_t>(body.size())), u32(s, size);
            u16(s, static_cast<unsigned>(e.name.size())), u16(s, 0);
            if (central) {
                u16(s, 0), u16(s, 0), u16(s, 0);
                // The Unix mode fills the upper half: 0100644 is 0x81A4 and becomes 0x81A40000.
                // Without a mode, a name ending in a slash gets the DOS folder bit instead.
                u32(s, e.mode << 16 | (e.mode == 0 && !e.name.empty() && e.name.back() == '/' ? 0x10 : 0));
                u32(s, static_cast<uint32_t>(out.size()));
            }
            s += e.name;
        };
        // The central record must come first: it stores the current length of the output as the
        // entry's offset, and that is right only until the local header is appended.
        header(cd, true);
        header(out, false);
        out += body;
    }
    if (!withCentralDirectory) return out;
    // Taken before the directory is appended, because the end record must point at its start.
    uint32_t cdOffset = static_cast<uint32_t>(out.size());
    out += cd;
    u32(out, 0x06054b50), u16(out, 0), u16(out, 0);
    u16(out, static_cast<unsigned>(entries.size())), u16(out, static_cast<unsigned>(entries.size()));
    u32(out, static_cast<uint32_t>(cd.size())), u32(out, cdOffset), u16(out, 0);
    return out;
}

}  // namespace

// What an attacker or a damaged download can put in an archive. Every case is unpacked from memory and
// from a file, with the same outcome.
TEST_F(ZipReaderTest, HostileArchivesAreRefusedEntryByEntryWithBoundedWork) {
    const std::string garbage = "\xff\xfe this is not deflate data at all \x01\x02";
    // Lies beside the destination and under the root, so a file written through the planted link
    // would show up in the sweep of the disk below.
    const std::string outside = root + "/outside";
    std::filesystem::create_directories(outside);
    struct Case {
        const char* name;
        std::string zip;
        std::vector<std::string> written;
        std::vector<std::string> refusedBecause;  // one reason (a part of it) for each refused entry
        const char* error;                        // part of the error; "" for none
        // Runs after the destination has been recreated, since anything placed there earlier would
        // be deleted.
        std::function<void()> setup = {};
    } cases[] = {
        {"no central directory (a streamed archive, or cut short): nothing is trusted",
         RawZip({{"a.txt", "a"}, {"b", "/etc/passwd", 0120777}}, false),
         {},
         {},
         "no central directory"},
        // Were they unpacked to be skipped, their data would be found damaged: they are never unpacked.
        {"refused and folder entries are never unpacked, whatever they hold",
         RawZip({{"../x", std::string(1000, '0'), 0100644, true, garbage},
                 {"dir/", "", 040755, true, garbage},
                 {"big", std::string(10, 'b'), 0100644, true, garbage, 0x7fffffff},
                 {"ok.txt", "fine"}}),
         {"ok.txt"},
         {"climbs out", "larger than"},
         ""},
        {"links, FIFOs and devices are not files",
         RawZip({{"link", "/etc/passwd", 0120777, false},
                 {"fifo", "", 0010644},
                 {"dev", "", 0020644},
                 {"sock", "", 0140755},
                 {"f", "f"}}),
         {"f"},
         {"link", "not a regular file", "not a regular file", "not a regular file"},
         ""},
        {"names with controls or invisible reordering marks",
         RawZip({{"esc\x1b[31m", "x"},
                 {"line\nfeed", "x"},
                 {"car\rriage", "x"},
                 {"ta\tb", "x"},
                 {"del\x7f", "x"},
                 {"gnp\u202e.exe", "x"},
                 {"nel\u0085", "x"},
                 {"\xff\xfe.txt", "x"},
                 {"plain name.txt", "x"}}),
         {"plain name.txt"},
         {"control", "control", "control", "control", "control", "invisible", "control", "not UTF-8"},
         ""},
        {"UTF-8 names, whatever the locale",
         RawZip({{"ñ.txt", "n"}, {"日本語/a.txt", "j"}, {"dos-made.txt", "d", 0}}),
         {"ñ.txt", "日本語/a.txt", "dos-made.txt"},
         {},
         ""},
        {"an entry named like a temporary of the next one",
         RawZip({{"a.txt.tmp", "first"}, {"a.txt", "second"}, {".unpacking-000000000000", "third"}}),
         {"a.txt.tmp", "a.txt", ".unpacking-000000000000"},
         {},
         ""},
        {"data that unpacks to more than it declares stops at the declared size",
         RawZip({{"a", "a"}, {"bomb", std::string(1 << 20, 'z'), 0100644, true, std::nullopt, 100}, {"c", "c"}}),
         {"a"},
         {},
         "more data than its declared size"},
        {"a wrong checksum", RawZip({{"a", "a", 0100644, true, std::nullopt, std::nullopt, 1234}}), {}, {}, "checksum"},
        {"a link already in the folder leads nowhere",
         RawZip({{"top.txt", "t"}, {"escape/x.txt", "x"}}),
         {"top.txt"},
         {},
         "escape/x.txt",
         [&] { std::filesystem::create_directory_symlink(outside, dest + "/escape"); }},
    };
    for (const Case& c : cases) {
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromFile ? " (from a file)" : " (from memory)"));
            std::filesystem::remove_all(dest);
            std::filesystem::remove(root + "/archive.zip");
            std::filesystem::create_directories(dest);
            if (c.setup) c.setup();
            eng::ZipExtractResult r;
            if (fromFile) {
                std::string path = root + "/archive.zip";
                // The temporary stream closes at the end of this statement, so the archive is
                // fully on disk before it is opened for extraction.
                std::ofstream(path, std::ios::binary) << c.zip;
                r = eng::ExtractSafely(eng::ZipFilePath{path}, dest);
            } else {
                r = eng::ExtractSafely(c.zip, dest);
            }
            EXPECT_EQ(r.written, c.written);
            // Must be fatal, as the loop below uses one index for both lists.
            ASSERT_EQ(r.refused.size(), c.refusedBecause.size()) << ::testing::PrintToString(r.refused);
            for (size_t i = 0; i < r.refused.size(); ++i)
                EXPECT_NE(r.refused[i].find(c.refusedBecause[i]), std::string::npos) << r.refused[i];
            if (*c.error)
                EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
            else
                EXPECT_EQ(r.error, "");
            // On disk: what was written, and nothing else, in the folder or out of it.
            std::vector<std::string> files;
            // Starting at the root and not at the destination brings stray files into view; they
            // appear with a leading "../". Links to folders are not followed.
            for (auto& f : std::filesystem::recursive_directory_iterator(root)) {
                if (f.is_symlink()) continue;
                if (f.is_regular_file()) files.push_back(std::filesystem::relative(f.path(), dest).string());
            }
            std::erase(files, "../archive.zip");
            // Directory iteration has no fixed order, so both lists are sorted here; the order of
            // writing was compared above.
            std::sort(files.begin(), files.end());
            std::vector<std::string> expected = c.written;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(files, expected);
        }
    }
    EXPECT_EQ(Read("a.txt.tmp"), "<none>") << "the last case left the folder clean";
}

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/services/Files.h"
#include "platform/services/ZipReader.h"

namespace {

struct Item {
    Item(std::string n, std::string d, unsigned t = AE_IFREG, std::string link = {})
        : name(std::move(n)), data(std::move(d)), type(t), linkTarget(std::move(link)) {}
    std::string name, data;
    unsigned type;
    std::string linkTarget;
};

// A ZIP archive made in memory, as the web service would send it.
std::string MakeZip(const std::vector<Item>& items, bool stored = false) {
    std::string out(1 << 20, '\0');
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
        archive_entry_set_size(e, it.type == AE_IFREG ? static_cast<la_int64_t>(it.data.size()) : 0);
        EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK) << it.name;
        if (it.type == AE_IFREG && !it.data.empty())
            archive_write_data(a, it.data.data(), it.data.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    out.resize(used);
    return out;
}

std::string Binary(size_t n) {
    std::string b;
    for (size_t i = 0; i < n; ++i) b.push_back(static_cast<char>(i * 31 % 256));
    return b;
}

class ZipReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/skypop-zip-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        dest = root + "/data";
        std::filesystem::create_directories(dest);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::string Read(const std::string& name) { return eng::Files::Read(dest + "/" + name).value_or("<none>"); }
    std::string root, dest;
};

TEST_F(ZipReaderTest, EntriesComeOutInOrderWithTheirBytes) {
    for (bool stored : {false, true}) {
        std::string zip = MakeZip({{"Ads.json", "[1,2]"}, {"img/", "", AE_IFDIR}, {"img/a.png", Binary(70000)}}, stored);
        eng::ZipReader reader(zip);
        std::vector<std::string> names;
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
    auto r = eng::ExtractSafely(zip, dest);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.written, (std::vector<std::string>{"Ads.json", "deep/er/b.png"}));
    EXPECT_EQ(r.refused.size(), 4u);
    EXPECT_EQ(Read("Ads.json"), "{}");
    EXPECT_EQ(Read("deep/er/b.png"), Binary(100));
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
    for (const char* bad : {"/abs", "\\abs", "C:/x", "..", "../x", "a/../../x", "a\\..\\x", "a/.."})
        EXPECT_NE(eng::ZipReader::CheckName(bad), "") << bad;
    for (const char* good : {"Ads.json", "img/a.png", "a..b", "..a/b", "a/b.."})
        EXPECT_EQ(eng::ZipReader::CheckName(good), "") << good;
}

TEST_F(ZipReaderTest, ADamagedArchiveIsAnErrorAfterTheEntriesBeforeIt) {
    std::string zip = MakeZip({{"first.txt", "one"}, {"second.bin", Binary(50000)}, {"third.txt", "three"}}, true);
    std::string truncated = zip.substr(0, zip.size() / 2);
    auto r = eng::ExtractSafely(truncated, dest);
    EXPECT_NE(r.error, "");
    EXPECT_EQ(r.written, (std::vector<std::string>{"first.txt"}));
    EXPECT_FALSE(std::filesystem::exists(dest + "/second.bin"));

    for (std::string junk : {std::string(), std::string("not a zip at all"), Binary(4000)}) {
        auto j = eng::ExtractSafely(junk, dest);
        EXPECT_NE(j.error, "") << junk.size();
        EXPECT_TRUE(j.written.empty());
    }
}

TEST_F(ZipReaderTest, LimitsCapEntrySizeCountAndTotal) {
    std::string zip = MakeZip({{"a", std::string(600, 'a')}, {"b", std::string(100, 'b')}, {"c", std::string(500, 'c')}});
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
        std::filesystem::remove_all(dest);
        auto r = eng::ExtractSafely(zip, dest, c.limits);
        EXPECT_EQ(r.written, c.written);
        EXPECT_EQ(!r.error.empty(), c.error) << r.error;
    }
}

}  // namespace

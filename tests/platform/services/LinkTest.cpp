// Links leave the app only with an http, https or store scheme.
#include <gtest/gtest.h>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/support/PlatformTest.h"

class LinkTest : public PlatformTest {};

// The log is the witness here: a link handed on leaves exactly one info line with the URL as
// given, a refused one a single error line.
TEST_F(LinkTest, OnlyWebAndStoreLinksAreHandedOn) {
    struct Case {
        std::string url;
        bool opens;
    } cases[] = {
        {"http://example.com/", true},
        {"https://example.com/apps?id=1&x=%20", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"market://details?id=com.example.game", true},
        {"itms-apps://itunes.apple.com/app/id123", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"content://settings/system", false},
        {"example.com", false},
        {"//example.com", false},
        {" https://example.com", false},
        {"https://", false},
        {"", false},
        {"https://example.com/\nerror: forged log line", false},
        {"https://example.com/\r", false},
        {std::string("https://example.com/\0tail", 25), false},
        {"https://exa\x7fmple.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        logs.clear();
        engine().OpenURL(c.url);
        if (c.opens) {
            EXPECT_EQ(logs, std::vector<std::string>{"info: link: " + c.url});
        } else {
            ASSERT_EQ(logs.size(), 1u);
            EXPECT_EQ(logs[0].rfind("error: refused to open link", 0), 0u) << logs[0];
        }
        // at(0) throws if nothing was logged, as the EXPECT_EQ above does not stop the test. The
        // cast matters where char is signed: a byte such as 0xe2 would be negative and count as
        // below 0x20.
        for (char ch : logs.at(0))
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
                << "the log line carries a raw control character";
    }
}

TEST_F(LinkTest, EveryLogEntryIsOneLineWithItsLevel) {
    logs.clear();
    eng::Debug::Log("plain");
    eng::Debug::LogError("two\nlines\r\x1b[31m");
    EXPECT_EQ(logs, (std::vector<std::string>{"info: plain", "error: two\\nlines\\r\\x1b[31m"}));
}

// Characters that turn a terminal line around or break it without being ASCII controls, and bytes that are
// not UTF-8, are escaped too; other text from outside is written as it is.
TEST_F(LinkTest, BidirectionalAndOtherInvisibleControlsAreEscapedInTheLog) {
    // Each link here is still handed on; only its log line is changed. U+0085, stored as the bytes
    // c2 85, becomes \x85 from its code point, while the cut sequence e2 80 is no character, so
    // its bytes are escaped one by one as \xe2\x80.
    struct Case {
        std::string url, logged;
    } cases[] = {
        {"https://example.com/\u202Egnp.exe", "info: link: https://example.com/\\u202egnp.exe"},
        {"https://example.com/\u2066a\u2069\u200F\u061C",
         "info: link: https://example.com/\\u2066a\\u2069\\u200f\\u061c"},
        {"https://example.com/a\u2028b\u2029", "info: link: https://example.com/a\\u2028b\\u2029"},
        {"https://example.com/\xc2\x85\xc2\x9b", "info: link: https://example.com/\\x85\\x9b"},
        {"https://example.com/\xff\xe2\x80", "info: link: https://example.com/\\xff\\xe2\\x80"},
        {"https://example.com/ñ/日本語", "info: link: https://example.com/ñ/日本語"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        logs.clear();
        engine().OpenURL(c.url);
        EXPECT_EQ(logs, std::vector<std::string>{c.logged});
    }
}

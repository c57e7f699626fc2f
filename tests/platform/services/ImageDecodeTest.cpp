/*
 * Checks that a picture becomes a texture only within limits on its width, height and bytes.
 * Encoded pictures go straight to DecodeTexture, and the result is held against the size
 * PeekImageSize reads from the same bytes. The download path fetches a picture from a local server
 * on its own thread, while the test steps the engine until the request is done and then makes the
 * texture.
 */
#include <httplib.h>

#include <thread>

#include "platform/render/CodeTextures.h"
#include "platform/services/ImageDownload.h"
#include "platform/support/PlatformTest.h"
#include "support/Pictures.h"


TEST(ImageDecode, PicturesDecodeWithinTheirLimitsAndNothingElseDoes) {
    // Width first, then height, both inclusive: 64 x 32 decodes, while 65 x 10 breaks only the
    // width and 10 x 33 only the height.
    eng::ImageLimits limits{64, 32};
    struct Case {
        std::string what, bytes;
        bool decodes;
    } cases[] = {
        {"png", EncodedPicture(64, 32, false), true},
        {"jpeg", EncodedPicture(40, 30, true), true},
        {"png too wide", EncodedPicture(65, 10, false), false},
        {"jpeg too tall", EncodedPicture(10, 33, true), false},
        {"truncated png", EncodedPicture(64, 32, false).substr(0, 60), false},
        {"text", "hello, world: no picture here", false},
        {"empty", "", false},
    };
    for (auto& c : cases) {
        std::string error;
        auto tex = eng::DecodeTexture(c.bytes, c.what, limits, error);
        EXPECT_EQ(tex != nullptr, c.decodes) << c.what << ": " << error;
        if (tex) {
            auto size = eng::PeekImageSize(c.bytes);
            ASSERT_TRUE(size.has_value());
            EXPECT_EQ(tex->width, size->width) << c.what;
            EXPECT_EQ(tex->height, size->height) << c.what;
        } else {
            EXPECT_NE(error, "") << c.what;
        }
    }
    // A header that declares a giant picture is refused on its word, before any pixel is decoded.
    std::string giant = EncodedPicture(4, 4, false);
    // A PNG holds its width and height as big-endian 32-bit numbers at bytes 16 and 20, so 00 01
    // 00 00 twice declares 65536 x 65536. The explicit length 8 keeps the zero bytes, at which a
    // plain literal would end.
    giant.replace(16, 8, std::string("\x00\x01\x00\x00\x00\x01\x00\x00", 8));
    auto size = eng::PeekImageSize(giant);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, 65536);
    std::string error;
    EXPECT_EQ(eng::DecodeTexture(giant, "giant", {}, error), nullptr);
    EXPECT_NE(error.find("65536 x 65536"), std::string::npos) << error;
}

class ImageDownloadTest : public PlatformTest {};

TEST_F(ImageDownloadTest, APictureIsCappedInBytesWithoutChangingOtherRequests) {
    httplib::Server server;
    const std::string png = EncodedPicture(16, 16, false);
    server.Get("/pic.png", [&](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/pic.png";

    auto& http = engine().GetHttp();
    http.options.maxBytes = 1u << 20;
    struct Case {
        size_t maxBytes;
        bool arrives;
    } cases[] = {{png.size(), true}, {png.size() - 1, false}};
    for (auto& c : cases) {
        eng::ImageDownloadLimits limits;
        limits.maxBytes = c.maxBytes;
        auto request = eng::StartImageDownload(http, url, limits);
        EXPECT_EQ(http.options.maxBytes, 1u << 20) << "the cap is this request's alone";
        for (int i = 0; i < 5000 && !request->Done(); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::string error;
        auto tex = eng::TextureFromDownload(*request, limits, error);
        EXPECT_EQ(tex != nullptr, c.arrives) << c.maxBytes << ": " << error;
        if (tex) {
            EXPECT_EQ(tex->width, 16);
        }
    }
    // stop() makes listen_after_bind return; without it join() would wait for ever. Checks before
    // this point must not leave the test early, since destroying a thread that is not yet joined
    // ends the process.
    server.stop();
    thread.join();
}

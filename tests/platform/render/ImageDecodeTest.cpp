/*
 * Sends generated pictures, whole and damaged, down three routes: decoded in place by
 * DecodeOutsidePicture, made into a texture by TextureFromBytes and polled with PictureArrived,
 * and fetched from a local HTTP server and handed to TextureFromDownload. A refusal shows as a
 * null result with its reason in the error string, or, when the damage only comes out while
 * decoding on the worker, as the refused state of a texture that was already handed out. The
 * download route also needs the engine stepped until its request is done.
 */
#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/render/CodeTextures.h"
#include "platform/render/ImageDownload.h"
#include "platform/support/PlatformTest.h"
#include "support/HostilePictures.h"
#include "support/Pictures.h"

// Pictures from outside decode only as PNG or JPEG, chosen by their first bytes, within the size their header
// gives and within a bound on their work; everything else is refused with a reason, and nothing else is tried.
TEST(ImageDecode, PicturesDecodeWithinTheirLimitsAndNothingElseDoes) {
    // Width, then height, and both are inclusive: the 64 x 32 PNG passes, while 65 x 10 fails on
    // its width alone and 10 x 33 on its height alone.
    eng::ImageLimits limits{64, 32};
    eng::ImageLimits noTime = limits;
    // Only the time differs from the limits above, so the same bytes that decode in the first two
    // cases must be refused for time.
    noTime.maxSeconds = 0;
    std::string giant = EncodedPicture(4, 4, false);
    // A PNG has 8 signature bytes, a 4-byte chunk length and the 4-byte chunk name before its
    // width at byte 16 and height at byte 20, both big-endian. Each becomes 0x00010000 = 65536
    // while the data stays that of a 4 x 4 picture. The length of 8 is passed because the literal
    // holds zero bytes, which would otherwise end it.
    giant.replace(16, 8, std::string("\x00\x01\x00\x00\x00\x01\x00\x00", 8));
    const std::string png = EncodedPicture(64, 32, false), jpeg = EncodedPicture(40, 30, true);
    struct Case {
        std::string what, bytes;
        eng::ImageLimits limits;
        const char* refusal;  // part of the reason; null: it decodes
    } cases[] = {
        {"png", png, limits, nullptr},
        {"jpeg", jpeg, limits, nullptr},
        {"png too wide", EncodedPicture(65, 10, false), limits, "65 x 10 pixels"},
        {"jpeg too tall", EncodedPicture(10, 33, true), limits, "10 x 33 pixels"},
        {"a header that declares a giant picture", giant, {}, "65536 x 65536"},
        {"truncated png", png.substr(0, 60), limits, "does not decode as PNG"},
        {"an SVG drawing behind a JPEG frame header", SvgBehindJpegHeader(), {}, "does not decode as JPEG"},
        {"a cut-off PNG of compressed text chunks", CutOffTextPng(), limits, "does not decode as PNG"},
        {"a progressive JPEG of thousands of scans", ManyScanJpeg(16, 16), limits, "more than 64 scans"},
        {"a PNG out of time", png, noTime, "takes longer than"},
        {"a JPEG out of time", jpeg, noTime, "takes longer than"},
        {"text", "hello, world: no picture here", limits, "not a PNG or JPEG"},
        {"a GIF", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14), limits, "not a PNG or JPEG"},
        {"empty", "", limits, "not a PNG or JPEG"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        SDL_Surface* s = eng::DecodeOutsidePicture(c.bytes, c.limits, error);
        EXPECT_EQ(s != nullptr, c.refusal == nullptr) << error;
        if (s) {
            auto size = eng::PeekImageSize(c.bytes);
            ASSERT_TRUE(size.has_value());
            EXPECT_EQ(s->w, size->width);
            EXPECT_EQ(s->h, size->height);
            // Both kinds come out in one pixel layout, also the JPEG, which has no alpha of its
            // own.
            EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_RGBA32);
            // The decoded surface belongs to the caller.
            SDL_FreeSurface(s);
        } else {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        }
    }
}

// A texture from outside is checked by its header at once and decoded on the worker: its pixels arrive in a
// later frame, nothing waits for them, and one dropped before they come costs nothing.
TEST(ImageDecode, TexturesFromOutsideArriveWithoutAFrameWaiting) {
    std::string error;
    EXPECT_EQ(eng::TextureFromBytes(SvgBehindJpegHeader(), "svg", error, {64, 64}), nullptr) << "257 x 257 on its word";
    EXPECT_NE(error.find("257 x 257"), std::string::npos) << error;
    auto good = eng::TextureFromBytes(EncodedPicture(32, 16, false), "good", error, {64, 64});
    // 80 bytes still hold the whole header, so the size check passes and a texture is returned;
    // the missing data is only noticed by the worker.
    auto broken = eng::TextureFromBytes(EncodedPicture(32, 16, false).substr(0, 80), "broken", error, {64, 64});
    auto dropped = eng::TextureFromBytes(ManyScanJpeg(64, 64), "dropped", error, {64, 64});
    ASSERT_TRUE(good && broken && dropped);
    EXPECT_EQ(good->width, 32) << "the header's size, before a pixel is decoded";
    // Released while its decode may still be under way; the other two must reach their end states
    // regardless.
    dropped.reset();
    // The deadline turns a worker that never answers into a failed check below instead of a test
    // that hangs.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((eng::PictureArrived(*good) == eng::PictureState::arriving ||
            eng::PictureArrived(*broken) == eng::PictureState::arriving) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(eng::PictureArrived(*good), eng::PictureState::ready);
    ASSERT_NE(good->surface, nullptr);
    EXPECT_EQ(good->surface->w, 32);
    // The name given to TextureFromBytes leads the reason, which tells the refused picture from
    // others.
    EXPECT_EQ(eng::PictureArrived(*broken, &error), eng::PictureState::refused);
    EXPECT_NE(error.find("broken does not decode as PNG"), std::string::npos) << error;
    EXPECT_FALSE(broken->Drawable());
    // The bytes equal those of "broken" but the name does not, so the refusal is remembered by
    // content. It has to come after the wait above, since only then is the first refusal known.
    EXPECT_EQ(eng::TextureFromBytes(EncodedPicture(32, 16, false).substr(0, 80), "again", error, {64, 64}), nullptr)
        << "the same bytes are not decoded twice";
    EXPECT_NE(error.find("(refused before)"), std::string::npos) << error;
}

class ImageDownloadTest : public PlatformTest {};

TEST_F(ImageDownloadTest, APictureIsCappedInBytesWithoutChangingOtherRequests) {
    httplib::Server server;
    const std::string png = EncodedPicture(16, 16, false);
    server.Get("/pic.png", [&](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
    // Binding before the thread starts makes the port known for the URL and lets it take
    // connections before the accept loop runs.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/pic.png";

    auto& http = engine().GetHttp();
    // A value of its own for the shared cap, so that the check after each start would see a
    // request's limit leaking into it.
    http.options.maxBytes = 1u << 20;
    struct Case {
        size_t maxBytes;
        // The cap is inclusive: a picture of exactly maxBytes arrives, and one byte less room
        // refuses it.
        bool arrives;
    } cases[] = {{png.size(), true}, {png.size() - 1, false}};
    for (auto& c : cases) {
        eng::ImageDownloadLimits limits;
        limits.maxBytes = c.maxBytes;
        auto request = eng::StartImageDownload(http, url, limits);
        EXPECT_EQ(http.options.maxBytes, 1u << 20) << "the cap is this request's alone";
        // Each round steps a frame and sleeps 1 ms, so a request that never finishes is given up
        // after 5000 rounds, at least 5 seconds.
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
    // Stopping ends the listening call, without which the join would wait forever. Both must
    // happen before the function returns, because the handler refers to the local picture and a
    // thread still joinable when destroyed ends the program.
    server.stop();
    thread.join();
}

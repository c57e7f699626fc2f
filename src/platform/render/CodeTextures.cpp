/*
 * Turns PNG and JPEG pictures, from bytes or from a file, into textures whose pixels come later.
 * TextureFromBytes and TextureFromDataFile check what is cheap to check, then Arriving starts a
 * background job that runs DecodeOutsidePicture within the given limits. The texture has its size
 * at once but no surface until PictureArrived is called after the job has finished; that call
 * moves the surface over or records the refusal. Refusals are remembered by file identity or by
 * content, so the same picture is turned down early the next time.
 */
#include "platform/render/CodeTextures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>

// libjpeg's header wants the standard types declared first.
#include <jpeglib.h>
#include <png.h>

#include "platform/runtime/BackgroundWork.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Files.h"

namespace eng {

namespace {

// Reads a big-endian number; the caller makes sure that four bytes lie at `at`. The casts go
// through unsigned char because a signed char such as 0x89 would extend its sign over the higher
// bytes.
uint32_t Big32(std::string_view b, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

unsigned Big16(std::string_view b, size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(b[at])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(b[at + 1]));
}

// Walks the marker segments, starting after the two-byte start marker, until a frame header gives
// the size. No pixel is decoded; data that breaks the marker structure or ends first gives
// nullopt.
std::optional<ImageSize> PeekJpeg(std::string_view b) {
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
        auto marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length follows
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame header
        unsigned length = Big16(b, at + 2);
        // The length counts its own two bytes, so a smaller value cannot be valid.
        if (length < 2) return std::nullopt;
        // Markers C0 to CF start a frame, except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding conditions), which lie in the same range.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After the marker (2 bytes), length (2) and sample precision (1) come the height at
            // +5 and the width at +7, so nine bytes must be there.
            if (at + 9 > b.size()) return std::nullopt;
            return ImageSize{static_cast<int>(Big16(b, at + 7)), static_cast<int>(Big16(b, at + 5))};
        }
        // The marker's two bytes are not part of the length: a segment of length 16 at offset 2
        // puts the next marker at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

// Reads the size from the header alone, without checking it against any limit. The result is what
// the file claims; DecodeOutsidePicture compares it with what was really decoded.
std::optional<ImageSize> PeekImageSize(std::string_view b) {
    static const char png[] = "\x89PNG\r\n\x1a\n";
    // Signature (8 bytes), chunk length (4), "IHDR" (4), width (4) and height (4) make up the 24
    // bytes needed.
    if (b.size() >= 24 && b.substr(0, 8) == std::string_view(png, 8) && b.substr(12, 4) == "IHDR") {
        uint32_t w = Big32(b, 16), h = Big32(b, 20);
        // Larger values would turn negative when cast to int.
        if (w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
        return ImageSize{static_cast<int>(w), static_cast<int>(h)};
    }
    if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8)
        return PeekJpeg(b);
    return std::nullopt;
}

// ---- decoding, bounded ----

namespace {

using Clock = std::chrono::steady_clock;

bool IsPng(std::string_view b) {
    return b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}
bool IsJpeg(std::string_view b) {
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
           static_cast<unsigned char>(b[2]) == 0xFF;
}

std::string SizeText(int w, int h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

// Why a picture of that size may not be decoded; empty when it may.
std::string SizeProblem(int w, int h, const ImageLimits& limits, ImageSize expected) {
    // The product is taken in long long, since 50000 x 50000 = 2,500,000,000 would already
    // overflow a 32-bit int.
    if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight ||
        static_cast<long long>(w) * h > limits.maxPixels)
        return "is " + SizeText(w, h) + " pixels, more than a picture may be";
    // An expected width of 0 means that the caller expects no particular size.
    if (expected.width > 0 && (w != expected.width || h != expected.height))
        return "is " + SizeText(w, h) + " pixels, not " + SizeText(expected.width, expected.height);
    return {};
}

// libpng, used directly: it reports a short read and the end of the time only through its own read function,
// which ends the decoding (SDL_image's PNG reader ignores a short read, and a cut-off file of compressed text
// chunks then loops for ever on the same few bytes). The clock is checked at every read and after every row.
struct PngSource {
    const unsigned char* bytes;
    size_t size, at;
    Clock::time_point deadline;
    // Set before the jump on a timeout, so that DecodePng can tell it from damaged data.
    int late;
    char message[160];
};

void PngRead(png_structp png, png_bytep out, size_t n) {
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    if (Clock::now() > s->deadline) {
        s->late = 1;
        png_error(png, "out of time");
    }
    // Comparing with what is left, rather than adding n to `at`, cannot overflow; `at` moves only
    // after this check and so never passes `size`.
    if (n > s->size - s->at) png_error(png, "the data ends early");
    std::memcpy(out, s->bytes + s->at, n);
    s->at += n;
}

void PngRow(png_structp png, png_uint_32, int) {
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    if (Clock::now() > s->deadline) {
        s->late = 1;
        png_error(png, "out of time");
    }
}

// libpng requires that its error handler does not return. The message is copied first, because
// DecodePng reads it after the jump.
void PngError(png_structp png, png_const_charp message) {
    auto* s = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(s->message, sizeof s->message, "%s", message);
    png_longjmp(png, 1);
}

// A warning does not stop the decoding, so its text is dropped.
void PngWarning(png_structp, png_const_charp) {}

// Returns a surface that the caller owns, or null with `error` set. Errors inside libpng jump back
// to the setjmp below, so success and failure share one cleanup at the end.
SDL_Surface* DecodePng(std::string_view bytes, const ImageLimits& limits, ImageSize expected,
                       Clock::time_point deadline, std::string& error) {
    PngSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, deadline, 0, ""};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // This is reached with `png` null or only `info` null; libpng's destroy function accepts
        // both.
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "cannot be read";
        return nullptr;
    }
    // Both pointers are assigned after setjmp and read after a possible jump. Without volatile
    // their values would then be indeterminate, and the cleanup could leak or free the wrong
    // memory.
    SDL_Surface* volatile surface = nullptr;
    png_bytep* volatile rows = nullptr;
    char problem[160] = "";
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &source, PngRead);
        png_set_read_status_fn(png, PngRow);
        // libpng itself then rejects a larger header while reading it, before SizeProblem is
        // asked.
        png_set_user_limits(png, static_cast<png_uint_32>(limits.maxWidth), static_cast<png_uint_32>(limits.maxHeight));
        png_set_chunk_cache_max(png, 32);
        // One chunk may make libpng allocate at most 1 MiB.
        png_set_chunk_malloc_max(png, 1u << 20);
        // What a tile or an ad never shows costs nothing: every chunk but the picture's own (text, profiles,
        // unknown ones) is skipped unread.
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_read_info(png, info);
        const int w = static_cast<int>(png_get_image_width(png, info)),
                  h = static_cast<int>(png_get_image_height(png, info));
        {
            // Gone before the decoder runs: a jump out of it must skip no destructor.
            std::string sizeProblem = SizeProblem(w, h, limits, expected);
            std::snprintf(problem, sizeof problem, "%s", sizeProblem.c_str());
        }
        if (!problem[0]) {
            // These steps bring the PNG colour types to 8-bit RGBA: palettes, low-bit grey and
            // transparency entries are expanded, 16-bit samples cut to 8, grey spread to RGB, and
            // pictures without alpha get 0xFF. png_read_update_info must follow them, as it
            // recomputes the row size checked below.
            png_set_expand(png);
            png_set_strip_16(png);
            png_set_gray_to_rgb(png);
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<size_t>(h)));
            // libpng writes whole rows, so a row must be exactly four bytes a pixel (400 for a
            // width of 100) or it would not match the surface.
            if (!surface || !rows || png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
                std::snprintf(problem, sizeof problem, "cannot be decoded to %dx%d RGBA", w, h);
            } else {
                // Rows are placed by the surface's pitch, which may be larger than w * 4.
                for (int y = 0; y < h; ++y)
                    rows[y] = static_cast<png_bytep>(surface->pixels) +
                              static_cast<size_t>(y) * static_cast<size_t>(surface->pitch);
                png_read_image(png, rows);
            }
        }
    } else if (!problem[0]) {
        std::snprintf(problem, sizeof problem, "%s", source.message);
    }
    // Runs after both a normal end and a jump; `rows` may still be null, which free accepts.
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    if (problem[0]) {
        if (surface) SDL_FreeSurface(surface);
        // The timeout is reported in its own words instead of as a damaged PNG.
        error = source.late ? "takes longer than " + std::to_string(limits.maxSeconds) + " s to decode"
                            : std::string("does not decode as PNG: ") + problem;
        return nullptr;
    }
    return surface;
}

// libjpeg reports errors by a jump out of the decoder; nothing between the jump's two ends owns anything but
// the decoder's state and the surface, both given back on the way out.
struct JpegErrors {
    // Must stay the first member: libjpeg knows only this part, and JpegError casts its address
    // back to the whole struct.
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegWatch {
    // First for the same reason, as JpegProgress casts from it.
    jpeg_progress_mgr pub;
    int maxScans;
    Clock::time_point deadline;
    int stopped;  // 0, 1: too many scans, 2: out of time
};

void JpegError(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegErrors*>(c->err);
    (*c->err->format_message)(c, e->message);
    // libjpeg expects error_exit not to return. The jump carries 1 for a decoder error and 2 when
    // JpegProgress stops the work.
    longjmp(e->jump, 1);
}

void JpegQuiet(j_common_ptr) {}

// Called at every row of every scan while the decoder takes the file in, and of every output pass.
void JpegProgress(j_common_ptr c) {
    auto* w = reinterpret_cast<JpegWatch*>(c->progress);
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    // A progressive file can hold many scans that each pass over the picture, so a small file can
    // cost much time. Scans count from 1: with maxScans at 10, the tenth passes and the eleventh
    // stops the decoding.
    if (d->input_scan_number > w->maxScans)
        w->stopped = 1;
    else if (Clock::now() > w->deadline)
        w->stopped = 2;
    if (w->stopped) longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 2);
}

// The JPEG counterpart of DecodePng, with the same contract: a surface for the caller to free, or
// null with `error` set.
SDL_Surface* DecodeJpeg(std::string_view bytes, const ImageLimits& limits, ImageSize expected,
                        Clock::time_point deadline, std::string& error) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    JpegWatch watch;
    std::memset(&cinfo, 0, sizeof cinfo);
    // This fills in libjpeg's default handlers, so the replacements have to be set after it; the
    // default error_exit would end the process.
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegError;
    errors.pub.output_message = JpegQuiet;
    errors.message[0] = '\0';
    watch.pub.progress_monitor = JpegProgress;
    watch.maxScans = limits.maxScans;
    watch.deadline = deadline;
    watch.stopped = 0;
    // Volatile because it is assigned after setjmp and read after a jump.
    SDL_Surface* volatile surface = nullptr;
    char problem[160] = "";
    int jumped = setjmp(errors.jump);
    if (jumped == 0) {
        jpeg_create_decompress(&cinfo);
        // Creating the decoder clears the struct apart from `err`, so the progress hook and the
        // memory limit are set after it.
        cinfo.progress = &watch.pub;
        cinfo.mem->max_memory_to_use = 256L << 20;
        // libjpeg reads straight from `bytes` without a copy, so they must stay valid until the
        // decoder is destroyed.
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        // The decoder's own reading of the header is the one that counts.
        const int w = static_cast<int>(std::min<JDIMENSION>(cinfo.image_width, 1u << 30));
        const int h = static_cast<int>(std::min<JDIMENSION>(cinfo.image_height, 1u << 30));
        {
            // Gone before the decoder runs: a jump out of it must skip no destructor.
            std::string sizeProblem = SizeProblem(w, h, limits, expected);
            std::snprintf(problem, sizeof problem, "%s", sizeProblem.c_str());
        }
        if (!problem[0]) {
            // A libjpeg-turbo format with four bytes a pixel and opaque alpha, matching the
            // surface below. It must be chosen after the header is read, which sets the default,
            // and before decompression starts.
            cinfo.out_color_space = JCS_EXT_RGBA;
            jpeg_start_decompress(&cinfo);
            surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            if (!surface || static_cast<int>(cinfo.output_width) != w || static_cast<int>(cinfo.output_height) != h ||
                cinfo.output_components != 4) {
                std::snprintf(problem, sizeof problem, "cannot be decoded to %dx%d RGBA", w, h);
            } else {
                // jpeg_read_scanlines advances output_scanline itself, so the row address follows
                // it and the loop needs no counter.
                while (cinfo.output_scanline < cinfo.output_height) {
                    JSAMPROW row = static_cast<JSAMPROW>(surface->pixels) +
                                   static_cast<size_t>(cinfo.output_scanline) * static_cast<size_t>(surface->pitch);
                    jpeg_read_scanlines(&cinfo, &row, 1);
                }
            }
        }
    }
    // Destroying works from any state, so it also covers a decoding broken off halfway.
    jpeg_destroy_decompress(&cinfo);
    if (jumped || problem[0]) {
        if (surface) SDL_FreeSurface(surface);
        // The reason for a deliberate stop comes first, because errors.message is still empty in
        // that case.
        if (watch.stopped == 1)
            error = "has more than " + std::to_string(limits.maxScans) + " scans";
        else if (watch.stopped == 2)
            error = "takes longer than " + std::to_string(limits.maxSeconds) + " s to decode";
        else if (problem[0])
            error = problem;
        else
            error = std::string("does not decode as JPEG: ") + errors.message;
        return nullptr;
    }
    return surface;
}

}  // namespace

// Runs its checks from cheap to costly: signature, byte count, size in the header, then the
// decoding. The caller owns the returned surface; null comes with a reason worded to follow the
// picture's name.
SDL_Surface* DecodeOutsidePicture(std::string_view bytes, const ImageLimits& limits, std::string& error,
                                  ImageSize expected) {
    const bool png = IsPng(bytes), jpeg = IsJpeg(bytes);
    if (!png && !jpeg) {
        error = "is not a PNG or JPEG image";
        return nullptr;
    }
    if (bytes.size() > limits.maxFileBytes || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = "is larger than " + std::to_string(limits.maxFileBytes) + " bytes";
        return nullptr;
    }
    auto size = PeekImageSize(bytes);
    if (!size) {
        error = png ? "has a damaged PNG header" : "has no JPEG frame header before its image data";
        return nullptr;
    }
    // An acceptable size gives an empty text, which also clears whatever `error` held before.
    error = SizeProblem(size->width, size->height, limits, expected);
    if (!error.empty()) return nullptr;
    // One fixed end time for the whole decoding, checked again and again by the decoder hooks;
    // reading the file beforehand does not count towards it.
    auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.maxSeconds));
    // The header's size, already checked against the caller's, is what the decoder must now find
    // too.
    SDL_Surface* out =
        png ? DecodePng(bytes, limits, *size, deadline, error) : DecodeJpeg(bytes, limits, *size, deadline, error);
    // The header may lie about the size; what was decoded is what counts.
    if (out && (out->w != size->width || out->h != size->height)) {
        SDL_FreeSurface(out);
        error = "decodes to another size than its header gives";
        return nullptr;
    }
    return out;
}

// ---- pictures that arrive ----

namespace {

// A file as it stands: the same key means the same bytes, as far as the game can tell without reading them.
struct FileKey {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    // Nanoseconds, so that a file rewritten at the same length within one second still gets a new
    // key.
    long long mtimeNs = 0;
    bool operator<(const FileKey& o) const {
        return std::tie(dev, ino, size, mtimeNs) < std::tie(o.dev, o.ino, o.size, o.mtimeNs);
    }
};

// Files whose picture was refused, and why: never read again while they stay the same (main thread only).
std::map<FileKey, std::string>& Refused() {
    static std::map<FileKey, std::string> refused;
    return refused;
}

// The same for pictures that came as bytes (a download), by their length and a hash of them.
using BytesKey = std::pair<size_t, size_t>;
std::map<BytesKey, std::string>& RefusedBytes() {
    static std::map<BytesKey, std::string> refused;
    return refused;
}

// Hashes the whole content; an equal length and hash are taken to mean the same picture.
BytesKey KeyOf(std::string_view bytes) {
    return {bytes.size(), std::hash<std::string_view>{}(bytes)};
}

}  // namespace

// Carries one picture to the worker and its result back. The inputs are set before the job starts;
// `surface` and `error` are written by the worker and read by PictureArrived only once the job is
// finished.
struct PictureArrival : BackgroundJob {
    std::string bytes, file;  // the picture, or the file to read it from
    ImageLimits limits;
    ImageSize expected;
    // Either this or bytesKey is set, depending on where the picture came from, and it decides
    // which refusal list a failure goes into.
    std::optional<FileKey> key;
    std::optional<BytesKey> bytesKey;
    SDL_Surface* surface = nullptr;  // out, with error
    std::string error;
    ~PictureArrival() override {
        // Frees a decoded picture that no texture took over, as when the texture was dropped
        // before it arrived.
        if (surface) SDL_FreeSurface(surface);
    }
};

namespace {

std::shared_ptr<Texture> Arriving(const std::string& name, ImageSize size, const std::shared_ptr<PictureArrival>& job) {
    auto tex = std::make_shared<Texture>();
    tex->path = name;
    tex->width = size.width;
    tex->height = size.height;
    tex->arriving = job;
    // The lambda holds its own reference to the job, so the job outlives a texture that is
    // released while decoding.
    BackgroundWork::Run(job, [job] {
        // An empty `file` means that the bytes were handed over already.
        if (!job->file.empty()) {
            std::string why;
            auto status = Files::ReadChecked(job->file, job->limits.maxFileBytes, job->bytes, &why);
            if (status != Files::ReadStatus::ok) {
                job->error = status == Files::ReadStatus::tooBig ? "is too large to be a picture"
                                                                 : "cannot be read (" + why + ")";
                // `surface` stays null, which PictureArrived takes as a refusal.
                return;
            }
        }
        job->surface = DecodeOutsidePicture(job->bytes, job->limits, job->error, job->expected);
        job->bytes.clear();
        // clear() alone would keep the capacity, and the job may live on until PictureArrived
        // collects it.
        job->bytes.shrink_to_fit();
    });
    return tex;
}

}  // namespace

// Null with `error` means refused at once. A returned texture can still fail later, while
// decoding, which PictureArrived reports.
std::shared_ptr<Texture> TextureFromBytes(std::string_view bytes, const std::string& name, std::string& error,
                                          const ImageLimits& limits) {
    auto size = PeekImageSize(bytes);
    if (!IsPng(bytes) && !IsJpeg(bytes)) {
        error = name + " is not a PNG or JPEG image";
        return nullptr;
    }
    if (!size) {
        error = name + " has no picture size in its header";
        return nullptr;
    }
    if (bytes.size() > limits.maxFileBytes) {
        error = name + " is too large to be a picture";
        return nullptr;
    }
    // No expected size is passed, so only the limits count here.
    if (std::string why = SizeProblem(size->width, size->height, limits, {}); !why.empty()) {
        error = name + " " + why;
        return nullptr;
    }
    // Hashing reads every byte, so it comes after the checks that need only the header and the
    // length.
    BytesKey key = KeyOf(bytes);
    if (auto it = RefusedBytes().find(key); it != RefusedBytes().end()) {
        error = name + " " + it->second + " (refused before)";
        return nullptr;
    }
    auto job = std::make_shared<PictureArrival>();
    // Copied, because the caller's view may be gone by the time the worker reads it.
    job->bytes.assign(bytes.data(), bytes.size());
    job->limits = limits;
    job->expected = *size;
    job->bytesKey = key;
    return Arriving(name, *size, job);
}

// The file is not opened here, only its status is read; the worker reads it later. The caller's
// `expected` therefore becomes the texture's size, and a file of another size is refused when it
// is decoded.
std::shared_ptr<Texture> TextureFromDataFile(const std::string& path, ImageSize expected, std::string& error,
                                             const ImageLimits& limits) {
    std::string full = path;
    if (path.empty() || path[0] != '/') full = Files::Join(Engine::Instance().DataDir(), path);
    struct stat st {};
    if (::stat(full.c_str(), &st) != 0) {
        error = path + " is missing";
        return nullptr;
    }
    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns give 2000000005.
    FileKey key{st.st_dev, st.st_ino, st.st_size,
                static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
    if (auto it = Refused().find(key); it != Refused().end()) {
        error = path + " " + it->second + " (refused before)";
        return nullptr;
    }
    // This also refuses an expected width or height of 0 or less, so the size cannot be left open
    // here.
    if (std::string why = SizeProblem(expected.width, expected.height, limits, {}); !why.empty()) {
        error = path + " " + why;
        return nullptr;
    }
    auto job = std::make_shared<PictureArrival>();
    job->file = full;
    job->limits = limits;
    job->expected = expected;
    job->key = key;
    return Arriving(path, expected, job);
}

// False as well for a texture without a job, whether it is ready or was refused.
bool PictureStillArriving(const Texture& t) {
    return t.arriving && !t.arriving->Finished();
}

// Must be called for an arriving picture to get its pixels: the worker never touches the texture.
// It does not wait, and can be called again after the outcome, giving the same state and reason.
PictureState PictureArrived(Texture& t, std::string* error) {
    if (!t.arriving) {
        if (t.missing && error) *error = t.path + " " + t.refusal;
        return t.missing ? PictureState::refused : PictureState::ready;
    }
    if (!t.arriving->Finished()) return PictureState::arriving;
    // Moving the job out empties `arriving`, so later calls take the branch above; the job itself
    // is released when this function returns.
    auto job = std::move(t.arriving);
    if (job->surface) {
        t.surface = job->surface;
        // Ownership has passed to the texture; otherwise the job's destructor would free the
        // surface it now uses.
        job->surface = nullptr;
        return PictureState::ready;
    }
    t.missing = true;
    t.refusal = job->error;
    // Remembered here rather than in the worker, because the refusal lists are not locked.
    if (job->key) Refused()[*job->key] = job->error;
    if (job->bytesKey) RefusedBytes()[*job->bytesKey] = job->error;
    if (error) *error = t.path + " " + t.refusal;
    return PictureState::refused;
}

// A texture still arriving is accepted, since its width and height are known from the start and
// the rectangle can be checked against them.
SpritePtr MakeSprite(std::shared_ptr<Texture> texture, const Rect& rect, Vec2 pivot, float pixelsPerUnit,
                     std::string& error) {
    if (!texture || !(texture->surface || texture->arriving)) {
        error = "no texture";
        return nullptr;
    }
    auto tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
    // Written as a negated "all is well" so that NaN, which fails every comparison, is refused
    // too. With a texture 128 wide, x = 96 and width 64 reach 160 and are refused.
    if (!(rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= tw &&
          rect.y + rect.height <= th)) {
        error = "the rectangle " + std::to_string(static_cast<int>(rect.width)) + " x " +
                std::to_string(static_cast<int>(rect.height)) + " does not lie within " + texture->path + " (" +
                std::to_string(texture->width) + " x " + std::to_string(texture->height) + ")";
        return nullptr;
    }
    if (!(pixelsPerUnit > 0)) {
        error = "pixels per unit must be above 0";
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    // The name is taken before the next line moves `texture` away and leaves it null.
    sprite->name = texture->path;
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

}  // namespace eng

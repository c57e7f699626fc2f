#pragma once
// Pictures made to cost a decoder far more than their size says, within every size cap, as the bytes a server
// would send.
#include <jpeglib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// A progressive JPEG whose script refines every coefficient of every component one bit at a time: thousands of
// scans, each of which walks the whole picture again.
inline std::string ManyScanJpeg(int w, int h) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    std::vector<jpeg_scan_info> scans;
    const int bits = 10;  // successive approximation from bit 9 down to 0
    for (int comp = 0; comp < 3; ++comp) {
        jpeg_scan_info s{};
        s.comps_in_scan = 1;
        s.component_index[0] = comp;
        s.Ss = 0, s.Se = 0, s.Ah = 0, s.Al = bits - 1;
        scans.push_back(s);
        for (int al = bits - 2; al >= 0; --al) {
            s.Ah = al + 1, s.Al = al;
            scans.push_back(s);
        }
    }
    for (int comp = 0; comp < 3; ++comp)
        for (int k = 1; k < 64; ++k) {
            jpeg_scan_info s{};
            s.comps_in_scan = 1;
            s.component_index[0] = comp;
            s.Ss = k, s.Se = k, s.Ah = 0, s.Al = bits - 1;
            scans.push_back(s);
            for (int al = bits - 2; al >= 0; --al) {
                s.Ah = al + 1, s.Al = al;
                scans.push_back(s);
            }
        }
    c.scan_info = scans.data();
    c.num_scans = static_cast<int>(scans.size());
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < w; ++x) {
            unsigned y = c.next_scanline, ux = static_cast<unsigned>(x);
            row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>((ux * 7 + y * 3) & 255);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>((ux ^ y) & 255);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>((ux * y) & 255);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string bytes(reinterpret_cast<char*>(out), outSize);
    std::free(out);
    return bytes;
}

// A JPEG start and frame header saying 257 x 257, then an SVG drawing of 32000 x 32000: a loader that guesses
// the kind from the content decodes the drawing, at its own size.
inline std::string SvgBehindJpegHeader() {
    std::string b = "\xFF\xD8";
    b += std::string("\xFF\xC0\x00\x11\x08\x01\x01\x01\x01\x03\x01\x11\x00\x02\x11\x01\x03\x11\x01", 19);
    b += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32000\" height=\"32000\">"
         "<rect width=\"32000\" height=\"32000\" fill=\"#3af\"/><circle cx=\"16000\" cy=\"16000\" r=\"15000\"/></svg>";
    return b;
}

// A PNG header, then one compressed text chunk that says it is longer than the file: a reader that takes a short
// read for a full one reads the same chunk again for ever (found by the picture fuzz target).
inline std::string CutOffTextPng() {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x08\0\0\0\x08\x08\x06\0\0\0\xc4\x0f\xbe\x8b", 33);
    b += std::string("\0\0\x04\x12zTXtk\0\0", 11);
    b += std::string(200, '\0');
    return b;
}

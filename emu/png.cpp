/*
 * Builds a PNG file by hand and joins two pictures into one. encodePng lays the picture out as raw
 * scanlines, each led by filter byte 0, deflates them with zlib's compress2, and wraps the result
 * in IHDR, IDAT and IEND chunks that putChunk frames with a big-endian length and a CRC.
 * sideBySide copies two pictures into one wider, all-black buffer and paints the columns between
 * them grey.
 */
#include "emu/png.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <zlib.h>

namespace codeforge::emu {

namespace {

// Big-endian, most significant byte first, as PNG stores lengths, sizes and CRCs: 13 becomes 00 00
// 00 0D.
void putU32(std::vector<char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(static_cast<std::uint8_t>(value >> shift)));
    }
}

/// A chunk: its length, type, data and the CRC of type and data.
void putChunk(std::vector<char>& out, std::string_view type, const std::vector<std::uint8_t>& data)
{
    putU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    for (const char c : type) {
        out.push_back(c);
    }
    for (const std::uint8_t byte : data) {
        out.push_back(static_cast<char>(byte));
    }
    // crc32 with no data gives the starting value; the sum then runs from `start`, after the
    // length just written, so it covers the type and data but not the length.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(out.data() + start), // NOLINT
                static_cast<uInt>(out.size() - start));
    putU32(out, static_cast<std::uint32_t>(crc));
}

} // namespace

std::vector<char> encodePng(const Picture& picture)
{
    // A buffer shorter than width × height × 3 also counts as empty, so the row copies below never
    // read past it: 256×224 needs 172032 bytes.
    const bool empty = picture.width == 0 || picture.height == 0 ||
                       picture.rgb.size() < std::size_t{picture.width} * picture.height * 3;
    const std::uint32_t width = empty ? 1 : picture.width;
    const std::uint32_t height = empty ? 1 : picture.height;
    // Each row: filter type 0 (none), then its pixels.
    std::vector<std::uint8_t> raw;
    // Each row is its pixels plus the filter byte: a 256-wide row takes 769 bytes.
    raw.reserve((std::size_t{width} * 3 + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        if (empty) {
            raw.insert(raw.end(), 3, 0);
            continue;
        }
        // cppcheck-suppress redundantInitialization
        const std::uint8_t* row = picture.rgb.data() + std::size_t{y} * width * 3;
        raw.insert(raw.end(), row, row + std::size_t{width} * 3);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    // compress2 writes the zlib stream (header, deflate data, Adler-32) that IDAT holds;
    // packedSize goes in as the bound and comes back as the real length, which the resize keeps.
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6);
    packed.resize(packedSize);

    constexpr std::string_view kSignature{"\x89PNG\r\n\x1A\n", 8};
    std::vector<char> out(kSignature.begin(), kSignature.end());
    out.reserve(packed.size() + 64);
    std::vector<std::uint8_t> header;
    // Width and height, four big-endian bytes each, plus the five bytes below make IHDR's 13.
    for (const std::uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    // 8 bits per sample, colour type 2 (RGB), deflate, no filter choice, no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

// Reads width × height × 3 bytes from each picture, so each buffer must hold that many; rows below
// the shorter picture keep the buffer's initial black.
Picture sideBySide(const Picture& left, const Picture& right, unsigned gap)
{
    Picture both;
    both.width = left.width + gap + right.width;
    both.height = std::max(left.height, right.height);
    both.rgb.assign(std::size_t{both.width} * both.height * 3, 0);
    const auto place = [&](const Picture& picture, unsigned x0) {
        for (unsigned y = 0; y < picture.height; ++y) {
            const auto from = picture.rgb.begin() +
                              static_cast<std::ptrdiff_t>(std::size_t{y} * picture.width * 3);
            std::copy(from, from + static_cast<std::ptrdiff_t>(picture.width) * 3,
                      both.rgb.begin() +
                          static_cast<std::ptrdiff_t>((std::size_t{y} * both.width + x0) * 3));
        }
    };
    place(left, 0);
    // The right picture starts after the left one and the gap: widths of 256 and a gap of 4 put it
    // at column 260 of a 516-wide picture.
    place(right, left.width + gap);
    // Grey 0x80 fills the gap's columns down the full height, including rows below the shorter
    // picture.
    for (unsigned y = 0; y < both.height; ++y) {
        for (unsigned x = left.width; x < left.width + gap; ++x) {
            std::fill_n(both.rgb.begin() +
                            static_cast<std::ptrdiff_t>((std::size_t{y} * both.width + x) * 3),
                        3, 0x80);
        }
    }
    return both;
}

} // namespace codeforge::emu

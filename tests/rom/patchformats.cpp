/*
 * Applies IPS and BPS patches to a source buffer and builds the round-trip cases that the patch
 * tests share. applyIps copies the source, then walks records from offset 5 until the EOF marker
 * and writes each record over the copy or past its end. applyBps reads its numbers through
 * NumberReader, which stops short of the 12-byte CRC trailer. It then replays the actions into an
 * output sized to the declared target and checks the three CRC32s with testCrc32. On a fault, each
 * applier returns the output built so far with a non-empty error. PatchCase::source derives every
 * byte from its offset, and PatchCase::target resizes that source and then runs the case's change
 * on it.
 */
#include "tests/rom/patchformats.h"

#include <algorithm>
#include <random>

namespace codeforge::testing {

namespace {

// Widens through unsigned char, so a byte such as 0xB1 gives 177 rather than a sign-extended huge
// size_t. There is no bounds check, so callers must check the range first.
std::size_t byteAt(std::span<const char> bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

// Reads the most significant byte first: the bytes 01 02 03 with count 3 give 0x010203. The caller
// must make sure that at + count is within the bytes.
std::size_t bigEndian(std::span<const char> bytes, std::size_t at, std::size_t count)
{
    std::size_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = (value << 8) | byteAt(bytes, at + i);
    }
    return value;
}

// Reads the least significant byte first: the bytes 78 56 34 12 give 0x12345678. It is used for
// the three CRC32s in the BPS trailer.
std::uint32_t littleEndian32(std::span<const char> bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(byteAt(bytes, at + i)) << (8 * i);
    }
    return value;
}

// A record may write past the current end. The gap is then zero-filled: with size 10 and at 12,
// the size becomes 13, and bytes 10 and 11 are 0.
void writeAt(std::vector<char>& out, std::size_t at, char byte)
{
    if (at >= out.size()) {
        out.resize(at + 1);
    }
    out[at] = byte;
}

/// Reads BPS numbers from a patch, never past `end`.
class NumberReader {
public:
    NumberReader(std::span<const char> patch, std::size_t end) : m_patch(patch), m_end(end) {}

    // Each byte adds its low 7 bits times shift, and a set high bit ends the number. After each
    // non-final byte, shift grows by 7 bits and is added once, so longer encodings start where
    // shorter ones end. Bytes 0x00 0x80 give 0 + 128 + 0 = 128, while a single 0x80 gives 0.
    bool read(std::uint64_t& number)
    {
        number = 0;
        std::uint64_t shift = 1;
        for (;;) {
            // shift reaches 2^63 only on a tenth byte, so a number takes at most nine bytes and
            // the sum stays within 64 bits.
            if (m_at >= m_end || shift > (std::uint64_t{1} << 56)) {
                return false;
            }
            const std::size_t x = byteAt(m_patch, m_at++);
            number += (x & 0x7F) * shift;
            if ((x & 0x80) != 0) {
                return true;
            }
            shift <<= 7;
            number += shift;
        }
    }
    [[nodiscard]] std::size_t at() const { return m_at; }
    // There is no bounds check here; callers compare count with end - at() before skipping.
    void skip(std::size_t count) { m_at += count; }

private:
    std::span<const char> m_patch;
    std::size_t m_end;
    // Starts at 4, past the "BPS1" magic.
    std::size_t m_at = 4;
};

// The low bit is the sign and the rest is the magnitude: encoded 5 moves the cursor back by 2.
// Moving before 0 is refused. The cursor lives in the caller across actions.
bool moveRelative(std::uint64_t encoded, std::int64_t& relative)
{
    const auto size = static_cast<std::int64_t>(encoded >> 1);
    relative += (encoded & 1) != 0 ? -size : size;
    return relative >= 0;
}

// Gives a fixed byte for each offset. The at >> 11 term changes the pattern every 2048 bytes:
// offset 0 gives 0, while offset 2048 gives 2048 * 13 & 0xFF = 0, plus 1, which is 1.
char sourceByte(std::size_t at)
{
    return static_cast<char>((at * 13 + (at >> 11)) & 0xFF);
}

// The complement always differs from the old byte. Flipping the same offset twice restores it.
void flip(std::vector<char>& bytes, std::size_t at)
{
    bytes[at] = static_cast<char>(~bytes[at]);
}

// Fills the half-open range [begin, end). Bytes that already hold the value stay the same.
void fillRun(std::vector<char>& bytes, std::size_t begin, std::size_t end, char value)
{
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(begin),
              bytes.begin() + static_cast<std::ptrdiff_t>(end), value);
}

void randomize(std::vector<char>& bytes, std::size_t begin, std::size_t end, unsigned seed)
{
    std::mt19937 random(seed);
    for (std::size_t i = begin; i < end; ++i) {
        // Never the source's own byte: every byte in the range changes.
        bytes[i] = static_cast<char>(bytes[i] ^ static_cast<char>(1 + random() % 255));
    }
}

// kPastEof is the source size for the cases that touch kEof, and it leaves room for ranges up to
// kEof + 100.
constexpr std::size_t kEof = 0x454F46;
constexpr std::size_t kPastEof = 0x460000;

} // namespace

IpsApplied applyIps(std::span<const char> source, std::span<const char> patch)
{
    IpsApplied applied;
    applied.output.assign(source.begin(), source.end());
    // Returns a copy of applied, holding whatever output was written before the fault.
    auto fail = [&applied](std::string why) {
        applied.error = std::move(why);
        return applied;
    };
    // Eight bytes is the least a patch can hold: "PATCH" followed directly by "EOF".
    if (patch.size() < 8 || std::string(patch.data(), 5) != "PATCH") {
        return fail("no PATCH at the start");
    }
    std::size_t at = 5;
    for (;;) {
        if (at + 3 > patch.size()) {
            return fail("no EOF");
        }
        // A record whose 3 offset bytes equal the marker is read here as the end, never as a
        // record.
        if (std::string(patch.data() + at, 3) == "EOF") {
            at += 3;
            // Exactly 3 trailing bytes give a new output size, and resize can also grow the output
            // with zeros. No trailing bytes means done; 1, 2 or more than 3 are refused.
            if (at + 3 == patch.size()) {
                applied.output.resize(bigEndian(patch, at, 3));
            } else if (at != patch.size()) {
                return fail("bytes after EOF");
            }
            return applied;
        }
        if (at + 5 > patch.size()) {
            return fail("a record cut short");
        }
        // The offset is 3 bytes (up to 0xFFFFFF) and the size is 2 bytes (up to 0xFFFF). A size of
        // 0 marks a run record, which the next branch reads.
        IpsRecord record{bigEndian(patch, at, 3), bigEndian(patch, at + 3, 2), false};
        at += 5;
        if (record.size == 0) {
            // A run needs 3 more bytes: a 2-byte count, then the one value to repeat.
            if (at + 3 > patch.size()) {
                return fail("a run record cut short");
            }
            record.run = true;
            record.size = bigEndian(patch, at, 2);
            if (record.size == 0) {
                return fail("a run record of no bytes");
            }
            for (std::size_t i = 0; i < record.size; ++i) {
                writeAt(applied.output, record.offset + i, patch[at + 2]);
            }
            at += 3;
        } else {
            // Literal data must lie wholly within the patch before any of it is written.
            if (at + record.size > patch.size()) {
                return fail("record data cut short");
            }
            for (std::size_t i = 0; i < record.size; ++i) {
                writeAt(applied.output, record.offset + i, patch[at + i]);
            }
            at += record.size;
        }
        applied.records.push_back(record);
    }
}

// Unlike applyIps, the output does not start from the source; it is sized to the declared target,
// and only the actions fill it.
BpsApplied applyBps(std::span<const char> source, std::span<const char> patch)
{
    BpsApplied applied;
    auto fail = [&applied](std::string why) {
        applied.error = std::move(why);
        return applied;
    };
    // The least a patch can hold is the 4-byte magic, three one-byte numbers and the 12-byte
    // trailer, which makes 19 bytes.
    if (patch.size() < 4 + 3 + 12 || std::string(patch.data(), 4) != "BPS1") {
        return fail("no BPS1 at the start");
    }
    // The trailer holds the source, target and patch CRC32s, 4 little-endian bytes each.
    const std::size_t end = patch.size() - 12;
    NumberReader numbers(patch, end);
    std::uint64_t sourceSize = 0;
    std::uint64_t targetSize = 0;
    std::uint64_t metadataSize = 0;
    if (!numbers.read(sourceSize) || !numbers.read(targetSize) || !numbers.read(metadataSize)) {
        return fail("sizes cut short");
    }
    if (sourceSize != source.size()) {
        return fail("source size differs");
    }
    // Capping the target at 1 GiB bounds the resize below. The metadata is checked before skip,
    // because skip does not check. No read passes end, so end - at() cannot underflow.
    if (targetSize > (std::uint64_t{1} << 30) || metadataSize > end - numbers.at()) {
        return fail("sizes out of range");
    }
    numbers.skip(metadataSize);
    std::vector<char>& out = applied.output;
    out.resize(targetSize);
    std::size_t written = 0;
    std::int64_t sourceRelative = 0;
    std::int64_t targetRelative = 0;
    while (numbers.at() < end) {
        std::uint64_t data = 0;
        if (!numbers.read(data)) {
            return fail("action cut short");
        }
        const auto command = static_cast<std::size_t>(data & 3);
        // The command is in the low 2 bits and length - 1 sits above them: data 9 gives command 1
        // (TargetRead) and length 3.
        const std::uint64_t length = (data >> 2) + 1;
        // written never exceeds targetSize, so this subtraction cannot underflow, and no action
        // can overrun the output.
        if (length > targetSize - written) {
            return fail("action writes past the target");
        }
        ++applied.actions[command];
        switch (command) {
        case 0: // SourceRead
            // SourceRead copies from the same offset in the source as the current output position.
            if (written + length > source.size()) {
                return fail("SourceRead past the source");
            }
            std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(written), length,
                        out.begin() + static_cast<std::ptrdiff_t>(written));
            break;
        case 1: // TargetRead
            // The literal bytes of a TargetRead follow the action's number in the patch.
            if (length > end - numbers.at()) {
                return fail("TargetRead past the patch");
            }
            std::copy_n(patch.begin() + static_cast<std::ptrdiff_t>(numbers.at()), length,
                        out.begin() + static_cast<std::ptrdiff_t>(written));
            numbers.skip(length);
            break;
        case 2: { // SourceCopy
            std::uint64_t encoded = 0;
            // The cursor moves first and then advances by length, so the next SourceCopy's offset
            // counts from the end of this copy.
            if (!numbers.read(encoded) || !moveRelative(encoded, sourceRelative) ||
                static_cast<std::uint64_t>(sourceRelative) + length > source.size()) {
                return fail("SourceCopy out of the source");
            }
            for (std::uint64_t i = 0; i < length; ++i) {
                out[written + i] = source[static_cast<std::size_t>(sourceRelative++)];
            }
            break;
        }
        default: { // TargetCopy
            std::uint64_t encoded = 0;
            if (!numbers.read(encoded) || !moveRelative(encoded, targetRelative) ||
                static_cast<std::uint64_t>(targetRelative) >= written) {
                return fail("TargetCopy from bytes not yet written");
            }
            for (std::uint64_t i = 0; i < length; ++i) {
                out[written + i] = out[static_cast<std::size_t>(targetRelative++)];
            }
            break;
        }
        }
        written += length;
    }
    if (numbers.at() != end) {
        return fail("actions run into the checksums");
    }
    // The actions must fill the target exactly; fewer bytes leave zero-filled output and are
    // refused.
    if (written != targetSize) {
        return fail("actions stop short of the target size");
    }
    if (littleEndian32(patch, end) != testCrc32(source)) {
        return fail("source CRC32 differs");
    }
    if (littleEndian32(patch, end + 4) != testCrc32(out)) {
        return fail("target CRC32 differs");
    }
    // The patch CRC covers every byte before its own 4, including the other two CRCs.
    if (littleEndian32(patch, end + 8) != testCrc32(patch.first(end + 8))) {
        return fail("patch CRC32 differs");
    }
    return applied;
}

std::uint32_t testCrc32(std::span<const char> bytes)
{
    // The reflected polynomial 0xEDB88320, a byte at a time from a table
    // made bit by bit.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t crc = n;
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320U : 0U);
            }
            made[n] = crc;
        }
        return made;
    }();
    // The register starts at all ones and is inverted at the end, so empty input gives 0.
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        // Indexes the table by the low byte of the register XORed with the input byte.
        crc = (crc >> 8) ^ table[(crc ^ static_cast<unsigned char>(c)) & 0xFF];
    }
    return crc ^ 0xFFFFFFFF;
}

// Depends only on sourceSize, so the writer tests and these appliers rebuild the same source.
std::vector<char> PatchCase::source() const
{
    std::vector<char> bytes(sourceSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = sourceByte(i);
    }
    return bytes;
}

std::vector<char> PatchCase::target() const
{
    std::vector<char> bytes = source();
    // A larger target is padded with 0x5A and a smaller one is truncated. The change runs after
    // the resize, so it can touch the grown bytes, and an empty change leaves the resized source
    // as it is.
    bytes.resize(targetSize, 0x5A);
    if (change) {
        change(bytes);
    }
    return bytes;
}

std::vector<PatchCase> patchCases()
{
    constexpr std::size_t k64 = 0x10000;
    constexpr std::size_t kMiB = 0x100000;
    using Bytes = std::vector<char>;
    return {
        {"no change", k64, k64, {}},
        {"empty files", 0, 0, {}},
        {"first byte", k64, k64, [](Bytes& b) { flip(b, 0); }},
        {"last byte", k64, k64, [](Bytes& b) { flip(b, b.size() - 1); }},
        {"one byte in the middle", k64, k64, [](Bytes& b) { flip(b, 0x8123); }},
        {"two changes four bytes apart", k64, k64,
         [](Bytes& b) {
             flip(b, 0x100);
             flip(b, 0x105);
         }},
        {"changes far apart", kMiB, kMiB,
         [](Bytes& b) {
             // In 1 MiB this flips 16 bytes, at offsets 17, 17 + 0x10001 and so on. Each is more
             // than 64 KiB from the next.
             for (std::size_t at = 17; at < b.size(); at += 0x10001) {
                 flip(b, at);
             }
         }},
        {"sparse random changes", kMiB, kMiB,
         [](Bytes& b) {
             // The fixed seed keeps the case repeatable. An offset drawn twice is flipped back, so
             // fewer than 2000 bytes may end up changed.
             std::mt19937 random(7);
             for (int i = 0; i < 2000; ++i) {
                 flip(b, random() % b.size());
             }
         }},
        {"every byte of 200 KiB changed", 200 * std::size_t{1024}, 200 * std::size_t{1024},
         [](Bytes& b) { randomize(b, 0, b.size(), 1); }},
        {"a run of one value longer than 0xFFFF", kMiB, kMiB,
         [](Bytes& b) { fillRun(b, 0x1000, 0x1000 + 100000, '\x55'); }},
        {"a run of one value to the last byte", k64, k64,
         [](Bytes& b) { fillRun(b, k64 - 40, k64, '\x55'); }},
        {"runs and changed bytes mixed", kMiB, kMiB,
         [](Bytes& b) {
             // Runs 64 times. Each step changes 20 bytes, then writes a run of zeros whose length
             // is at >> 12: at 0x100 the run is empty, and at 0x5100 it is 5 bytes.
             for (std::size_t at = 0x100; at < 0x40000; at += 0x1000) {
                 randomize(b, at, at + 20, static_cast<unsigned>(at));
                 fillRun(b, at + 20, at + 20 + (at >> 12), '\x00');
             }
         }},
        {"a change at 0x454F46", kPastEof, kPastEof, [](Bytes& b) { flip(b, kEof); }},
        {"changes at 0x454F45 and 0x454F46", kPastEof, kPastEof,
         [](Bytes& b) {
             // These are the bytes just before kEof and at kEof itself.
             flip(b, kEof - 1);
             flip(b, kEof);
         }},
        {"a change at 0x454F46 just after one at 0x454F40", kPastEof, kPastEof,
         [](Bytes& b) {
             // These changes are 6 bytes apart, so one record could cover both.
             flip(b, kEof - 6);
             flip(b, kEof);
         }},
        {"a full record that would end at 0x454F46", kPastEof, kPastEof,
         [](Bytes& b) { randomize(b, kEof - 0xFFFF, kEof + 100, 2); }},
        {"two full records that would end at 0x454F46", kPastEof, kPastEof,
         [](Bytes& b) { randomize(b, kEof - 2 * std::size_t{0xFFFF}, kEof + 100, 3); }},
        {"a run of one value ending at 0x454F46, changes after", kPastEof, kPastEof,
         [](Bytes& b) {
             // A 40-byte run ends just before kEof, and 10 changed bytes start at kEof.
             fillRun(b, kEof - 40, kEof, '\x55');
             randomize(b, kEof, kEof + 10, 4);
         }},
        {"a run of one value starting at 0x454F46", kPastEof, kPastEof,
         [](Bytes& b) { fillRun(b, kEof, kEof + 40, '\x55'); }},
        {"one changed byte at 0x454F45, then a run from 0x454F46", kPastEof, kPastEof,
         [](Bytes& b) {
             // One changed byte sits right before a 40-byte run that starts at kEof.
             flip(b, kEof - 1);
             fillRun(b, kEof, kEof + 40, '\x55');
         }},
        {"target longer than the source", k64, k64 + 3000, [](Bytes& b) { flip(b, 10); }},
        {"target longer, grown with one value", k64, k64 + 3000, {}},
        {"target shorter than the source", k64, k64 - 3000, [](Bytes& b) { flip(b, 10); }},
        {"16 MiB, the last byte changed", 16 * kMiB, 16 * kMiB,
         [](Bytes& b) { flip(b, b.size() - 1); }},
    };
}

} // namespace codeforge::testing

#include "rom/bps.h"

#include <cstdint>
#include <vector>

#include <zlib.h>

#include "rom/difference.h"

namespace codeforge {

namespace {

enum class Action : std::uint8_t { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

/// A run of one byte at least this long is copied from the target itself.
constexpr std::size_t kRunLength = 16;

std::uint32_t crcOf(std::span<const char> bytes)
{
    return static_cast<std::uint32_t>(crc32_z(
        crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

class BpsWriter {
public:
    BpsWriter(std::span<const char> source, std::span<const char> target)
        : m_source(source), m_target(target)
    {
    }

    std::vector<char> write()
    {
        m_out.assign({'B', 'P', 'S', '1'});
        putNumber(m_source.size());
        putNumber(m_target.size());
        putNumber(0); // no metadata
        const std::size_t size = m_target.size();
        std::size_t at = 0;
        while (at < size) {
            const std::size_t changed = nextDifference(m_source, m_target, at);
            if (changed > at) {
                putAction(Action::SourceRead, changed - at);
            }
            at = nextAgreement(m_source, m_target, changed);
            if (at > changed) {
                writeChanged(changed, at);
            }
        }
        putCrc(crcOf(m_source));
        putCrc(crcOf(m_target));
        putCrc(crcOf(m_out));
        return std::move(m_out);
    }

private:
    /// Changed bytes [begin, end): literal bytes, and a long run of one byte
    /// as its first byte followed by a copy of the byte just written.
    void writeChanged(std::size_t begin, std::size_t end)
    {
        std::size_t literal = begin;
        std::size_t at = begin;
        while (at < end) {
            std::size_t runEnd = at + 1;
            while (runEnd < end && m_target[runEnd] == m_target[at]) {
                ++runEnd;
            }
            if (runEnd - at >= kRunLength) {
                putLiteral(literal, at + 1);
                putAction(Action::TargetCopy, runEnd - at - 1);
                putOffset(static_cast<std::int64_t>(at) - m_targetRelative);
                m_targetRelative = static_cast<std::int64_t>(runEnd) - 1;
                literal = runEnd;
            }
            at = runEnd;
        }
        if (literal < end) {
            putLiteral(literal, end);
        }
    }

    void putLiteral(std::size_t begin, std::size_t end)
    {
        putAction(Action::TargetRead, end - begin);
        const auto bytes = m_target.subspan(begin, end - begin);
        m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    }

    void putAction(Action action, std::size_t length)
    {
        putNumber(((static_cast<std::uint64_t>(length) - 1) << 2) |
                  static_cast<std::uint64_t>(action));
    }

    /// A relative offset: its size shifted left, the sign in bit 0.
    void putOffset(std::int64_t delta)
    {
        const std::uint64_t size =
            delta < 0 ? static_cast<std::uint64_t>(-delta) : static_cast<std::uint64_t>(delta);
        putNumber((size << 1) | (delta < 0 ? 1U : 0U));
    }

    /// BPS numbers: seven bits a byte, low first, the last byte marked by bit
    /// 7; each further byte counts one less, so no number has two encodings.
    void putNumber(std::uint64_t number)
    {
        for (;;) {
            const auto low = static_cast<std::uint8_t>(number & 0x7F);
            number >>= 7;
            if (number == 0) {
                m_out.push_back(static_cast<char>(0x80 | low));
                return;
            }
            m_out.push_back(static_cast<char>(low));
            --number;
        }
    }

    void putCrc(std::uint32_t crc)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            m_out.push_back(static_cast<char>((crc >> shift) & 0xFF));
        }
    }

    std::span<const char> m_source;
    std::span<const char> m_target;
    std::vector<char> m_out;
    std::int64_t m_targetRelative = 0;
};

} // namespace

PatchFile makeBps(std::span<const char> source, std::span<const char> target)
{
    return BpsWriter(source, target).write();
}

} // namespace codeforge

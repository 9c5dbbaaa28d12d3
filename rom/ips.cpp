#include "rom/ips.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "rom/difference.h"

namespace codeforge {

namespace {

/// Read as a 3-byte offset, "EOF" ends the patch: no record may start here.
constexpr std::size_t kEofOffset = 0x454F46;
constexpr std::size_t kMaxRecord = 0xFFFF;
/// A record costs 5 bytes before its data: changes closer than that share one.
constexpr std::size_t kJoinGap = 5;
/// A run of one byte at least this long gets a run-length record (8 bytes).
constexpr std::size_t kRunLength = 16;

struct Span {
    std::size_t begin;
    std::size_t end;
};

class IpsWriter {
public:
    IpsWriter(std::span<const char> source, std::span<const char> target)
        : m_source(source), m_target(target)
    {
    }

    std::vector<char> write()
    {
        m_out.assign({'P', 'A', 'T', 'C', 'H'});
        for (const Span& span : changedSpans()) {
            writeSpan(span);
        }
        m_out.insert(m_out.end(), {'E', 'O', 'F'});
        return std::move(m_out);
    }

private:
    /// The ranges of changed bytes, those closer than kJoinGap joined.
    [[nodiscard]] std::vector<Span> changedSpans() const
    {
        std::vector<Span> spans;
        const std::size_t size = m_target.size();
        std::size_t at = nextDifference(m_source, m_target, 0);
        while (at < size) {
            const std::size_t end = nextAgreement(m_source, m_target, at);
            if (!spans.empty() && at - spans.back().end < kJoinGap) {
                spans.back().end = end;
            } else {
                spans.push_back({at, end});
            }
            at = nextDifference(m_source, m_target, end);
        }
        return spans;
    }

    /// Bytes from `at` equal to the one there, up to `limit`.
    [[nodiscard]] std::size_t runAt(std::size_t at, std::size_t limit) const
    {
        std::size_t end = at + 1;
        while (end < limit && m_target[end] == m_target[at]) {
            ++end;
        }
        return end - at;
    }

    /// Length of a plain record from `at`: up to where a long run starts.
    [[nodiscard]] std::size_t plainLength(std::size_t at, std::size_t limit) const
    {
        std::size_t runStart = at;
        std::size_t end = at + 1;
        for (; end < limit; ++end) {
            if (m_target[end] != m_target[end - 1]) {
                runStart = end;
            }
            if (end + 1 - runStart >= kRunLength && runStart > at) {
                return runStart - at;
            }
        }
        return end - at;
    }

    void writeSpan(const Span& span)
    {
        // Start a change at 454F46 one byte early: that byte is the target's
        // own, so writing it again changes nothing.
        std::size_t at = span.begin == kEofOffset ? kEofOffset - 1 : span.begin;
        while (at < span.end) {
            const std::size_t limit = std::min(span.end, at + kMaxRecord);
            const std::size_t run = runAt(at, limit);
            const bool repeated = run >= kRunLength;
            std::size_t length = repeated ? run : plainLength(at, limit);
            if (at + length == kEofOffset && at + length < span.end) {
                // The next record would start at 454F46: end this one a byte
                // earlier, or, a single byte long, a byte later.
                length = length > 1 ? length - 1 : length + 1;
            }
            putNumber(at, 3);
            if (repeated) {
                putNumber(0, 2);
                putNumber(length, 2);
                m_out.push_back(m_target[at]);
            } else {
                putNumber(length, 2);
                const auto bytes = m_target.subspan(at, length);
                m_out.insert(m_out.end(), bytes.begin(), bytes.end());
            }
            at += length;
        }
    }

    /// Big-endian, as IPS writes its numbers.
    void putNumber(std::size_t value, int bytes)
    {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
            m_out.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    }

    std::span<const char> m_source;
    std::span<const char> m_target;
    std::vector<char> m_out;
};

} // namespace

PatchFile makeIps(std::span<const char> source, std::span<const char> target)
{
    if (target.size() < source.size()) {
        return failed("IPS cannot shorten a file: the patched file has " +
                      std::to_string(target.size()) + " bytes, the original " +
                      std::to_string(source.size()));
    }
    if (target.size() > kIpsMaxSize) {
        return failed("IPS offsets stop at 16 MiB: the patched file has " +
                      std::to_string(target.size()) + " bytes");
    }
    return IpsWriter(source, target).write();
}

} // namespace codeforge

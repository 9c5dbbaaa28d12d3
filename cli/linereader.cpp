/*
 * Splits a stream into lines through one growing char buffer, handing out string_views into it.
 * next searches for '\n' from past the bytes already known to hold none. fill moves the unread
 * bytes to the front, doubles the buffer when one line fills it, then appends one sgetn. A view
 * from next points into m_buffer, so the next call may move or free its bytes.
 */
#include "cli/linereader.h"

#include <cstring>
#include <exception>

namespace codeforge::cli {

namespace {

// Only one '\r' is dropped: "ab\r\r" gives "ab\r".
std::string_view withoutCarriageReturn(const char* data, std::size_t size)
{
    if (size > 0 && data[size - 1] == '\r') {
        --size;
    }
    return {data, size};
}

} // namespace

LineReader::LineReader(std::istream& in, std::size_t chunkSize)
    : m_source(in.rdbuf()), m_capacity(chunkSize > 0 ? chunkSize : 1)
{
    m_buffer.reset(new char[m_capacity]);
}

bool LineReader::next(std::string_view& line)
{
    if (m_first) {
        m_first = false;
        // A byte order mark some editors put first: not part of the input.
        while (m_end - m_begin < 3 && fill()) {
        }
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (std::string_view(m_buffer.get() + m_begin, m_end - m_begin)
                .starts_with(kByteOrderMark)) {
            m_begin += kByteOrderMark.size();
        }
    }
    for (;;) {
        // Skipping m_scanned keeps a long line from being searched again after each refill.
        const std::size_t from = m_begin + m_scanned;
        if (from < m_end) {
            const void* hit = std::memchr(m_buffer.get() + from, '\n', m_end - from);
            if (hit != nullptr) {
                const char* start = m_buffer.get() + m_begin;
                const auto size = static_cast<std::size_t>(static_cast<const char*>(hit) - start);
                line = withoutCarriageReturn(start, size);
                // The +1 steps past the '\n', which no line includes.
                m_begin += size + 1;
                m_scanned = 0;
                return true;
            }
        }
        // Every unread byte is now known to hold no '\n'; the count is relative to m_begin, so the
        // move in fill keeps it right.
        m_scanned = m_end - m_begin;
        if (!fill()) {
            if (m_begin == m_end) {
                return false;
            }
            // The input ended without a final '\n': the rest is the last line.
            line = withoutCarriageReturn(m_buffer.get() + m_begin, m_end - m_begin);
            m_begin = m_end;
            m_scanned = 0;
            return true;
        }
    }
}

bool LineReader::fill()
{
    // Once the end was met, no further read is tried.
    if (m_atEnd || m_source == nullptr) {
        return false;
    }
    const std::size_t pending = m_end - m_begin;
    // Moves the unread bytes to offset 0, so the free room is at the end.
    if (m_begin > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, pending);
        m_begin = 0;
        m_end = pending;
    }
    // The buffer is full only if the unread bytes fill it; capacity 4 holding "abcd" with no '\n'
    // grows to 8.
    if (m_end == m_capacity) {
        // One line fills the whole buffer: grow it to hold the line.
        const std::size_t grown = m_capacity * 2;
        std::unique_ptr<char[]> bigger(new char[grown]);
        std::memcpy(bigger.get(), m_buffer.get(), m_end);
        m_buffer = std::move(bigger);
        m_capacity = grown;
    }
    std::streamsize got = 0;
    // got stays 0 after a throw, so the input counts as over and failed() tells it apart.
    try {
        got = m_source->sgetn(m_buffer.get() + m_end,
                              static_cast<std::streamsize>(m_capacity - m_end));
    } catch (const std::exception&) {
        // A closed or unreadable descriptor.
        m_failed = true;
    }
    // Zero bytes read is taken as the end of the input.
    if (got <= 0) {
        m_atEnd = true;
        return false;
    }
    m_end += static_cast<std::size_t>(got);
    return true;
}

} // namespace codeforge::cli

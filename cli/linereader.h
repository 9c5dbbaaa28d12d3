#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string_view>

namespace codeforge::cli {

/// Splits a stream into lines with large reads from its buffer, so a batch of
/// millions of lines runs in fixed memory. A line ends at "\n"; a "\r" right
/// before it, or right before the end of the input, belongs to the line end.
/// A last line without a line end is a line; a line longer than the buffer
/// makes the buffer grow to hold it. A UTF-8 byte order mark opening the
/// input is no part of the first line.
class LineReader {
public:
    explicit LineReader(std::istream& in, std::size_t chunkSize = std::size_t{1} << 16);

    /// The next line, valid until the next call; false once the input is
    /// over or could not be read.
    bool next(std::string_view& line);

    /// True when the input ended because it could not be read (a closed or
    /// unreadable descriptor), not at its end.
    [[nodiscard]] bool failed() const { return m_failed; }

private:
    bool fill();

    std::streambuf* m_source;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity;
    std::size_t m_begin = 0;   // start of the unread data
    std::size_t m_scanned = 0; // unread bytes already known to hold no "\n"
    std::size_t m_end = 0;     // end of the data read so far
    bool m_atEnd = false;
    bool m_failed = false;
    bool m_first = true; // the first line is still to come
};

} // namespace codeforge::cli

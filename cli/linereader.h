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
/// makes the buffer grow to hold it.
class LineReader {
public:
    explicit LineReader(std::istream& in, std::size_t chunkSize = std::size_t{1} << 16);

    /// The next line, valid until the next call; false once the input is over.
    bool next(std::string_view& line);

private:
    bool fill();

    std::streambuf* m_source;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity;
    std::size_t m_begin = 0;   // start of the unread data
    std::size_t m_scanned = 0; // unread bytes already known to hold no "\n"
    std::size_t m_end = 0;     // end of the data read so far
    bool m_atEnd = false;
};

} // namespace codeforge::cli

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string_view>

namespace codeforge::cli {

/// A large output buffer written to a stream's buffer in big blocks, so a
/// batch does not pay the stream's per-call cost for every field.
class OutBuffer {
public:
    explicit OutBuffer(std::ostream& out, std::size_t capacity = std::size_t{1} << 20);
    OutBuffer(const OutBuffer&) = delete;
    OutBuffer& operator=(const OutBuffer&) = delete;
    ~OutBuffer();

    void put(char c)
    {
        if (m_size == m_capacity) {
            drain();
        }
        m_data[m_size++] = c;
    }

    void put(std::string_view text);
    void putNumber(std::int32_t number);

    /// Writes everything held so far and flushes the stream.
    void flush();

    /// False once the stream refused some of the output.
    bool good() const { return m_good; }

private:
    void drain();

    std::ostream& m_out;
    std::unique_ptr<char[]> m_data;
    std::size_t m_capacity;
    std::size_t m_size = 0;
    bool m_good = true;
};

} // namespace codeforge::cli

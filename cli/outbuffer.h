#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

namespace codeforge::cli {

/// A large output buffer written to a stream's buffer in big blocks, so a
/// batch does not pay the stream's per-call cost for every field.
class OutBuffer {
public:
    explicit OutBuffer(std::ostream& out, std::size_t capacity = std::size_t{1} << 16);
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

    void put(std::string_view text)
    {
        // An empty text may have no storage at all (a null pointer), which
        // memcpy must not be given even for no bytes.
        if (text.empty()) {
            return;
        }
        if (text.size() <= m_capacity - m_size) {
            std::memcpy(m_data.get() + m_size, text.data(), text.size());
            m_size += text.size();
            return;
        }
        putLarge(text);
    }

    void putNumber(std::int32_t number);

    /// Room for at least `size` more bytes, written through the returned
    /// pointer and then committed with commit(); only for sizes well below
    /// the capacity.
    char* reserve(std::size_t size)
    {
        if (size > m_capacity - m_size) {
            drain();
        }
        return m_data.get() + m_size;
    }
    void commit(const char* end) { m_size = static_cast<std::size_t>(end - m_data.get()); }

    /// The most reserve() may be asked for.
    [[nodiscard]] std::size_t capacity() const { return m_capacity; }

    /// Writes everything held so far and flushes the stream.
    void flush();

    /// False once the stream refused some of the output.
    [[nodiscard]] bool good() const { return m_good; }

private:
    void putLarge(std::string_view text);
    void drain();

    std::ostream& m_out;
    std::unique_ptr<char[]> m_data;
    std::size_t m_capacity;
    std::size_t m_size = 0;
    bool m_good = true;
};

} // namespace codeforge::cli

/*
 * Gathers output in one heap block and hands it to the stream's buffer with a single sputn per
 * drain. put falls back to putLarge when a text won't fit; flush and the destructor push out what
 * is held. m_good, once false, stays false.
 */
#include "cli/outbuffer.h"

#include <charconv>
#include <cstring>

namespace codeforge::cli {

OutBuffer::OutBuffer(std::ostream& out, std::size_t capacity)
    : m_out(out), m_data(new char[capacity]), m_capacity(capacity)
{
}

OutBuffer::~OutBuffer()
{
    flush();
}

void OutBuffer::putLarge(std::string_view text)
{
    // Drain first so the text keeps its order after what was held.
    drain();
    if (text.size() < m_capacity) {
        std::memcpy(m_data.get(), text.data(), text.size());
        m_size = text.size();
        return;
    }
    // Too big to be worth copying: hand it to the stream directly.
    if (m_good && m_out.rdbuf() != nullptr) {
        const auto size = static_cast<std::streamsize>(text.size());
        // After a short write, later drains drop their bytes unwritten.
        m_good = m_out.rdbuf()->sputn(text.data(), size) == size;
    } else {
        m_good = false;
    }
}

void OutBuffer::putNumber(std::int32_t number)
{
    // Sixteen bytes fit any int32: -2147483648 is eleven characters.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void OutBuffer::drain()
{
    if (m_size == 0) {
        return;
    }
    if (m_good && m_out.rdbuf() != nullptr) {
        const auto size = static_cast<std::streamsize>(m_size);
        m_good = m_out.rdbuf()->sputn(m_data.get(), size) == size;
    } else {
        m_good = false;
    }
    m_size = 0;
}

void OutBuffer::flush()
{
    drain();
    m_out.flush();
    if (!m_out) {
        m_good = false;
    }
}

} // namespace codeforge::cli

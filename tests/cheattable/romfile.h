#pragma once

// Synthetic ROM images written to a fresh folder of their own, opened as the
// windows open them, and the bundled opcode table for the bytes found.

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "cheattable/romlookup.h"
#include "opcodes/opdetails.h"
#include "tests/rom/testimage.h"

namespace codeforge::testing {

/// A folder removed with the object, named for the running test.
class ScratchFolder {
public:
    ScratchFolder()
        : m_path(std::filesystem::temp_directory_path() /
                 ("codeforge-cheattable-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] std::filesystem::path file(const std::string& name) const
    {
        return m_path / name;
    }

    /// Writes `bytes` to the file `name` and returns its path.
    [[nodiscard]] std::filesystem::path put(const std::string& name,
                                            const std::vector<char>& bytes) const
    {
        std::filesystem::path path = file(name);
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    std::filesystem::path m_path;
};

/// A 512 KiB HiRom image whose first instruction, at ROM offset 8000 (what
/// C0:8000 reads), is LDA Absolute (AD).
inline ImageSpec hiRomWithLda()
{
    ImageSpec shape;
    shape.mapping = Mapping::HiRom;
    shape.romSize = 0x80000;
    shape.firstInstruction = 0xAD;
    shape.title = "CHEAT TABLE TEST";
    return shape;
}

/// The opcode Details from the source tree's bundled table.
inline report::OpcodeLookup bundledLookup()
{
    return [](std::string value) {
        return op2details(std::move(value), std::filesystem::path(CODEFORGE_SOURCE_DIR) / "data");
    };
}

} // namespace codeforge::testing

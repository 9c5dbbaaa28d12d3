#pragma once

// Synthetic ROM images written to a fresh folder of their own or opened as a
// workspace, and the bundled opcode table for the bytes found.

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "opcodes/opdetails.h"
#include "tests/rom/testimage.h"
#include "workspace/romworkspace.h"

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

/// The image of `shape` opened as a workspace named "game.sfc", its codes
/// read by the shape's mapping; its code not traced yet.
inline workspace::RomWorkspace openedRom(const ImageSpec& shape)
{
    workspace::Placement how;
    how.mapping = shape.mapping;
    Result<workspace::RomWorkspace> rom =
        workspace::RomWorkspace::fromBytes(makeImage(shape), "game.sfc", how);
    EXPECT_TRUE(rom) << rom.message();
    return std::move(*rom);
}

/// The opcode Details from the source tree's bundled table.
inline report::OpcodeLookup bundledLookup()
{
    return [](std::string value) {
        return op2details(std::move(value), std::filesystem::path(CODEFORGE_SOURCE_DIR) / "data");
    };
}

} // namespace codeforge::testing

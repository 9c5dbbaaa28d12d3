// Whole-file reads and atomic writes, in a fresh temporary folder per test.

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "files/files.h"

namespace codeforge {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("codeforge-files-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    [[nodiscard]] fs::path path(const std::string& name) const { return m_dir / name; }

    static void put(const fs::path& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string contents(const fs::path& file)
    {
        const Result<std::vector<char>> read = readWholeFile(file, 1 << 20);
        return read ? std::string(read->begin(), read->end()) : std::string();
    }
    /// Files in the folder: a failed or finished write leaves no temporary.
    [[nodiscard]] std::size_t fileCount() const
    {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

private:
    fs::path m_dir;
};

TEST_F(FilesTest, ReadsAWholeFileWithNulBytes)
{
    put(path("a.bin"), std::string("AB\0CD", 5));
    const Result<std::vector<char>> read = readWholeFile(path("a.bin"), 5);
    ASSERT_TRUE(read) << read.message();
    EXPECT_EQ(std::string(read->begin(), read->end()), std::string("AB\0CD", 5));
}

TEST_F(FilesTest, RefusesWhatIsNoReadableFileOfTheSize)
{
    put(path("big"), "123456");
    struct Case {
        fs::path file;
        std::string wanted;
    };
    const std::vector<Case> cases{
        {path("big"), "is larger than 5 bytes"},
        {path("missing"), "cannot be opened: No such file or directory"},
        {path(""), "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        const Result<std::vector<char>> read = readWholeFile(c.file, 5);
        ASSERT_FALSE(read) << c.file;
        EXPECT_NE(read.message().find(c.wanted), std::string::npos)
            << c.file << ": " << read.message();
    }
}

TEST_F(FilesTest, WritesANewFileAndReplacesAnOldOneWhole)
{
    EXPECT_TRUE(writeFileAtomically(path("out"), std::string_view("first")));
    EXPECT_EQ(contents(path("out")), "first");
    ::chmod(path("out").c_str(), 0640);
    EXPECT_TRUE(writeFileAtomically(path("out"), std::string_view("second, longer")));
    EXPECT_EQ(contents(path("out")), "second, longer");
    struct stat info {};
    ASSERT_EQ(::stat(path("out").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640U) << "an existing file keeps its permissions";
    EXPECT_EQ(fileCount(), 1U) << "no temporary file is left behind";
}

TEST_F(FilesTest, NeverWritesOverAnInput)
{
    put(path("in.cht"), "original");
    const std::vector<fs::path> inputs{path("in.cht")};
    // The same file reached by another name is still the input.
    const std::string error =
        writeFileAtomically(path(".") / "in.cht", std::string_view("new"), inputs).message();
    EXPECT_NE(error.find("is an input file"), std::string::npos) << error;
    EXPECT_EQ(contents(path("in.cht")), "original");
}

TEST_F(FilesTest, AFailedWriteLeavesNothingBehind)
{
    fs::create_directories(path("folder"));
    EXPECT_NE(
        writeFileAtomically(path("folder"), std::string_view("x")).message().find("is a folder"),
        std::string::npos);
    EXPECT_FALSE(writeFileAtomically(path("no/such/dir/out"), std::string_view("x")));
    EXPECT_EQ(fileCount(), 1U);
}

TEST_F(FilesTest, WritesThroughASymbolicLinkToItsTarget)
{
    put(path("real.cht"), "old");
    fs::create_symlink("real.cht", path("link.cht"));
    ASSERT_TRUE(writeFileAtomically(path("link.cht"), std::string_view("new")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path("link.cht")))) << "the link stays a link";
    EXPECT_EQ(contents(path("real.cht")), "new");
    // The link's target is still an input, whichever name it is given by.
    const std::vector<fs::path> inputs{path("real.cht")};
    EXPECT_NE(writeFileAtomically(path("link.cht"), std::string_view("x"), inputs)
                  .message()
                  .find("is an input file"),
              std::string::npos);
    EXPECT_EQ(contents(path("real.cht")), "new");
}

TEST_F(FilesTest, NamesGivenAsUtf8AreTheFilesOfThoseNames)
{
    // A name typed on a command line arrives as UTF-8, whatever the system
    // names its files in; it reads and writes the file of that very name, and
    // messages give it back as typed.
    const std::vector<std::string> names{"plain.cht", "Zelda \u2013 \u00fc \u30c6\u30b9\u30c8.cht",
                                         "\u540d\u524d with spaces.smc"};
    for (const std::string& name : names) {
        const fs::path file = path("") / pathFromUtf8(name);
        EXPECT_EQ(file.filename().string(), name);
        ASSERT_TRUE(writeFileAtomically(file, std::string_view("bytes"))) << name;
        EXPECT_EQ(contents(file), "bytes") << name;
        EXPECT_TRUE(fs::exists(path(name))) << name << ": the name on disk is the UTF-8 one";
        const std::string missing =
            readWholeFile(path("") / pathFromUtf8("no " + name), 5).message();
        EXPECT_NE(missing.find("no " + name + "\""), std::string::npos) << missing;
    }
    EXPECT_EQ(fileCount(), names.size());
}

TEST_F(FilesTest, ReadsAPipeToItsEndUnderTheSameLimit)
{
    // A process substitution (<(cat f)) hands over a pipe, not a file.
    for (const auto& [text, limit, fits] :
         {std::tuple<std::string, std::size_t, bool>{"cheat text", 64, true},
          {std::string(100, 'x'), 64, false}}) {
        ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
        std::thread writer([this, text = text] { put(path("pipe"), text); });
        const Result<std::vector<char>> read = readWholeFile(path("pipe"), limit);
        writer.join();
        fs::remove(path("pipe"));
        if (fits) {
            ASSERT_TRUE(read) << read.message();
            EXPECT_EQ(std::string(read->begin(), read->end()), text);
        } else {
            EXPECT_NE(read.message().find("is larger than 64 bytes"), std::string::npos)
                << read.message();
        }
    }
}

} // namespace
} // namespace codeforge

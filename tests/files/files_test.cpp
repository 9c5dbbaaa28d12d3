// Whole-file reads and atomic writes, in a fresh temporary folder per test.

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

/// Everything a descriptor holds now, without waiting for more.
std::string drain(int fd)
{
    std::string text;
    std::array<char, 256> chunk{};
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got <= 0) {
            return text;
        }
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

TEST_F(FilesTest, WritesIntoWhatIsNoRegularFileAndLeavesItInPlace)
{
    // Each case makes something that is no file of a folder, hands back the
    // name to write to and a descriptor that receives what is written into
    // it. Replacing it instead would leave a regular file in its place and
    // the reader with nothing. A pseudo-terminal stands for a device such as
    // /dev/null, which a failing test must not be able to destroy.
    struct Case {
        std::string name;
        std::function<std::pair<fs::path, int>()> make;
    };
    std::vector<int> opened;
    const auto keep = [&opened](int fd) {
        opened.push_back(fd);
        return fd;
    };
    const auto fifo = [this, &keep](const std::string& name) {
        EXPECT_EQ(::mkfifo(path(name).c_str(), 0600), 0);
        // Opened for reading first, so that opening it to write does not wait.
        return keep(::open(path(name).c_str(), O_RDONLY | O_NONBLOCK));
    };
    const auto terminal = [&keep]() {
        const int master = keep(::posix_openpt(O_RDWR | O_NOCTTY));
        EXPECT_EQ(::grantpt(master), 0);
        EXPECT_EQ(::unlockpt(master), 0);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        const fs::path device = ::ptsname(master);
        // Held open, so that the terminal is not hung up when the write
        // closes it and what was written stays readable.
        keep(::open(device.c_str(), O_RDWR | O_NOCTTY));
        return std::pair<fs::path, int>{device, master};
    };
    const std::vector<Case> cases{
        {"a FIFO",
         [&] {
             return std::pair{path("out.fifo"), fifo("out.fifo")};
         }},
        {"a FIFO through a symbolic link",
         [&] {
             const int reader = fifo("real.fifo");
             fs::create_symlink("real.fifo", path("link.fifo"));
             return std::pair{path("link.fifo"), reader};
         }},
        {"a character device", terminal},
        {"a character device through a symbolic link",
         [&] {
             const auto [device, reader] = terminal();
             fs::create_symlink(device, path("tty"));
             return std::pair{path("tty"), reader};
         }},
        {"the name of an open pipe (/dev/fd/N)",
         [&] {
             std::array<int, 2> ends{};
             EXPECT_EQ(::pipe(ends.data()), 0);
             keep(ends[1]);
             ::fcntl(keep(ends[0]), F_SETFL, O_NONBLOCK);
             return std::pair{fs::path("/dev/fd/" + std::to_string(ends[1])), ends[0]};
         }},
    };
    for (const Case& c : cases) {
        const auto [target, reader] = c.make();
        ASSERT_GE(reader, 0) << c.name;
        struct stat before {};
        ASSERT_EQ(::stat(target.c_str(), &before), 0) << c.name;
        const Result<void> written = writeFileAtomically(target, std::string_view("new bytes"));
        ASSERT_TRUE(written) << c.name << ": " << written.message();
        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0) << c.name;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name << " was replaced";
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << c.name;
        // Without a line feed, a terminal passes the text on unchanged.
        EXPECT_EQ(drain(reader), "new bytes") << c.name;
    }
    for (const int fd : opened) {
        ::close(fd);
    }
}

TEST_F(FilesTest, TheNameOfAnOpenDescriptorWritesToItWhereItsOutputStands)
{
    // "-o /dev/stdout" with standard output sent to a file by the shell: the
    // bytes follow what the program wrote there before, as its own writes
    // would; the file is neither replaced nor emptied.
    struct stat before {};
    const int fd = ::open(path("shell.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "summary\n", 8), 8);
    ASSERT_EQ(::stat(path("shell.out").c_str(), &before), 0);
    for (const std::string& name :
         {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)}) {
        const Result<void> put = writeFileAtomically(name, std::string_view("new "));
        EXPECT_TRUE(put) << name << ": " << put.message();
    }
    ::close(fd);
    EXPECT_EQ(contents(path("shell.out")), "summary\nnew new ");
    struct stat after {};
    ASSERT_EQ(::stat(path("shell.out").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(fileCount(), 1U);
}

TEST_F(FilesTest, RefusesASocketAndLeavesIt)
{
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path("sock").string();
    ASSERT_LT(name.size(), sizeof address.sun_path);
    name.copy(address.sun_path, name.size());
    ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string error = writeFileAtomically(path("sock"), std::string_view("x")).message();
    ::close(server);
    EXPECT_NE(error.find("is a socket, not a file"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_socket(path("sock")));
}

} // namespace
} // namespace codeforge

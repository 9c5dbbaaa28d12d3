#include "files/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace codeforge {

namespace {

std::string quoted(const std::filesystem::path& path)
{
    return "\"" + path.string() + "\"";
}

std::string systemError(int error)
{
    return std::strerror(error); // NOLINT(concurrency-mt-unsafe): single-threaded tools
}

/// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    [[nodiscard]] int get() const { return m_fd; }
    /// Closes now; false when close reports an error (a write not done).
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

} // namespace

Result<std::vector<char>> readWholeFile(const std::filesystem::path& path, std::size_t maxSize)
{
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return failed(quoted(path) + ": cannot be opened: " + systemError(errno));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return failed(quoted(path) + ": cannot be read: " + systemError(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        return failed(quoted(path) + " is a folder, not a file");
    }
    if (!S_ISREG(info.st_mode)) {
        return failed(quoted(path) + " is not a regular file");
    }
    if (static_cast<std::size_t>(info.st_size) > maxSize) {
        return failed(quoted(path) + " is larger than " + std::to_string(maxSize) + " bytes");
    }
    std::vector<char> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return failed(quoted(path) + ": cannot be read: " +
                          (got < 0 ? systemError(errno) : std::string("file shrank while read")));
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

Result<void> writeFileAtomically(const std::filesystem::path& target, std::span<const char> bytes,
                                 std::span<const std::filesystem::path> inputs)
{
    for (const std::filesystem::path& input : inputs) {
        if (sameFile(target, input)) {
            return failed(quoted(target) + " is an input file; write the result to another file");
        }
    }
    std::error_code error;
    if (std::filesystem::is_directory(target, error)) {
        return failed(quoted(target) + " is a folder, not a file");
    }
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    Descriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0) {
        return failed(quoted(target) + ": cannot write in its folder: " + systemError(errno));
    }
    auto fail = [&temporary, &target](const std::string& why) {
        ::unlink(temporary.c_str());
        return failed(quoted(target) + ": " + why);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return fail("cannot be written: " + systemError(errno));
        }
        done += static_cast<std::size_t>(put);
    }
    // A new file gets the permissions a plain create would give (mkstemp
    // makes it private); an existing target keeps its own.
    struct stat info {};
    mode_t mode = 0666;
    if (::stat(target.c_str(), &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::fchmod(file.get(), mode) != 0 || ::fsync(file.get()) != 0) {
        return fail("cannot be written: " + systemError(errno));
    }
    if (!file.close()) {
        return fail("cannot be written: " + systemError(errno));
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        return fail("cannot be replaced: " + systemError(errno));
    }
    return {};
}

} // namespace codeforge

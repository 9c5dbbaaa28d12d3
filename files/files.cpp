#include "files/files.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/pages.h"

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

/// Everything `fd` gives until its end, when that is at most `maxSize` bytes.
Result<std::vector<char>> readToEnd(int fd, std::size_t maxSize, const std::string& name)
{
    std::vector<char> bytes;
    std::array<char, 65536> chunk{};
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return failed(name + ": cannot be read: " + systemError(errno));
        }
        if (got == 0) {
            return bytes;
        }
        if (bytes.size() + static_cast<std::size_t>(got) > maxSize) {
            return failed(name + " is larger than " + std::to_string(maxSize) + " bytes");
        }
        bytes.insert(bytes.end(), chunk.data(), chunk.data() + got);
    }
}

/// The file a write to `path` lands in: `path`, or the file its chain of
/// symbolic links ends at (which may not exist yet).
std::filesystem::path throughLinks(const std::filesystem::path& path)
{
    std::filesystem::path place = path;
    // A loop of links is cut short; opening the last one then fails.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(place, error))) {
            break;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(place, error);
        if (error) {
            break;
        }
        place = next.is_absolute() ? next : place.parent_path() / next;
    }
    return place;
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
        // A pipe, a process substitution, a device: read to its end, no
        // more than a file may hold.
        return readToEnd(file.get(), maxSize, quoted(path));
    }
    if (static_cast<std::size_t>(info.st_size) > maxSize) {
        return failed(quoted(path) + " is larger than " + std::to_string(maxSize) + " bytes");
    }
    std::vector<char> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    prepareToFill(std::span<char>(bytes.data(), bytes.capacity()));
    bytes.resize(static_cast<std::size_t>(info.st_size));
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
    // A symbolic link is written through: its target gets the new bytes and
    // the link stays a link.
    const std::filesystem::path place = throughLinks(target);
    const std::filesystem::path folder =
        place.has_parent_path() ? place.parent_path() : std::filesystem::path(".");
    std::string temporary = (folder / ("." + place.filename().string() + ".XXXXXX")).string();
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
    if (::stat(place.c_str(), &info) == 0) {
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
    if (std::rename(temporary.c_str(), place.c_str()) != 0) {
        return fail("cannot be replaced: " + systemError(errno));
    }
    return {};
}

} // namespace codeforge

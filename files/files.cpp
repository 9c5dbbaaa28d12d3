#include "files/files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "files/pages.h"

namespace codeforge {

namespace {

// What differs between the systems, in a few calls: Windows names files in
// UTF-16 (path::c_str() is a wchar_t string there), opens them through the
// C library's wide calls in binary mode, and replaces a file with
// ReplaceFileW or MoveFileExW instead of rename.
#ifdef _WIN32
using FileInfo = struct _stat64;

int openToRead(const std::filesystem::path& path)
{
    return ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int infoOf(int fd, FileInfo& info)
{
    return ::_fstat64(fd, &info);
}

int closeFile(int fd)
{
    return ::_close(fd);
}

// The C library reads and writes at most an unsigned int's worth at a time.
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;

std::ptrdiff_t readSome(int fd, char* data, std::size_t size)
{
    return ::_read(fd, data, static_cast<unsigned>(std::min(size, kLargestTransfer)));
}

std::ptrdiff_t writeSome(int fd, const char* data, std::size_t size)
{
    return ::_write(fd, data, static_cast<unsigned>(std::min(size, kLargestTransfer)));
}
#else
using FileInfo = struct stat;

int openToRead(const std::filesystem::path& path)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int infoOf(int fd, FileInfo& info)
{
    return ::fstat(fd, &info);
}

int closeFile(int fd)
{
    return ::close(fd);
}

std::ptrdiff_t readSome(int fd, char* data, std::size_t size)
{
    return ::read(fd, data, size);
}

std::ptrdiff_t writeSome(int fd, const char* data, std::size_t size)
{
    return ::write(fd, data, size);
}
#endif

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
            closeFile(m_fd);
        }
    }
    [[nodiscard]] int get() const { return m_fd; }
    /// Closes now; false when close reports an error (a write not done).
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return closeFile(fd) == 0;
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
        const std::ptrdiff_t got = readSome(fd, chunk.data(), chunk.size());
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

/// The descriptor of this process that `path` names, if it names one:
/// /dev/stdout, /dev/fd/3, /proc/self/fd/1 (where /dev/stdout leads). What
/// it leads to is whatever the program was handed, a pipe, a terminal or a
/// file a shell opened, and writing to the descriptor itself continues that
/// output where it stands.
std::optional<int> ownDescriptor(const std::filesystem::path& path)
{
    const std::string name = path.lexically_normal().generic_string();
    if (name == "/dev/stdout") {
        return 1;
    }
    if (name == "/dev/stderr") {
        return 2;
    }
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (name.size() > folder.size() && name.starts_with(folder) &&
            name.find_first_not_of("0123456789", folder.size()) == std::string::npos &&
            name.size() - folder.size() <= 9) {
            return std::stoi(name.substr(folder.size()));
        }
    }
    return std::nullopt;
}

/// Where a write to `path` lands: `path`, or the file its chain of symbolic
/// links ends at (which may not exist yet); or, when the chain names one of
/// this process's descriptors, that descriptor. Another process's
/// descriptors (/proc/PID/fd/N) are told apart too: they are no file of a
/// folder either.
struct LinkEnd {
    std::filesystem::path place;
    std::optional<int> descriptor;
    bool foreignDescriptor = false;
};

LinkEnd throughLinks(const std::filesystem::path& path)
{
    LinkEnd end{path, ownDescriptor(path)};
    // A loop of links is cut short; opening the last one then fails.
    for (int hops = 0; hops < 40 && !end.descriptor; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(end.place, error))) {
            break;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(end.place, error);
        if (error) {
            break;
        }
        end.place = next.is_absolute() ? next : end.place.parent_path() / next;
        end.descriptor = ownDescriptor(end.place);
        end.foreignDescriptor = end.foreignDescriptor ||
                                end.place.lexically_normal().generic_string().starts_with("/proc/");
    }
    return end;
}

/// Writes all of `bytes` to `fd`; false with errno when the system refuses.
bool writeAll(int fd, std::span<const char> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::ptrdiff_t put = writeSome(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            if (put == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

#ifdef _WIN32
/// Windows' own words for its error `code`, without the closing full stop
/// and line end.
std::string windowsError(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) {
        return "Windows error " + std::to_string(code);
    }
    std::string words = utf8FromWide(std::wstring_view(text, length));
    ::LocalFree(text);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                              words.back() == '.')) {
        words.pop_back();
    }
    return words;
}

/// Why `path` names what only Linux has, as the end of a message; nothing
/// for any other name. /dev/fd/63 is what a process substitution of a Unix
/// shell on Windows (Git Bash, MSYS2, Cygwin) hands a program.
std::optional<std::string> notOnWindows(const std::filesystem::path& path)
{
    const std::string name = path.generic_string();
    if (name.starts_with("/dev/") || name.starts_with("/proc/")) {
        return std::string(" names a Linux device or process substitution, which Windows has not: "
                           "save that input to a file and name the file");
    }
    return std::nullopt;
}

/// Whether `path` names one of Windows' devices (NUL, CON, PRN, AUX,
/// COM1-9, LPT1-9, with any extension, in any folder), or is a device path
/// (\\.\...): written into as the shell's ">" would, never replaced.
bool isWindowsDevice(const std::filesystem::path& path)
{
    const std::wstring whole = path.wstring();
    if (whole.starts_with(L"\\\\.\\")) {
        return true;
    }
    std::wstring stem = path.filename().wstring();
    stem.resize(std::min(stem.size(), stem.find(L'.')));
    while (!stem.empty() && (stem.back() == L' ' || stem.back() == L':')) {
        stem.pop_back();
    }
    for (wchar_t& c : stem) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    if (stem == L"NUL" || stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"CONIN$" ||
        stem == L"CONOUT$") {
        return true;
    }
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

/// Writes `bytes` into the device `target` names.
Result<void> writeIntoDevice(const std::filesystem::path& target, std::span<const char> bytes)
{
    Descriptor file(::_wopen(target.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT));
    if (file.get() < 0) {
        return failed(quoted(target) + ": cannot be opened to write: " + systemError(errno));
    }
    if (!writeAll(file.get(), bytes) || !file.close()) {
        return failed(quoted(target) + ": cannot be written: " + systemError(errno));
    }
    return {};
}

/// Whether `path` is a symbolic link or a junction.
bool isLink(const std::filesystem::path& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

/// A new, empty file beside `place` for the new bytes, named into
/// `temporary`, open for writing; -1 with errno when none can be made.
int createTemporary(const std::filesystem::path& place, std::filesystem::path& temporary)
{
    const std::filesystem::path folder = place.has_parent_path() ? place.parent_path() : ".";
    static std::atomic<unsigned long> attempt = 0;
    for (int tries = 0; tries < 100; ++tries) {
        const unsigned long tag = ::GetCurrentProcessId() * 7919UL + ++attempt + ::GetTickCount();
        temporary = folder / (L"." + place.filename().wstring() + L"." + std::to_wstring(tag));
        const int fd =
            ::_wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

/// Puts the written bytes on the disk; false with errno when that fails.
/// The file's attributes come from the file it replaces (ReplaceFileW keeps
/// them) or from its folder.
bool settle(int fd, const std::filesystem::path& /*place*/)
{
    return ::_commit(fd) == 0;
}

/// Moves `temporary` over `place` in one step; why not, when it cannot.
/// ReplaceFileW keeps an existing file's attributes, owner and security;
/// a new name is a plain move.
std::optional<std::string> replace(const std::filesystem::path& place,
                                   const std::filesystem::path& temporary)
{
    // Full names: Wine's ReplaceFileW takes no relative ones.
    std::error_code error;
    const std::filesystem::path to = std::filesystem::absolute(place, error);
    if (error) {
        return error.message();
    }
    const std::filesystem::path from = std::filesystem::absolute(temporary, error);
    if (error) {
        return error.message();
    }
    if (::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                       nullptr) != 0) {
        return std::nullopt;
    }
    DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) {
        if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
            return std::nullopt;
        }
        code = ::GetLastError();
    }
    return windowsError(code);
}
#else
/// A new, empty file beside `place` for the new bytes, named into
/// `temporary`, open for writing; -1 with errno when none can be made.
int createTemporary(const std::filesystem::path& place, std::filesystem::path& temporary)
{
    const std::filesystem::path folder =
        place.has_parent_path() ? place.parent_path() : std::filesystem::path(".");
    std::string name = (folder / ("." + place.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd >= 0) {
        temporary = name;
    }
    return fd;
}

/// Gives the new file its permissions and puts it on the disk; false with
/// errno when that fails. A new file gets the permissions a plain create
/// would give (mkstemp makes it private); an existing target keeps its own.
bool settle(int fd, const std::filesystem::path& place)
{
    struct stat info {};
    mode_t mode = 0666;
    if (::stat(place.c_str(), &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    return ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
}

/// Writes `bytes` into what `target` names, as a shell's ">" would: opened
/// without being made or replaced (a device, a FIFO, another process's
/// descriptor), emptied first when it is a regular file.
Result<void> writeInto(const std::filesystem::path& target, std::span<const char> bytes,
                       bool regular)
{
    int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    if (regular) {
        flags |= O_TRUNC;
    }
    int fd = -1;
    do {
        fd = ::open(target.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    Descriptor file(fd);
    if (file.get() < 0) {
        return failed(quoted(target) + ": cannot be opened to write: " + systemError(errno));
    }
    if (!writeAll(file.get(), bytes) || !file.close()) {
        return failed(quoted(target) + ": cannot be written: " + systemError(errno));
    }
    return {};
}

/// Moves `temporary` over `place` in one step; why not, when it cannot.
std::optional<std::string> replace(const std::filesystem::path& place,
                                   const std::filesystem::path& temporary)
{
    if (std::rename(temporary.c_str(), place.c_str()) != 0) {
        return systemError(errno);
    }
    return std::nullopt;
}
#endif

} // namespace

std::filesystem::path pathFromUtf8(std::string_view name)
{
    // char8_t text is UTF-8 on every system; a std::string is read in the C
    // library's locale on Windows.
    return {std::u8string(name.begin(), name.end())};
}

#ifdef _WIN32
std::string utf8FromWide(std::wstring_view text)
{
    if (text.empty()) {
        return {};
    }
    const int wide = static_cast<int>(text.size());
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, bytes.data(), size, nullptr, nullptr);
    return bytes;
}
#endif

Result<std::vector<char>> readWholeFile(const std::filesystem::path& path, std::size_t maxSize)
{
    const Descriptor file(openToRead(path));
    if (file.get() < 0) {
        const int error = errno;
#ifdef _WIN32
        if (const std::optional<std::string> why = notOnWindows(path)) {
            return failed(quoted(path) + *why);
        }
        // Windows opens no folder as a file; say so rather than "Permission denied".
        std::error_code ignored;
        if (std::filesystem::is_directory(path, ignored)) {
            return failed(quoted(path) + " is a folder, not a file");
        }
#endif
        return failed(quoted(path) + ": cannot be opened: " + systemError(error));
    }
    FileInfo info{};
    if (infoOf(file.get(), info) != 0) {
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
        const std::ptrdiff_t got = readSome(file.get(), bytes.data() + done, bytes.size() - done);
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

Result<void> checkOutput(const std::filesystem::path& target,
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
#ifdef _WIN32
    if (const std::optional<std::string> why = notOnWindows(target)) {
        return failed(quoted(target) + *why);
    }
    if (isWindowsDevice(target)) {
        return {};
    }
    if (isLink(target)) {
        return failed(quoted(target) +
                      " is a symbolic link or junction, which Codeforge on Windows "
                      "does not write through: name the file it leads to");
    }
#endif
    // A new file needs its folder; a device, a FIFO or a descriptor's name
    // is there already.
    const LinkEnd end = throughLinks(target);
    if (!end.descriptor && !std::filesystem::exists(end.place, error)) {
        const std::filesystem::path folder =
            end.place.has_parent_path() ? end.place.parent_path() : std::filesystem::path(".");
        if (!std::filesystem::is_directory(folder, error)) {
            return failed(quoted(target) + ": cannot write in its folder: " + systemError(ENOENT));
        }
    }
    return {};
}

Result<void> writeFileAtomically(const std::filesystem::path& target, std::span<const char> bytes,
                                 std::span<const std::filesystem::path> inputs)
{
    if (Result<void> usable = checkOutput(target, inputs); !usable) {
        return usable;
    }
    // A symbolic link is written through: its target gets the new bytes and
    // the link stays a link.
    const LinkEnd end = throughLinks(target);
#ifdef _WIN32
    // NUL, CON and the like take the bytes as "> NUL" would give them.
    if (isWindowsDevice(target)) {
        return writeIntoDevice(target, bytes);
    }
#else
    // Only a regular file is replaced. What else stands there is written
    // into, as a shell's ">" would: /dev/null takes the bytes, a FIFO's
    // reader gets them, /dev/stdout reaches what the program was handed.
    // Renaming over one would leave a regular file where the system's device
    // or a reader's pipe was.
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && (S_ISBLK(info.st_mode) || S_ISSOCK(info.st_mode))) {
        return failed(quoted(target) + (S_ISBLK(info.st_mode) ? " is a disk" : " is a socket") +
                      ", not a file: Codeforge writes to files, pipes and character devices only");
    }
    if (end.descriptor && ::fcntl(*end.descriptor, F_GETFD) != -1) {
        if (!writeAll(*end.descriptor, bytes)) {
            return failed(quoted(target) + ": cannot be written: " + systemError(errno));
        }
        return {};
    }
    if ((exists && !S_ISREG(info.st_mode)) || end.foreignDescriptor) {
        return writeInto(target, bytes, exists && S_ISREG(info.st_mode));
    }
#endif
    const std::filesystem::path& place = end.place;
    std::filesystem::path temporary;
    Descriptor file(createTemporary(place, temporary));
    if (file.get() < 0) {
        return failed(quoted(target) + ": cannot write in its folder: " + systemError(errno));
    }
    auto fail = [&temporary, &target](const std::string& why) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return failed(quoted(target) + ": " + why);
    };
    if (!writeAll(file.get(), bytes)) {
        return fail("cannot be written: " + systemError(errno));
    }
    if (!settle(file.get(), place)) {
        return fail("cannot be written: " + systemError(errno));
    }
    if (!file.close()) {
        return fail("cannot be written: " + systemError(errno));
    }
    if (const std::optional<std::string> why = replace(place, temporary)) {
        return fail("cannot be replaced: " + *why);
    }
    return {};
}

} // namespace codeforge

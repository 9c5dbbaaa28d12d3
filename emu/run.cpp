/*
 * Runs a game in a libretro core inside a forked child process, so a crash or a hang in the core
 * ends only that child. guarded forks; the child loads the core and the game through Host, does
 * the given work, and writes 'O' and a little-endian stream from Writer, or 'E' and a reason, into
 * a pipe. The parent reads until end of file or the session's watchdog, kills the child when time
 * runs out, and turns signals and failed exits into messages. runPlans, runVariants and
 * ramOfStates supply the work, and readOutcomes or Reader parse its stream in the order it was
 * written. Without native cores, all three report kNoCoresHere.
 */
#include "emu/run.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <span>
#include <system_error>
#include <utility>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// Set only outside Windows and Emscripten; it selects the fork-and-dlopen code below, and
// otherwise the entry points only report that cores cannot run here.
#define CODEFORGE_NATIVE_CORES 1
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libretro.h>
#endif

namespace codeforge::emu {

namespace {

/// The folders Debian installs libretro cores in, and the cores tried, the
/// fastest first.
constexpr std::array<const char*, 3> kCoreFolders = {"/usr/lib/x86_64-linux-gnu/libretro",
                                                     "/usr/lib/aarch64-linux-gnu/libretro",
                                                     "/usr/lib/libretro"};
constexpr std::array<const char*, 3> kCoreNames = {"bsnes_mercury_performance_libretro.so",
                                                   "bsnes_mercury_balanced_libretro.so",
                                                   "bsnes_mercury_accuracy_libretro.so"};

} // namespace

// Folders form the outer loop and names the inner one, so the first name found in the earliest
// folder wins; an error from is_regular_file, such as an absent folder, just counts as not found.
std::optional<std::filesystem::path> installedCore()
{
    for (const char* folder : kCoreFolders) {
        for (const char* name : kCoreNames) {
            std::filesystem::path path = std::filesystem::path(folder) / name;
            std::error_code error;
            if (std::filesystem::is_regular_file(path, error)) {
                return path;
            }
        }
    }
    return std::nullopt;
}

#ifndef CODEFORGE_NATIVE_CORES

bool canLoadCores()
{
    return false;
}

Result<std::vector<Outcome>> runPlans(const Session& /*session*/,
                                      const std::vector<Plan>& /*plans*/)
{
    return failed(std::string(kNoCoresHere));
}

Result<std::vector<Outcome>> runVariants(const Session& /*session*/, const Plan& /*base*/,
                                         const std::vector<Variant>& /*variants*/)
{
    return failed(std::string(kNoCoresHere));
}

Result<std::vector<std::vector<std::uint8_t>>>
ramOfStates(const Session& /*session*/, const std::vector<std::vector<std::uint8_t>>& /*states*/)
{
    return failed(std::string(kNoCoresHere));
}

#else

bool canLoadCores()
{
    return true;
}

namespace {

/// A byte stream the child writes and the parent reads.
class Writer {
public:
    // Low byte first, the order Reader::u32 reads back.
    void u32(std::uint32_t value)
    {
        for (unsigned shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    // A length as u32 and then the bytes, so an empty vector is just four zero bytes.
    void blob(const std::vector<std::uint8_t>& data)
    {
        u32(static_cast<std::uint32_t>(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    std::vector<std::uint8_t> bytes;
};

class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& data) : m_data(data) {}
    // Stops at the end of the data: a value cut short keeps the bytes it got, and past the end it
    // reads 0, so a short stream gives zeros and empty blobs instead of reads out of range.
    std::uint32_t u32()
    {
        std::uint32_t value = 0;
        for (unsigned shift = 0; shift < 32 && m_at < m_data.size(); shift += 8) {
            value |= static_cast<std::uint32_t>(m_data[m_at++]) << shift;
        }
        return value;
    }
    std::vector<std::uint8_t> blob()
    {
        // The length is clamped to the bytes left, so a size larger than what remains yields only
        // what is there.
        const std::size_t size = std::min<std::size_t>(u32(), m_data.size() - m_at);
        std::vector<std::uint8_t> data(m_data.begin() + static_cast<std::ptrdiff_t>(m_at),
                                       m_data.begin() + static_cast<std::ptrdiff_t>(m_at + size));
        m_at += size;
        return data;
    }

private:
    // Only a reference: the vector must outlive the Reader.
    const std::vector<std::uint8_t>& m_data;
    std::size_t m_at = 0;
};

/// A core loaded in this (child) process, and the game in it. The core
/// calls back into plain functions, so the one host of the process is
/// reached through a global.
class Host {
public:
    explicit Host(std::filesystem::path path) : m_path(std::move(path)) {}
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    // Unloads the game before deinit, the reverse of load, and each only if load got that far.
    ~Host()
    {
        if (m_gameLoaded) {
            m_unloadGame();
        }
        if (m_initialised) {
            m_deinit();
        }
        // The library stays mapped: the process ends right after.
    }

    /// Loads the core and the game; the one-line reason when it cannot.
    std::string load(const std::vector<std::uint8_t>& rom)
    {
        // RTLD_NOW binds every symbol at once, so a core that cannot link fails here instead of in
        // the middle of a run.
        m_library = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_library == nullptr) {
            const char* why = dlerror();
            return "the core " + m_path.string() + " cannot be loaded: " + (why ? why : "");
        }
        // The chain stops at the first absent symbol, whose name symbol leaves in m_missing for
        // the message.
        if (!symbol(m_init, "retro_init") || !symbol(m_deinit, "retro_deinit") ||
            !symbol(m_setEnvironment, "retro_set_environment") ||
            !symbol(m_setVideo, "retro_set_video_refresh") ||
            !symbol(m_setAudio, "retro_set_audio_sample") ||
            !symbol(m_setAudioBatch, "retro_set_audio_sample_batch") ||
            !symbol(m_setInputPoll, "retro_set_input_poll") ||
            !symbol(m_setInputState, "retro_set_input_state") ||
            !symbol(m_loadGame, "retro_load_game") || !symbol(m_unloadGame, "retro_unload_game") ||
            !symbol(m_run, "retro_run") || !symbol(m_memoryData, "retro_get_memory_data") ||
            !symbol(m_memorySize, "retro_get_memory_size") ||
            !symbol(m_serializeSize, "retro_serialize_size") ||
            !symbol(m_serialize, "retro_serialize") ||
            !symbol(m_unserialize, "retro_unserialize") ||
            !symbol(m_cheatReset, "retro_cheat_reset") || !symbol(m_cheatSet, "retro_cheat_set") ||
            !symbol(m_avInfo, "retro_get_system_av_info")) {
            return "the core " + m_path.string() + " is no libretro core (it lacks " + m_missing +
                   ")";
        }
        // s_host must be set before the callbacks are handed over, since a core may call
        // environment from retro_set_environment or retro_init.
        s_host = this;
        m_setEnvironment(&environment);
        m_setVideo(&video);
        m_setAudio(&audio);
        m_setAudioBatch(&audioBatch);
        m_setInputPoll(&inputPoll);
        m_setInputState(&inputState);
        m_init();
        m_initialised = true;
        retro_game_info game{"game.sfc", rom.data(), rom.size(), nullptr};
        if (!m_loadGame(&game)) {
            return "the core refused the ROM image";
        }
        m_gameLoaded = true;
        // A frontend asks for the picture's size and timing now; a core may
        // settle its pixel format only then.
        retro_system_av_info av{};
        m_avInfo(&av);
        return {};
    }

    /// The core's state now.
    std::vector<std::uint8_t> save()
    {
        // An empty result means no state: a size of 0 and a failed serialize both give it, and the
        // callers check for it.
        std::vector<std::uint8_t> state(m_serializeSize());
        if (state.empty() || !m_serialize(state.data(), state.size())) {
            return {};
        }
        return state;
    }

    bool restore(const std::vector<std::uint8_t>& state)
    {
        return m_unserialize(state.data(), state.size());
    }

    /// Work RAM, as the core keeps it.
    std::span<std::uint8_t> ram()
    {
        // The span points into the core's own memory, so writes through it change the running
        // game; a core that gives no pointer yields an empty span, which runPlan reports.
        auto* data = static_cast<std::uint8_t*>(m_memoryData(RETRO_MEMORY_SYSTEM_RAM));
        const std::size_t size = m_memorySize(RETRO_MEMORY_SYSTEM_RAM);
        return data == nullptr ? std::span<std::uint8_t>{} : std::span(data, size);
    }

    void cheats(const std::vector<std::string>& codes)
    {
        // Clears the earlier codes first, so one plan's cheats replace the last plan's instead of
        // adding to them; indices count from 0.
        m_cheatReset();
        unsigned index = 0;
        for (const std::string& code : codes) {
            m_cheatSet(index++, true, code.c_str());
        }
    }

    /// Runs one frame with `buttons` held.
    void frame(std::uint16_t buttons)
    {
        // inputState reads m_buttons while retro_run polls input, so it must be set before m_run.
        m_buttons = buttons;
        m_run();
    }

    [[nodiscard]] const Picture& picture() const { return m_picture; }

private:
    template <typename F>
    bool symbol(F& function, const char* name)
    {
        void* address = dlsym(m_library, name);
        if (address == nullptr) {
            m_missing = name;
            return false;
        }
        function =
            reinterpret_cast<F>(address); // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
        return true;
    }

    static void ignoreLog(retro_log_level /*level*/, const char* /*format*/, ...) {}

    // Answers the core's requests: it accepts only the three pixel formats video can convert,
    // allows duplicate frames (the null frames video skips), hands over a log that drops
    // everything and a directory that does not exist, accepts a list of announcements without
    // acting on them, reports that no variable changed, and declines anything else.
    static bool environment(unsigned command, void* data)
    {
        switch (command) {
        case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT: {
            const auto format = *static_cast<const retro_pixel_format*>(data);
            if (format == RETRO_PIXEL_FORMAT_XRGB8888 || format == RETRO_PIXEL_FORMAT_RGB565 ||
                format == RETRO_PIXEL_FORMAT_0RGB1555) {
                s_host->m_format = format;
                return true;
            }
            return false;
        }
        case RETRO_ENVIRONMENT_GET_CAN_DUPE:
            *static_cast<bool*>(data) = true;
            return true;
        case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
            static_cast<retro_log_callback*>(data)->log = &ignoreLog;
            return true;
        case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
        case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
            *static_cast<const char**>(data) = "/nonexistent";
            return true;
        case RETRO_ENVIRONMENT_SET_PERFORMANCE_LEVEL:
        case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
        case RETRO_ENVIRONMENT_SET_CONTROLLER_INFO:
        case RETRO_ENVIRONMENT_SET_MEMORY_MAPS:
        case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
        case RETRO_ENVIRONMENT_SET_SUBSYSTEM_INFO:
        case RETRO_ENVIRONMENT_SET_VARIABLES:
            return true;
        case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
            *static_cast<bool*>(data) = false;
            return true;
        default:
            return false;
        }
    }

    // Converts each frame to packed 8-bit RGB in m_picture, row by row using `pitch`, so only the
    // last frame drawn is kept.
    static void video(const void* data, unsigned width, unsigned height, std::size_t pitch)
    {
        if (data == nullptr) { // a duplicate of the last frame
            return;
        }
        Picture& shot = s_host->m_picture;
        shot.width = width;
        shot.height = height;
        shot.rgb.resize(std::size_t{width} * height * 3);
        // cppcheck-suppress redundantInitialization
        // cppcheck-suppress unreadVariable
        const auto* rows = static_cast<const std::uint8_t*>(data);
        std::uint8_t* to = shot.rgb.data();
        for (unsigned y = 0; y < height; ++y) {
            // cppcheck-suppress redundantInitialization
            const std::uint8_t* row = rows + std::size_t{y} * pitch;
            for (unsigned x = 0; x < width; ++x) {
                // The four bytes are read as one native 32-bit value whose bits 16-23 are red,
                // 8-15 green and 0-7 blue; the top byte is dropped.
                if (s_host->m_format == RETRO_PIXEL_FORMAT_XRGB8888) {
                    std::uint32_t pixel = 0;
                    std::memcpy(&pixel, row + std::size_t{x} * 4, 4);
                    *to++ = static_cast<std::uint8_t>(pixel >> 16);
                    *to++ = static_cast<std::uint8_t>(pixel >> 8);
                    *to++ = static_cast<std::uint8_t>(pixel);
                    continue;
                }
                std::uint16_t pixel = 0;
                std::memcpy(&pixel, row + std::size_t{x} * 2, 2);
                const bool wide = s_host->m_format == RETRO_PIXEL_FORMAT_RGB565;
                // cppcheck-suppress duplicateValueTernary ; pixel is filled by memcpy
                const unsigned red = wide ? (pixel >> 11) & 0x1F : (pixel >> 10) & 0x1F;
                // cppcheck-suppress duplicateValueTernary
                const unsigned green = wide ? ((pixel >> 5) & 0x3F) >> 1 : (pixel >> 5) & 0x1F;
                const unsigned blue = pixel & 0x1F;
                // cppcheck-suppress badBitmaskCheck ; pixel is filled by memcpy
                *to++ = static_cast<std::uint8_t>(red << 3 | red >> 2);
                // cppcheck-suppress badBitmaskCheck
                *to++ = static_cast<std::uint8_t>(green << 3 | green >> 2);
                // cppcheck-suppress badBitmaskCheck
                *to++ = static_cast<std::uint8_t>(blue << 3 | blue >> 2);
            }
        }
    }

    static void audio(std::int16_t /*left*/, std::int16_t /*right*/) {}
    // Sound is dropped; returning every frame tells the core it was all taken.
    static std::size_t audioBatch(const std::int16_t* /*data*/, std::size_t frames)
    {
        return frames;
    }
    static void inputPoll() {}
    // Only the joypad on port 0 is held; the mask query returns all 16 bits at once, and otherwise
    // bit `id` of m_buttons answers, so a plan's button bits follow libretro's joypad ids (bit 0
    // is B).
    static std::int16_t inputState(unsigned port, unsigned device, unsigned /*index*/, unsigned id)
    {
        if (port != 0 || device != RETRO_DEVICE_JOYPAD) {
            return 0;
        }
        if (id == RETRO_DEVICE_ID_JOYPAD_MASK) {
            return static_cast<std::int16_t>(s_host->m_buttons);
        }
        return id < 16 && (s_host->m_buttons >> id & 1U) != 0 ? 1 : 0;
    }

    // The one Host the static callbacks reach; load sets it and nothing clears it, so a process
    // loads a single Host, as child does.
    static inline Host* s_host = nullptr;

    std::filesystem::path m_path;
    void* m_library = nullptr;
    std::string m_missing;
    bool m_initialised = false;
    bool m_gameLoaded = false;
    // Frames are read as 0RGB1555 until the core asks for another format.
    retro_pixel_format m_format = RETRO_PIXEL_FORMAT_0RGB1555;
    std::uint16_t m_buttons = 0;
    Picture m_picture;

    void (*m_init)() = nullptr;
    void (*m_deinit)() = nullptr;
    void (*m_setEnvironment)(retro_environment_t) = nullptr;
    void (*m_setVideo)(retro_video_refresh_t) = nullptr;
    void (*m_setAudio)(retro_audio_sample_t) = nullptr;
    void (*m_setAudioBatch)(retro_audio_sample_batch_t) = nullptr;
    void (*m_setInputPoll)(retro_input_poll_t) = nullptr;
    void (*m_setInputState)(retro_input_state_t) = nullptr;
    bool (*m_loadGame)(const retro_game_info*) = nullptr;
    void (*m_unloadGame)() = nullptr;
    void (*m_run)() = nullptr;
    void* (*m_memoryData)(unsigned) = nullptr;
    std::size_t (*m_memorySize)(unsigned) = nullptr;
    std::size_t (*m_serializeSize)() = nullptr;
    bool (*m_serialize)(void*, std::size_t) = nullptr;
    bool (*m_unserialize)(const void*, std::size_t) = nullptr;
    void (*m_cheatReset)() = nullptr;
    void (*m_cheatSet)(unsigned, bool, const char*) = nullptr;
    void (*m_avInfo)(retro_system_av_info*) = nullptr;
};

/// The buttons `plan` holds on `frame`.
std::uint16_t buttonsOn(const Plan& plan, std::uint32_t frame)
{
    // Presses hold from `from` to `to`, both included, and overlapping presses combine: A on
    // frames 1-10 and B on 5-6 give A and B on frame 5.
    std::uint16_t buttons = 0;
    for (const Press& press : plan.presses) {
        if (frame >= press.from && frame <= press.to) {
            buttons = static_cast<std::uint16_t>(buttons | press.buttons);
        }
    }
    return buttons;
}

void writeRam(std::span<std::uint8_t> ram, const std::vector<RamWrite>& writes)
{
    for (const RamWrite& write : writes) {
        // A write outside RAM is skipped; one with `compare` writes only while the byte still
        // equals it, a conditional poke.
        if (write.offset < ram.size() && (!write.compare || ram[write.offset] == *write.compare)) {
            ram[write.offset] = write.value;
        }
    }
}

/// One plan, from `start` (the power-on state when the plan names none).
std::string runPlan(Host& host, const Plan& plan, const std::vector<std::uint8_t>& start,
                    Writer& out)
{
    // Every plan restores a state first, its own or `start`, so the runs of one session do not
    // carry into each other.
    if (!host.restore(plan.state.empty() ? start : plan.state)) {
        return "the core refused the state (a state of another game, or of another core?)";
    }
    host.cheats(plan.coreCheats);
    std::span<std::uint8_t> ram = host.ram();
    if (ram.empty()) {
        return "the core shows no work RAM";
    }
    // One series per watched offset, sampled before the first frame and after each one, so each
    // holds frames + 1 bytes; an offset past RAM reads 0.
    std::vector<std::vector<std::uint8_t>> watched(plan.watch.size());
    const auto sample = [&] {
        for (std::size_t i = 0; i < plan.watch.size(); ++i) {
            watched[i].push_back(plan.watch[i] < ram.size() ? ram[plan.watch[i]] : 0);
        }
    };
    // The writes go in before every sample, so the watched values already show them and the game
    // sees them again each frame.
    writeRam(ram, plan.ramWrites);
    sample();
    for (std::uint32_t frame = 1; frame <= plan.frames; ++frame) {
        host.frame(buttonsOn(plan, frame));
        writeRam(ram, plan.ramWrites);
        sample();
    }
    // Written in the order readOutcomes reads: series count, each series, all RAM, width, height,
    // pixels and a state blob, empty unless saveState. With 0 frames the picture is whatever an
    // earlier run drew.
    out.u32(static_cast<std::uint32_t>(watched.size()));
    for (const std::vector<std::uint8_t>& series : watched) {
        out.blob(series);
    }
    out.blob(std::vector<std::uint8_t>(ram.begin(), ram.end()));
    out.u32(host.picture().width);
    out.u32(host.picture().height);
    out.blob(host.picture().rgb);
    out.blob(plan.saveState ? host.save() : std::vector<std::uint8_t>{});
    return {};
}

/// What the child process does: loads the core and the game, does `work`
/// and writes "O" and its bytes, or "E" and why not.
template <typename Work>
[[noreturn]] void child(int pipe, const Session& session, Work work)
{
    // A crash in the core must reach the parent as the signal it is: a
    // handler this process inherited (a sanitizer's, a crash reporter's)
    // would turn it into an ordinary exit.
    for (const int crash : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
        // Each crash signal is put back to its default action, so the parent's waitpid sees it.
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        sigaction(crash, &plain, nullptr);
    }
    // Whatever the core prints goes nowhere.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    Writer out;
    {
        Host host(session.core);
        std::string why = host.load(session.rom);
        if (why.empty()) {
            why = work(host, out);
        }
        if (why.empty()) {
            // On success 'O' goes in front of the stream; on failure the partial stream is dropped
            // and only 'E' and the reason are sent.
            out.bytes.insert(out.bytes.begin(), 'O');
        } else {
            out.bytes.assign(1, 'E');
            out.bytes.insert(out.bytes.end(), why.begin(), why.end());
        }
        std::size_t at = 0;
        // write may take only part of the stream, so the loop repeats until all is sent; exit code
        // 3 on a failed write reaches the parent as "ended without an answer".
        while (at < out.bytes.size()) {
            const ssize_t written = write(pipe, out.bytes.data() + at, out.bytes.size() - at);
            if (written <= 0) {
                _exit(3);
            }
            at += static_cast<std::size_t>(written);
        }
        close(pipe);
        // Quit at once: the core's and this process's clean-ups are the
        // parent's business no more.
        _exit(0);
    }
}

/// Runs `work` in a child process under the session's watchdog; its bytes,
/// or the one line that says why there are none.
template <typename Work>
Result<std::vector<std::uint8_t>> guarded(const Session& session, Work work)
{
    std::error_code error;
    // Checked before forking, so a wrong path gives this message rather than a load failure from
    // the child.
    if (!std::filesystem::is_regular_file(session.core, error)) {
        return failed("no SNES core at " + session.core.string() +
                      ": install Debian's libretro-bsnes-mercury-performance, or name a libretro "
                      "core with --core PATH");
    }
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0) {
        return failed(std::string("cannot start the core: ") + std::strerror(errno));
    }
    // Flushing stdio buffers before fork keeps any pending output from being written twice, once
    // by each process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return failed(std::string("cannot start the core: ") + std::strerror(errno));
    }
    if (pid == 0) {
        close(ends[0]);
        // child never returns: it ends the process with _exit.
        child(ends[1], session, work);
    }
    // The parent closes its write end so that read sees end of file once the child's end is
    // closed.
    close(ends[1]);
    std::vector<std::uint8_t> bytes;
    // One deadline covers the whole run; each poll waits only for the time left, and a poll that
    // times out counts as a hang.
    const auto deadline = std::chrono::steady_clock::now() + session.watchdog;
    bool hung = false;
    std::array<std::uint8_t, 65536> chunk{};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            hung = true;
            break;
        }
        pollfd wait{ends[0], POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            hung = true;
            break;
        }
        const ssize_t got = read(ends[0], chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // 0 is end of file: the child closed the pipe or ended; a read error also stops reading.
        if (got <= 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    close(ends[0]);
    // SIGKILL only on a hang; waitpid then reaps the child in every case, so no zombie is left.
    if (hung) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (hung) {
        return failed("the core ran past the watchdog's " +
                      std::to_string(session.watchdog.count()) +
                      " ms and was stopped: the game hangs it, or the run is too long for "
                      "--timeout");
    }
    // A watchdog kill has already returned above, so any signal here came from the core's own
    // crash.
    if (WIFSIGNALED(status)) {
        const char* name = strsignal(WTERMSIG(status));
        return failed("the core crashed (" + std::string(name ? name : "a signal") +
                      ") while it ran the game");
    }
    // No bytes, or a non-zero exit such as 3 from a failed write, means no answer even if some
    // bytes came.
    if (bytes.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return failed("the core's process ended without an answer");
    }
    if (bytes.front() == 'E') {
        return failed(std::string(bytes.begin() + 1, bytes.end()));
    }
    // Only 'O' remains to strip; the rest is the work's stream.
    bytes.erase(bytes.begin());
    return bytes;
}

/// The outcomes of `count` runs, as runPlan wrote them.
std::vector<Outcome> readOutcomes(const std::vector<std::uint8_t>& bytes, std::size_t count)
{
    // `count` must match the number of runPlan calls; Reader's zeros keep a short stream from
    // reading out of range.
    Reader in(bytes);
    std::vector<Outcome> outcomes(count);
    for (Outcome& outcome : outcomes) {
        outcome.watched.resize(in.u32());
        for (std::vector<std::uint8_t>& series : outcome.watched) {
            series = in.blob();
        }
        outcome.ram = in.blob();
        outcome.picture.width = in.u32();
        outcome.picture.height = in.u32();
        outcome.picture.rgb = in.blob();
        outcome.state = in.blob();
    }
    return outcomes;
}

} // namespace

Result<std::vector<Outcome>> runPlans(const Session& session, const std::vector<Plan>& plans)
{
    for (const Plan& plan : plans) {
        // Checked in the parent, before any process starts.
        if (plan.frames > kFrameLimit) {
            return failed("a run takes at most " + std::to_string(kFrameLimit) + " frames");
        }
    }
    const Result<std::vector<std::uint8_t>> bytes =
        guarded(session, [&](Host& host, Writer& out) -> std::string {
            // Saved right after load, this is the power-on state every plan without a state of its
            // own starts from.
            const std::vector<std::uint8_t> start = host.save();
            if (start.empty()) {
                return "the core cannot save its state";
            }
            for (const Plan& plan : plans) {
                if (std::string why = runPlan(host, plan, start, out); !why.empty()) {
                    return why;
                }
            }
            return {};
        });
    if (!bytes) {
        return failed(bytes.message());
    }
    return readOutcomes(*bytes, plans.size());
}

Result<std::vector<Outcome>> runVariants(const Session& session, const Plan& base,
                                         const std::vector<Variant>& variants)
{
    if (base.frames > kFrameLimit) {
        return failed("a run takes at most " + std::to_string(kFrameLimit) + " frames");
    }
    const Result<std::vector<std::uint8_t>> bytes =
        guarded(session, [&](Host& host, Writer& out) -> std::string {
            // The base state is restored once and saved again as `start`, so every run below can
            // restore it.
            if (!base.state.empty() && !host.restore(base.state)) {
                return "the core refused the state (a state of another game, or of another "
                       "core?)";
            }
            const std::vector<std::uint8_t> start = host.save();
            if (start.empty()) {
                return "the core cannot save its state";
            }
            // Every run starts from `start`, the state already loaded.
            Plan run = base;
            // With no state, runPlan restores `start` for each run.
            run.state.clear();
            if (std::string why = runPlan(host, run, start, out); !why.empty()) {
                return why;
            }
            // Only the base run may save a state; each variant keeps the base's frames, presses
            // and watched offsets, changing cheats and RAM writes alone. Outcome 0 is the base and
            // the variants follow, hence the + 1 below.
            run.saveState = false;
            for (const Variant& variant : variants) {
                run.coreCheats = variant.coreCheats;
                run.ramWrites = variant.ramWrites;
                if (std::string why = runPlan(host, run, start, out); !why.empty()) {
                    return why;
                }
            }
            return {};
        });
    if (!bytes) {
        return failed(bytes.message());
    }
    return readOutcomes(*bytes, variants.size() + 1);
}

Result<std::vector<std::vector<std::uint8_t>>>
ramOfStates(const Session& session, const std::vector<std::vector<std::uint8_t>>& states)
{
    const Result<std::vector<std::uint8_t>> bytes =
        guarded(session, [&](Host& host, Writer& out) -> std::string {
            std::size_t number = 0;
            for (const std::vector<std::uint8_t>& state : states) {
                ++number;
                // `number` counts from 1, as the message shows it.
                if (!host.restore(state)) {
                    return "the core refused state " + std::to_string(number) +
                           " (a state of another game or core? name its game with --rom)";
                }
                const std::span<std::uint8_t> ram = host.ram();
                out.blob(std::vector<std::uint8_t>(ram.begin(), ram.end()));
            }
            return {};
        });
    if (!bytes) {
        return failed(bytes.message());
    }
    // One RAM blob per state, in the order given.
    Reader in(*bytes);
    std::vector<std::vector<std::uint8_t>> rams(states.size());
    for (std::vector<std::uint8_t>& ram : rams) {
        ram = in.blob();
    }
    return rams;
}

#endif

} // namespace codeforge::emu

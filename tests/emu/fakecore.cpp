// A libretro core that loads any game and then, on its first frame,
// crashes (CODEFORGE_FAKE_CRASH) or never returns (CODEFORGE_FAKE_HANG):
// what a game that breaks a real core looks like to the host.

#include <csignal>
#include <cstddef>
#include <cstdint>

#include <libretro.h>

namespace {
retro_environment_t environment = nullptr;
unsigned char ram[0x20000];
} // namespace

extern "C" {
RETRO_API void retro_set_environment(retro_environment_t callback)
{
    environment = callback;
}
RETRO_API void retro_set_video_refresh(retro_video_refresh_t /*callback*/) {}
RETRO_API void retro_set_audio_sample(retro_audio_sample_t /*callback*/) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t /*callback*/) {}
RETRO_API void retro_set_input_poll(retro_input_poll_t /*callback*/) {}
RETRO_API void retro_set_input_state(retro_input_state_t /*callback*/) {}
RETRO_API void retro_init() {}
RETRO_API void retro_deinit() {}
RETRO_API unsigned retro_api_version()
{
    return RETRO_API_VERSION;
}
RETRO_API void retro_get_system_av_info(retro_system_av_info* info)
{
    *info = {};
}
RETRO_API bool retro_load_game(const retro_game_info* /*game*/)
{
    return true;
}
RETRO_API void retro_unload_game() {}
RETRO_API void retro_run()
{
#ifdef CODEFORGE_FAKE_CRASH
    std::raise(SIGSEGV);
#else
    for (volatile bool forever = true; forever;) {
    }
#endif
}
RETRO_API void* retro_get_memory_data(unsigned id)
{
    return id == RETRO_MEMORY_SYSTEM_RAM ? ram : nullptr;
}
RETRO_API std::size_t retro_get_memory_size(unsigned id)
{
    return id == RETRO_MEMORY_SYSTEM_RAM ? sizeof ram : 0;
}
RETRO_API std::size_t retro_serialize_size()
{
    return 16;
}
RETRO_API bool retro_serialize(void* /*data*/, std::size_t /*size*/)
{
    return true;
}
RETRO_API bool retro_unserialize(const void* /*data*/, std::size_t /*size*/)
{
    return true;
}
RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned /*index*/, bool /*enabled*/, const char* /*code*/) {}
}

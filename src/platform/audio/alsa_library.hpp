#pragma once
// The ALSA library, loaded at the first tone rather than at start: a run that never sounds
// does not pay for loading it, and a machine without it plays silently.

#include <alsa/asoundlib.h>

namespace veldoran {

// Every ALSA function the device uses, each called through the table by its own name.
#define VELDORAN_ALSA_FUNCTIONS(X)            \
    X(snd_lib_error_set_handler)              \
    X(snd_pcm_open)                           \
    X(snd_pcm_close)                          \
    X(snd_pcm_hw_params_malloc)               \
    X(snd_pcm_hw_params_free)                 \
    X(snd_pcm_hw_params_any)                  \
    X(snd_pcm_hw_params_set_access)           \
    X(snd_pcm_hw_params_set_format)           \
    X(snd_pcm_hw_params_set_channels_near)    \
    X(snd_pcm_hw_params_set_rate_near)        \
    X(snd_pcm_hw_params_set_buffer_time_near) \
    X(snd_pcm_hw_params_set_period_time_near) \
    X(snd_pcm_hw_params)                      \
    X(snd_pcm_hw_params_get_period_size)      \
    X(snd_pcm_hw_params_get_buffer_size)      \
    X(snd_pcm_sw_params_malloc)               \
    X(snd_pcm_sw_params_free)                 \
    X(snd_pcm_sw_params_current)              \
    X(snd_pcm_sw_params_set_start_threshold)  \
    X(snd_pcm_sw_params_set_avail_min)        \
    X(snd_pcm_sw_params)                      \
    X(snd_pcm_writei)                         \
    X(snd_pcm_wait)                           \
    X(snd_pcm_prepare)                        \
    X(snd_pcm_delay)                          \
    X(snd_pcm_state)                          \
    X(snd_pcm_start)

struct AlsaLibrary {
#define VELDORAN_ALSA_SLOT(name) decltype(&::name) name = nullptr;
    VELDORAN_ALSA_FUNCTIONS(VELDORAN_ALSA_SLOT)
#undef VELDORAN_ALSA_SLOT
};

// The loaded library with its messages silenced, or nullptr when it cannot be loaded whole.
// Loads once; safe from any thread.
const AlsaLibrary* alsa_library();

}  // namespace veldoran

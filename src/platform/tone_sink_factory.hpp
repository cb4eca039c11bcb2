#pragma once

#include <memory>

#include "platform/audio/tone_queue.hpp"

namespace veldoran {

// The sink for this machine's sound output.
std::unique_ptr<ToneSink> make_system_tone_sink();

}  // namespace veldoran

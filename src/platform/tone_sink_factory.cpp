#include "platform/tone_sink_factory.hpp"

namespace veldoran {

std::unique_ptr<ToneSink> make_system_tone_sink() {
    return std::make_unique<SilentSink>();
}

}  // namespace veldoran

/*
 * Builds the tone sink that plays through ALSA, handing it ownership of the device and a silent
 * sink.
 */
#include "platform/tone_sink_factory.hpp"

#include "platform/audio/alsa_device.hpp"
#include "platform/audio/device_sink.hpp"

namespace veldoran {

std::unique_ptr<ToneSink> make_system_tone_sink() {
    return std::make_unique<DeviceToneSink>(std::make_unique<AlsaDevice>(),
                                            std::make_unique<SilentSink>());
}

}  // namespace veldoran

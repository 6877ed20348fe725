#pragma once

#include <memory>

#include "media/MediaDevice.h"

namespace media {

// The real engine: FFmpeg decoding to PulseAudio, ALSA or a paced null output.
std::unique_ptr<MediaDevice> createEngineDevice();

}  // namespace media

#include "media/EngineDevice.h"

#include "media/SimulatedDevice.h"

namespace media {

// Stand-in until the engine lands.
std::unique_ptr<MediaDevice> createEngineDevice() { return std::make_unique<SimulatedDevice>(); }

}  // namespace media

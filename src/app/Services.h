#pragma once

#include <functional>
#include <memory>

namespace media {
class MediaDevice;
}
namespace platform {
class Dialogs;
}

namespace app {

// What the program runs on: the desktop's dialogs and the real engine, or stand-ins.
struct Services {
    std::function<std::unique_ptr<platform::Dialogs>()> makeDialogs;
    std::function<std::unique_ptr<media::MediaDevice>()> makeDevice;
    // Stops sound that the device began ahead of the main window (see MediaDevice::startUpDone)
    // when the start goes another way before the device is made; may be empty.
    std::function<void()> stopEarlySound;
};

}  // namespace app

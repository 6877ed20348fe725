#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "media/MediaDevice.h"

namespace media {

// A failure of the media layer. `code()` is the device's error code, or 0 for a command given
// while no device is open.
class MediaError : public std::runtime_error {
  public:
    MediaError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}
    int code() const { return code_; }

  private:
    int code_;
};

// The text raised when a command needs an open device and none is open.
inline constexpr const char* kNoDeviceOpenText = "No MCI device open";

// Our own wording for a device error code.
std::string errorText(int code);

enum class Mode { NotReady = 0, Stopped = 1, Playing = 2 };

// The media player object the windows drive: one file at a time over a MediaDevice.
// Every command that reaches the device stores its result in Error(); a failed command raises
// MediaError with Error() set. Play, Stop, seek, Position and Length raise "No MCI device open"
// when nothing is open and leave Error() unchanged.
class MediaPlayer {
  public:
    explicit MediaPlayer(std::unique_ptr<MediaDevice> device);

    // The file to open, as bytes; empty means nothing is loaded.
    const std::string& FileName() const { return fileName_; }
    void setFileName(const std::string& name) { fileName_ = name; }

    int Error() const { return error_; }

    // Closes an open device, then opens FileName(), stopped at 0. A leading blank (the command
    // line adds one) is ignored when the name as given does not exist.
    // When FileName() was named to setFollowing() and already sounds after the end of the file
    // that was open, it is kept as it plays (MediaDevice::setFollowing): Mode() is then Playing.
    void Open();
    // The file that follows the open one, so that it plays without a gap (empty: none); see
    // MediaDevice::setFollowing. The name the device holds already is not given again.
    void setFollowing(const std::string& fileName);
    // The name the device holds as the following file; Open() and Close() forget it, as the
    // device does.
    const std::string& following() const { return following_; }
    // A hint that a file of this name will be opened soon, so that the device can start on it in
    // the background (see MediaDevice::prepare). Changes nothing that can be seen.
    void prepare(const std::string& fileName);
    // The main window's start-up is over: sound begun ahead of it that it did not take stops.
    void startUpDone() { device_->startUpDone(); }
    // Closes an open device, else does nothing; never raises.
    void Close();
    void Play();
    void Stop();
    std::int64_t Position();
    // Seek: leaves the device stopped at `position`.
    void setPosition(std::int64_t position);
    std::int64_t Length();
    // Playing or not; with no device open it is NotReady.
    media::Mode Mode();

    // The multimedia service's calls that the windows make directly.
    void sendCommand(const std::string& text);
    void waveOutSetVolume(std::uint32_t word);
    void auxSetVolume(std::uint32_t word);

    // Told when the file in play reaches its end, on the device's thread (see MediaDevice).
    void setEndListener(std::function<void()> listener) {
        device_->setEndListener(std::move(listener));
    }

    MediaDevice& device() { return *device_; }

  private:
    void requireOpen() const;
    void check(int code);

    std::unique_ptr<MediaDevice> device_;
    std::string fileName_;
    std::string following_;
    int error_ = 0;
};

}  // namespace media

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "media/MediaDevice.h"

namespace media {

// A device with a virtual clock and scripted files, for deterministic behaviour tests.
// Files are known by name with their length; a name that was never added does not exist (275).
// Time moves only by advance(). Every call is recorded in calls() in a short text form:
// "open NAME", "close", "play", "stop", "seek N", "follow NAME" ("follow" when empty).
// A following file (setFollowing) behaves as on the engine: at the end of the open file, or at a
// seek to its length while playing, it starts sounding while the open file stands at its end,
// and open() of it keeps it playing from where it has come.
class SimulatedDevice final : public MediaDevice {
  public:
    void addFile(const std::string& path, std::int64_t length);
    // Opening `path` fails with `code` (e.g. 281 for an unsupported type, 277 for the output).
    void setOpenError(const std::string& path, int code);
    // From now on every command on an open file fails with `code` (0 ends the failure), as
    // after an output that broke during playback.
    void setDeviceFailure(int code) { failure_ = code; }
    // Plays on by `units`; at the end the device stops with the position equal to the length,
    // and the units left over go to the following file, if one sounds.
    void advance(std::int64_t units);
    // Makes the device stop `units` short of the length (a file whose real end comes early).
    void setStopsShortBy(std::int64_t units) { stopShort_ = units; }

    const std::vector<std::string>& calls() const { return calls_; }
    const std::vector<std::string>& commands() const { return commands_; }
    const std::vector<std::uint32_t>& waveVolumes() const { return waveVolumes_; }
    const std::vector<std::uint32_t>& auxVolumes() const { return auxVolumes_; }
    void clearRecords();
    const std::string& openPath() const { return openPath_; }
    bool playing() const { return playing_; }
    std::int64_t rawPosition() const { return position_; }
    // The name given to setFollowing() that still holds.
    const std::string& following() const { return following_; }
    // The following file sounds after the end of the open file, not yet kept by open().
    bool followingSounds() const { return followingSounds_; }
    std::int64_t followingPosition() const { return followingPosition_; }

    int open(const std::string& path) override;
    void close() override;
    bool isOpen() const override { return open_; }
    int play() override;
    int stop() override;
    int seek(std::int64_t position) override;
    int position(std::int64_t& out) override;
    int length(std::int64_t& out) override;
    bool isPlaying(int& error) override;
    void command(const std::string& text) override;
    void setWaveVolume(std::uint32_t word) override;
    void setAuxVolume(std::uint32_t word) override;
    void setFollowing(const std::string& path) override;
    // Called from advance() when the virtual clock passes the end of the file.
    void setEndListener(std::function<void()> listener) override {
        endListener_ = std::move(listener);
    }

  private:
    // The open file has ended: the following file, if it is named and opens, starts sounding
    // `units` in.
    void startFollowing(std::int64_t units);

    std::map<std::string, std::int64_t> lengths_;
    std::map<std::string, int> openErrors_;
    std::vector<std::string> calls_;
    std::vector<std::string> commands_;
    std::vector<std::uint32_t> waveVolumes_;
    std::vector<std::uint32_t> auxVolumes_;
    std::string openPath_;
    bool open_ = false;
    bool playing_ = false;
    std::int64_t position_ = 0;
    std::int64_t length_ = 0;
    std::int64_t stopShort_ = 0;
    int failure_ = kOk;
    std::string following_;
    bool followingSounds_ = false;
    std::int64_t followingPosition_ = 0;
    std::int64_t followingLength_ = 0;
    std::function<void()> endListener_;
};

}  // namespace media

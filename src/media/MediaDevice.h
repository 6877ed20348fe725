#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace media {

// Error codes of the device layer, as the player's failure handling knows them.
inline constexpr int kOk = 0;
inline constexpr int kErrFileNotFound = 275;       // the file does not exist or cannot be read
inline constexpr int kErrInternal = 277;           // the audio output cannot be opened or failed
inline constexpr int kErrExtensionNotFound = 281;  // no audio stream that can be decoded

// The time unit of positions and lengths: 1045 units a second, so that the player's fixed
// time texts (minutes = units div 62700, seconds = (units div 1045) mod 60) show true time.
inline constexpr std::int64_t kUnitsPerSecond = 1045;

// One media file and the audio path behind it. Every method is called on the GUI thread.
// Methods that can fail return kOk or one of the error codes above.
class MediaDevice {
  public:
    virtual ~MediaDevice() = default;

    // A hint that `likelyFile` will be opened soon: a device may start the slow part of the
    // work (connecting its output, probing the file) in the background, for open() to take up
    // when it names the same path. open() gives the same results with or without it.
    virtual void prepare(const std::string& likelyFile) { (void)likelyFile; }
    // Opens the file named by `path` (bytes exactly as the file system has them), stopped at
    // position 0. An open file is closed first; after a failure no file is open.
    // The one exception: the file named to setFollowing() that already sounds after the end of
    // the open file is kept as it plays (see there).
    virtual int open(const std::string& path) = 0;
    // Closes the open file (and forgets what follows it); does nothing when none is open.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Plays from the current position and returns at once; at the end it starts from 0.
    virtual int play() = 0;
    // Stops and keeps the position.
    virtual int stop() = 0;
    // Moves to `position` (clamped into 0..length) and leaves the device stopped there.
    // A move to the length ends the file at once: the end listener is called before seek()
    // returns, sound still buffered is dropped, and when the device was playing, the following
    // file (setFollowing) starts at once, as after the last sample.
    virtual int seek(std::int64_t position) = 0;
    // The current position: smooth and monotonic while playing, equal to the length at the end.
    virtual int position(std::int64_t& out) = 0;
    virtual int length(std::int64_t& out) = 0;
    // Whether the device plays now; `error` receives the state of the output.
    virtual bool isPlaying(int& error) = 0;

    // The command strings the player sends for channels and the CD-ROM door; any other text is
    // ignored. Channel choices hold for the file open now and every file opened later.
    virtual void command(const std::string& text) = 0;
    // Output gain: low word left, high word right, 0..65535 linear.
    virtual void setWaveVolume(std::uint32_t word) = 0;
    // Kept for callers that read it back; there is no auxiliary device, so nothing is heard.
    virtual void setAuxVolume(std::uint32_t word) = 0;

    // `listener` is called once each time playback of the open file reaches its end, on a thread
    // of the device's own, or on the caller's thread inside seek() (a move to the length) and
    // inside open() (a following file kept when its own end has come already): it must only
    // hand the news on (post it to the GUI thread). Replaces the listener given before; an empty
    // one stops the calls. Devices without such news ignore it.
    virtual void setEndListener(std::function<void()> listener) { (void)listener; }

    // Names the file that will be opened when the open file ends, so that it plays without a
    // gap: `path` exactly as open() will be given it (the open file's own path for a repeat);
    // empty when nothing follows. The name belongs to the open file: open() of another file and
    // close() forget it. The same name again changes nothing.
    //
    // While the open file plays, the device opens and decodes the following file ahead and
    // plays its first sample right after the open file's last one, in the same output stream
    // (another rate or channel count is converted). The open file then ends as it would
    // without it, when its last sample has been heard: the end listener is called, and the
    // open file stands at its end (not playing, position equal to the length) while the
    // following file sounds. Then:
    //  - open() of exactly that path keeps it: kOk, and the device is that file, playing, its
    //    position counting from its first sound heard. play() then changes nothing. So the end of a
    //    file is: open() of the following file, then setFollowing() of the one after it, with no
    //    close(), seek or second open() between.
    //  - a seek to the length reports the end again and changes nothing else.
    //  - anything else silences it: open() of another file, close(), stop(), any other seek,
    //    play() (which starts the ended file again from 0), setFollowing() with another path
    //    or empty.
    // Before the end, stop() and a seek drop what was decoded ahead, and a new name replaces
    // the old one, without a sound of the old one; the name stays until open() or close(). A
    // name given when little is left of the open file (a file shorter than the device's buffer
    // ahead) still follows without a gap while the output has sound left to play; after that
    // the open file ends as without it. A file that cannot be opened is not played: the open
    // file ends as without it, and open() of that file reports the error.
    virtual void setFollowing(const std::string& path) { (void)path; }

    // The main window's start-up is over. A device that began to play the command line's file
    // ahead of it (EngineDevice::playAhead) and was not given that file by open() stops it now.
    virtual void startUpDone() {}
};

}  // namespace media

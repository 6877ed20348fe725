#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/DecoderChoice.h"
#include "media/MediaDevice.h"

namespace mediatest {

// The fixture files (make-fixtures.sh): 1.5 s, 44100 Hz, 440 Hz left and 1000 Hz right,
// each tone at amplitude 1/8.
inline constexpr std::int64_t kFixtureFrames = 66150;
inline constexpr std::int64_t kFixtureUnits = kFixtureFrames * media::kUnitsPerSecond / 44100;
inline constexpr double kToneAmplitude = 0.125;
inline constexpr int kRate = 44100;

std::string fixture(const std::string& name);

// One fixture read by one decoder: MP3 files once by content (libmpg123) and once through
// FFmpeg alone, so that both are held to the same rules; the other formats through FFmpeg.
struct DecodingCase {
    const char* file;
    media::DecoderChoice choice;
    // The decoder that must end up reading it.
    const char* decoder;
    std::string label() const { return std::string(file) + " with " + decoder; }
};
const std::vector<DecodingCase>& decodingCases();

// A fresh folder, removed with everything in it at the end of the scope.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

void copyFile(const std::string& from, const std::string& to);
void writeFile(const std::string& path, const std::string& bytes);

// A 16-bit PCM stereo WAV file of interleaved stereo `samples` (-1..1) at `rate`.
std::string wavOf(const std::vector<double>& samples, int rate);

// A 16-bit PCM stereo WAV file: `frames` frames at `rate`, a `left` Hz tone on the left and a
// `right` Hz tone on the right, each at kToneAmplitude (0 Hz: silence on that side).
std::string toneWav(int rate, std::int64_t frames, double left, double right);

// Every frame the engine's decoders give for `path`, from its start, at its own rate.
std::vector<float> decodeWhole(const std::string& path);

// Polls until `condition` holds; false when it still does not after `limit`.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::seconds(10));

// Polls until the device no longer plays; false when it still plays after `limit`.
bool waitUntilStopped(media::MediaDevice& device,
                      std::chrono::milliseconds limit = std::chrono::seconds(10));

// The amplitude of the tone at `frequency` in one channel (0 left, 1 right) of interleaved
// stereo samples, over `count` frames from frame `from` (Goertzel).
double toneAmplitude(const std::vector<float>& samples, int channel, double frequency,
                     std::size_t from, std::size_t count, int rate = kRate);

}  // namespace mediatest

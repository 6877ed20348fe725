#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace media {
class EngineDevice;
class MediaDevice;
class SoundStart;
}  // namespace media

namespace app {

// Where the start-up looks for what decides whether the main window plays the command line's
// file.
struct StartPlaces {
    // The instance socket; empty when there is no instance folder yet (then no player answers).
    QString socketPath;
    QString backgroundFile;

    // The places the start-up uses, found without making any of them.
    static StartPlaces standard();
};

// Whether a picture file loads as the main window reads it, asked of the toolkit's reader.
using PictureCheck = std::function<bool(const QString& file)>;

// Whether the background picture in `file` loads: a plain bitmap (what the program writes) and
// what no reader takes are told without the toolkit; any other bitmap is asked of `byToolkit`,
// which an empty check answers no.
bool backgroundLoads(const QString& file, const PictureCheck& byToolkit);

// Whether the main window's start will play the file that `paramLine` names, as far as can be
// told before it: the line names a media file, no running player answers (that one asks its
// question first), both settings are stored, so that their reading writes nothing and cannot
// fail, and the background picture loads (`byToolkit` as for backgroundLoads()). Whether the
// file and the output open is the engine's to find. Reads only.
bool startWillPlay(const QByteArray& paramLine, const StartPlaces& places,
                   const PictureCheck& byToolkit);

// The command line's file played from the top of main, on a thread of its own, when the start-up
// is known to play it: the engine opens it and plays it from its start with the channels and the
// volume the main window starts with, and the window's start takes it over as it plays. When
// anything is uncertain nothing is played and the start is as without it.
class EarlyStart {
  public:
    // Decides at once, on the calling thread and before the application object is made, and
    // plays on a thread with `device`; `soundOutput` false (the null output chosen) plays
    // nothing ahead.
    EarlyStart(QByteArray paramLine, std::unique_ptr<media::EngineDevice> device, bool soundOutput,
               StartPlaces places, const PictureCheck& byToolkit);
    // Stops the sound when the device was not handed over.
    ~EarlyStart();
    EarlyStart(const EarlyStart&) = delete;
    EarlyStart& operator=(const EarlyStart&) = delete;

    // For the program: the real engine over `sound`, the output made ahead.
    static std::unique_ptr<EarlyStart> begin(int argc, char** argv,
                                             std::shared_ptr<media::SoundStart> sound,
                                             const PictureCheck& byToolkit);

    // The engine, playing the file when it was started ahead; once. Waits for the thread.
    std::unique_ptr<media::MediaDevice> takeDevice();
    // Whether the file was started ahead. Waits for the thread.
    bool started();
    // Waits until the file played ahead sounds, or until the start has found that it plays
    // nothing ahead.
    void waitUntilSettled();
    // The start-up goes another way: a sound played ahead that the window has not taken stops at
    // once. Only while the device handed over lives.
    void stop();

    // Files shorter than this are not played ahead: one could end before the window takes it.
    static constexpr std::chrono::seconds kShortest{5};

  private:
    void finish();

    std::mutex lock_;
    std::unique_ptr<media::EngineDevice> device_;
    media::EngineDevice* engine_;
    bool started_ = false;
    std::thread thread_;
};

}  // namespace app

/*
 * Plays the file named on the command line on a separate thread while the caller goes on starting
 * the program. The constructor first checks that this start will play at all, and only then does
 * the thread send the channel commands and call playAhead on the engine. Handing over the device,
 * asking for the outcome, stopping and destruction each go through finish, which joins the thread
 * first, so none of them overlaps its work.
 */
#include "app/EarlyStart.h"

#include <QFile>

#include "app/CommandLine.h"
#include "app/InstanceFolder.h"
#include "app/InstanceGuard.h"
#include "audio/ChannelChoice.h"
#include "media/CommandLineName.h"
#include "media/EngineDevice.h"
#include "media/SoundStart.h"
#include "settings/BackgroundFile.h"
#include "settings/PlainBitmap.h"
#include "settings/Settings.h"

namespace app {

StartPlaces StartPlaces::standard() {
    return {InstanceGuard::socketPathIn(InstanceFolder::findUntouched()),
            settings::backgroundFileUntouched()};
}

// A yes or no from the plain reader is final. The toolkit's check runs only when that reader gives
// no answer, and an empty check then counts as a picture that does not load.
bool backgroundLoads(const QString& file, const PictureCheck& byToolkit) {
    if (const std::optional<bool> plain = settings::plainBitmapFileLoads(file)) {
        return *plain;
    }
    return byToolkit && byToolkit(file);
}

bool startWillPlay(const QByteArray& paramLine, const StartPlaces& places,
                   const PictureCheck& byToolkit) {
    if (!namesMediaFile(paramLine)) {
        return false;
    }
    // An empty socket path counts as no other instance running.
    if (!places.socketPath.isEmpty() && InstanceGuard(places.socketPath).otherInstanceRuns()) {
        return false;
    }
    return settings::Settings::storedWhole() && backgroundLoads(places.backgroundFile, byToolkit);
}

EarlyStart::EarlyStart(QByteArray paramLine, std::unique_ptr<media::EngineDevice> device,
                       bool soundOutput, StartPlaces places, const PictureCheck& byToolkit)
    : device_(std::move(device)), engine_(device_.get()) {
    // Decided here, before the application object exists: the checks use the toolkit's file,
    // picture and socket classes, which must not run on another thread while it starts.
    if (!soundOutput || !startWillPlay(paramLine, places, byToolkit)) {
        return;
    }
    // The name is worked out on the calling thread and owned by the lambda, since paramLine ends
    // with the constructor.
    thread_ = std::thread([this, file = media::nameAsMeant(paramLine.toStdString())] {
        // As the window's start sets them before it plays; the volume starts at its loudest
        // in the engine as in the window.
        for (const std::string& command :
             audio::ChannelChoice::commandsFor(audio::ChannelChoice::kAtStart)) {
            engine_->command(command);
        }
        const bool playing = engine_->playAhead(file, kShortest);
        const std::lock_guard<std::mutex> hold(lock_);
        started_ = playing;
    });
}

EarlyStart::~EarlyStart() {
    finish();
    // Empty after takeDevice, so a device handed on gets no startUpDone from here.
    if (device_) {
        device_->startUpDone();
    }
}

std::unique_ptr<EarlyStart> EarlyStart::begin(int argc, char** argv,
                                              std::shared_ptr<media::SoundStart> sound,
                                              const PictureCheck& byToolkit) {
    // Tested before the move below, which leaves the pointer empty.
    const bool soundOutput = sound != nullptr;
    media::EngineDevice::Options options;
    options.soundStart = std::move(sound);
    return std::make_unique<EarlyStart>(joinParamLine(argc, argv),
                                        std::make_unique<media::EngineDevice>(std::move(options)),
                                        soundOutput, StartPlaces::standard(), byToolkit);
}

void EarlyStart::finish() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::unique_ptr<media::MediaDevice> EarlyStart::takeDevice() {
    finish();
    return std::move(device_);
}

void EarlyStart::waitUntilSettled() {
    finish();
}

bool EarlyStart::started() {
    finish();
    const std::lock_guard<std::mutex> hold(lock_);
    return started_;
}

void EarlyStart::stop() {
    finish();
    // The engine pointer outlives takeDevice, so the new owner must still hold the device here.
    engine_->startUpDone();
}

}  // namespace app

/*
 * Turns the Parts into a fixed list of closures and walks that list in one of two ways: stopping
 * at the first exception, or carrying on past each one. Both walks take their work from steps(),
 * so a step added there joins both.
 */
#include "settings/ExitSequence.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "platform/ErrorReport.h"
#include "playlist/DefaultPlaylist.h"
#include "settings/Background.h"
#include "settings/Settings.h"

namespace settings {

ExitSequence::ExitSequence(Parts parts) : parts_(std::move(parts)) {}

std::vector<ExitSequence::Step> ExitSequence::steps() const {
    // The closures refer to the Parts inside this object instead of copying them, so a list
    // returned by steps() must not outlive its ExitSequence.
    const Parts& parts = parts_;
    return {
        [&parts] {
            playlist::saveDefaultPlaylist(playlist::defaultPlaylistPath(), parts.playlist,
                                          parts.loadRecord);
        },
        [&parts] { Settings().write(parts.background.shown(), parts.loopAll()); },
        [&parts] { parts.background.save(); },
        [&parts] { parts.endSound(); },
    };
}

bool ExitSequence::run(const std::function<void(const QString&)>& report) const {
    for (const Step& step : steps()) {
        try {
            step();
        } catch (...) {
            report(platform::failureText(std::current_exception()));
            return false;
        }
    }
    parts_.markExiting();
    return true;
}

void ExitSequence::runUnattended() const {
    parts_.markExiting();
    for (const Step& step : steps()) {
        try {
            step();
        } catch (...) {
            std::fprintf(stderr, "xingfan-player: %s\n",
                         platform::failureText(std::current_exception()).toUtf8().constData());
        }
    }
}

}  // namespace settings

/*
 * Builds a ready window for a test and keeps the device reachable after the player has taken
 * ownership of it.
 */
#pragma once

#include <memory>

#include "media/MediaPlayer.h"
#include "media/SimulatedDevice.h"
#include "player/TForm1.h"
#include "playlist/PlaylistModel.h"
#include "support/ScriptedDialogs.h"

// A main window over a simulated device, scripted dialogs and an empty playlist.
struct PlayerRig {
    // `deviceRef` is declared before `player`, so it binds while `device` still holds the object;
    // `device` must not be null.
    explicit PlayerRig(
        std::unique_ptr<media::MediaDevice> device = std::make_unique<media::SimulatedDevice>(),
        QByteArray paramLine = {})
        : deviceRef(*device), player(std::move(device)) {
        form = std::make_unique<TForm1>(player, dialogs, playlist, std::move(paramLine));
    }

    media::MediaDevice& deviceRef;
    media::MediaPlayer player;
    testsupport::ScriptedDialogs dialogs;
    playlist::PlaylistModel playlist;
    std::unique_ptr<TForm1> form;
};

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace playback {

// Which commands the user can give now: the enabled state of each control that gives them, as
// the playback routines leave it. Controls that always change together share one flag.
struct CommandStates {
    bool play = true;              // the play button
    bool pause = false;            // the pause button
    bool stop = false;             // the stop button
    bool previous = false;         // the previous-file button
    bool next = false;             // the next-file button
    bool stepBack = false;         // the step-back button
    bool stepForward = false;      // the step-forward button
    bool closeAll = false;         // the close-all tool button and menu item
    bool playItem = true;          // the play item of the control menu
    bool pauseItem = false;        // the pause item of the control menu
    bool stopItem = false;         // the stop item of the control menu
    bool forwardBackItems = true;  // the control menu's "前进" and "后退", which carry no command
    bool repeatOne = true;         // the repeat-one tool button: off while loop-all is on

    friend bool operator==(const CommandStates&, const CommandStates&) = default;
};

// The five panels of the status bar, from the left.
struct StatusTexts {
    QString elapsed = QStringLiteral("00:00");
    QString total = QStringLiteral("00:00");
    QString state = QStringLiteral("没有播放");
    QString fileName;  // the short name of the current file
    QString mode = QStringLiteral("播放方式");

    friend bool operator==(const StatusTexts&, const StatusTexts&) = default;
};

// The track menu "曲目": one item per file of the track list while several files are loaded.
struct TrackMenu {
    QStringList captions;  // the short names of the files
    QList<bool> checked;   // the check mark of each item; the routines keep it on one item
    bool visible = false;
    // Counts the fillings and emptyings: each one makes new items, even with the same captions.
    int generation = 0;

    friend bool operator==(const TrackMenu&, const TrackMenu&) = default;
};

}  // namespace playback

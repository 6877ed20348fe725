#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>

class QAction;
class QMenu;

// Small pieces shared by the playback handlers of the main window.
namespace playback {

// Item `index` of the track menu; an index outside the menu raises playlist::ListIndexError, which
// the caller's failure handling receives like any other failure.
QAction* trackItem(const QMenu& trackMenu, int index);

// Entry `index` of the track list; an index outside it raises playlist::ListIndexError.
const QByteArray& trackFile(const QList<QByteArray>& files, int index);

// Media positions are 64-bit, track bar values 32-bit: a value beyond the bar's range stands at
// its edge.
int toBarValue(std::int64_t units);

}  // namespace playback

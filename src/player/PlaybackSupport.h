#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <string>

class QAction;
class QMenu;

// Small pieces shared by the playback handlers of the main window.
namespace playback {

// File names are bytes; they are shown as UTF-8, or as GB18030 where the bytes are not UTF-8.
QString displayText(const QByteArray& bytes);

// The short name of `fileName` as the status bar and the track menu show it.
QString shortNameText(const std::string& fileName);

// Item `index` of the track menu; an index outside the menu raises std::out_of_range, which the
// caller's failure handling receives like any other failure.
QAction* trackItem(const QMenu& trackMenu, int index);

// Entry `index` of the track list; an index outside it raises std::out_of_range.
const QByteArray& trackFile(const QList<QByteArray>& files, int index);

// Media positions are 64-bit, track bar values 32-bit: a value beyond the bar's range stands at
// its edge.
int toBarValue(std::int64_t units);

}  // namespace playback

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names and playlist entries as the player keeps them: the bytes of the file system, in
// whatever encoding the disk holds, and what the windows and the desktop show of them.
namespace platform {

// The bytes shown as UTF-8, or as GB18030 (a superset of GB2312) where they are not valid UTF-8.
QString displayText(QByteArrayView bytes);

// The short name of a file: the bytes after the last slash, else the whole name.
QByteArray shortName(QByteArrayView fileName);
// The short name as the status bar, the track menu and the desktop show it.
QString shortNameText(QByteArrayView fileName);

// A playlist file's name: it ends in ".qyl", in any case of the ASCII letters. Only those four
// bytes are compared, so a name in any encoding is judged by its bytes.
bool isPlaylistName(QByteArrayView name);

}  // namespace platform

#pragma once

#include <QByteArray>
#include <QString>

namespace desktop {

// A tag's text as the desktop is shown it: bytes that are not UTF-8 replaced, control
// characters left out, blanks trimmed, at most kMaxTagCharacters characters.
inline constexpr int kMaxTagCharacters = 256;
QString tagText(const QByteArray& utf8);

// The number a track tag starts with ("3", "03/12"); 0 when there is none or it is not in
// 1 to 9999.
int trackNumberOf(const QByteArray& text);

// Keeps `picture` as a file in the user's cache folder for the desktop to show: written whole,
// named by a hash of its bytes, so that the same picture is written once. Only JPEG, PNG, GIF and
// BMP pictures up to kMaxArtBytes are kept, and only the kArtFilesKept newest files. The file's
// URL, or empty when the picture is none of those or cannot be written.
inline constexpr qsizetype kMaxArtBytes = 4 * 1024 * 1024;
inline constexpr int kArtFilesKept = 32;
QString storeCoverArt(const QByteArray& picture);

// The folder storeCoverArt() writes to.
QString coverArtFolder();

}  // namespace desktop

#pragma once

namespace media {

// Opens or closes the tray of the first CD drive (/dev/cdrom, else /dev/sr0). Without a drive,
// or when the drive refuses, nothing happens; returns whether a drive took the command.
bool setCdDoor(bool open);

}  // namespace media

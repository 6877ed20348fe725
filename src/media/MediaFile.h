#pragma once

#include <string>

#include "media/FileHandle.h"

namespace media {

// Opens a media file for reading without ever blocking: kOk with the handle; kErrFileNotFound
// when it is missing, unreadable or a folder; kErrExtensionNotFound when it is no regular file
// (a FIFO, a device, a socket) or is empty. `why` receives the system's words.
int openMediaFile(const std::string& path, FileHandle& out, std::string& why);

}  // namespace media

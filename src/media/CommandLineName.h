#pragma once

#include <string>

namespace media {

// The command line puts a blank before the name it passes on: a name that exists only without
// its leading blanks is meant without them. Only the bytes are looked at, so a name in any
// encoding is found as the file system has it.
std::string nameAsMeant(const std::string& name);

}  // namespace media

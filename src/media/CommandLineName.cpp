#include "media/CommandLineName.h"

#include <sys/stat.h>

namespace media {

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    // A name with a NUL names no file; the system would look only at the part before it.
    return path.find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string nameAsMeant(const std::string& name) {
    if (name.empty() || name.front() != ' ' || exists(name)) {
        return name;
    }
    const auto first = name.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : name.substr(first);
}

}  // namespace media

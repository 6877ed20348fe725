#include "media/CdDoor.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <initializer_list>

namespace media {

bool setCdDoor(bool open) {
    for (const char* device : {"/dev/cdrom", "/dev/sr0"}) {
        // Non-blocking, so that a drive without a disc opens at once.
        const int fd = ::open(device, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        const bool done = ::ioctl(fd, open ? CDROMEJECT : CDROMCLOSETRAY, 0) == 0;
        ::close(fd);
        return done;
    }
    return false;
}

}  // namespace media

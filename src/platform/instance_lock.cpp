#include "platform/instance_lock.h"

#include "platform/folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool acquireInstanceLock(const std::string& name) {
    // Only in a folder no other user can write: in a shared one another user could take the
    // name first and keep this user's program from starting.
    std::string folder = privateFolder();
    if (folder.empty()) {
        return true;
    }
    std::string path = folder + name + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Without a lock file we cannot tell; running twice beats not running at all.
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor stays open on purpose: the lock lives exactly as long as the process.
    return true;
}

#include "adapters/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace vortello {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) {
    return std::strerror(error);
}

}  // namespace

DataFolderLock::DataFolderLock(fs::path folder) {
    Acquire(folder);
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// flock, not fcntl: its lock belongs to this open file, so no other open of the file anywhere, in this
// process or another, can take it, and closing some other descriptor of the file does not drop it. The
// file itself stays: removing it would let a newcomer lock a fresh file while an older holder still
// holds the removed one.
void DataFolderLock::Acquire(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    fs::path file = folder / kFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::string cause = ErrnoText(errno);
        problem_ = "cannot lock the data folder " + folder.string() + ": " + cause;
        return;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        int cause = errno;
        ::close(fd);
        problem_ = cause == EWOULDBLOCK
                       ? "the data folder " + folder.string() + " is in use by another Vortello"
                       : "cannot lock the data folder " + folder.string() + ": " + ErrnoText(cause);
        return;
    }
    fd_ = fd;
}

}  // namespace vortello

#include "engine/store/DataDirectoryLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/Log.hpp"

namespace engine {

DataDirectoryLock::DataDirectoryLock(std::filesystem::path directory)
    : directory_(std::move(directory)) {
    std::error_code ignored;  // a folder that cannot be made fails the open below
    std::filesystem::create_directories(directory_, ignored);
    // Close-on-exec: a browser the game opens must not keep the directory after the game.
    fd_ = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = fd_ < 0 ? errno : 0;
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    if (fd_ >= 0) error = errno;
    if (error == EWOULDBLOCK) {
        state_ = State::TakenByAnother;
        return;
    }
    Log::write("Data directory: cannot lock " + directory_.string() + " (" + std::strerror(error) +
               "); a second copy of the game on it would not be noticed");
}

DataDirectoryLock::~DataDirectoryLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}

}  // namespace engine

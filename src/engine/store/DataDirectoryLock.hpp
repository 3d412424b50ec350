#pragma once
// One game per data directory. Each copy loads the store once and saves its own values, so
// two copies on one directory would each save over what the other earned. A copy holds this
// lock for as long as it runs; a second one finds it taken and must not start. The folder
// itself is locked (flock), so a folder that cannot be written can be locked too and no file
// is left behind; the system lets go when the process ends, however it ends.

#include <filesystem>
#include <string>

namespace engine {

class DataDirectoryLock {
public:
    enum class State {
        Held,            // this process has the directory to itself
        TakenByAnother,  // another process holds it: this one must not use the directory
        Unavailable,     // the directory cannot be locked; the run goes on unguarded
    };

    // Creates the directory when it is missing and tries to lock it, without waiting.
    explicit DataDirectoryLock(std::filesystem::path directory);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    State state() const { return state_; }
    const std::filesystem::path& directory() const { return directory_; }

private:
    std::filesystem::path directory_;
    int fd_ = -1;
    State state_ = State::Unavailable;
};

}  // namespace engine

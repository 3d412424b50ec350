/*
 * Makes a uniquely named folder on construction and deletes it with its contents on destruction.
 * An empty path_ means nothing is owned; a move hands the path over and empties the source, so the
 * folder has one owner at a time.
 */
#include "autoplay/ScratchDirectory.hpp"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace velmaro {

ScratchDirectory::ScratchDirectory(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path in = std::filesystem::temp_directory_path(error);
    if (error) {
        throw std::runtime_error("cannot make a scratch folder: the temporary folder ($TMPDIR) " +
                                 error.message());
    }
    // mkdtemp writes the six characters over the X's in place, so it needs this writable copy, and
    // name is the real folder only once it has succeeded.
    std::string name = (in / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch folder " + name + ": " +
                                 std::strerror(errno));
    }
    path_ = std::move(name);
}

ScratchDirectory::~ScratchDirectory() { remove(); }

ScratchDirectory::ScratchDirectory(ScratchDirectory&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

ScratchDirectory& ScratchDirectory::operator=(ScratchDirectory&& other) noexcept {
    if (this != &other) {
        // The folder held so far goes first, or overwriting its path would leave it on disk.
        remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

void ScratchDirectory::remove() {
    if (path_.empty()) return;
    std::error_code ignored;  // what cannot be removed is left in $TMPDIR, harmless
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
}

}  // namespace velmaro

#pragma once
// The scratch folder of a fuzz target that writes its inputs to files: memory-backed when the
// machine has it, since the preference store syncs every save to its disk. Removed at exit.

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fuzz {

inline const std::filesystem::path& scratch(const std::string& name) {
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder{[&name] {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        return base / ("velmaro-fuzz-" + name + "-" + std::to_string(::getpid()));
    }()};
    return folder.path;
}

}  // namespace fuzz

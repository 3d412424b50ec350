#pragma once
// A private folder for a run that must leave the player's own data alone (the bot's runs,
// the window's demo, the benchmarks): made new by mkdtemp in $TMPDIR (or /tmp), so no one else
// can take its name first, and removed with all it holds when it goes. The programs that
// make one end in order on ^C, SIGTERM and SIGHUP (SignalWatch), so it goes then too.

#include <filesystem>
#include <string>

namespace velmaro {

class ScratchDirectory {
public:
    // The folder's name is `prefix` and six random characters ("velmaro-autoplay-x3Fq9Z").
    // Throws std::runtime_error naming the folder when it cannot be made.
    explicit ScratchDirectory(const std::string& prefix);
    ~ScratchDirectory();
    ScratchDirectory(ScratchDirectory&& other) noexcept;
    ScratchDirectory& operator=(ScratchDirectory&& other) noexcept;
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    void remove();

    std::filesystem::path path_;
};

}  // namespace velmaro

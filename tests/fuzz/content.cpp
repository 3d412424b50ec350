// The content loader against any file: the first byte picks which of the shipped files the
// rest replaces; loading either succeeds or stops with a ContentError, and nothing else.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzScratch.hpp"
#include "engine/core/Log.hpp"
#include "scenes/ContentError.hpp"
#include "scenes/ContentLoader.hpp"

namespace {
namespace fs = std::filesystem;

constexpr const char* kFiles[] = {
    velmaro::ContentLoader::kCityFile,   velmaro::ContentLoader::kLevelsFile,
    velmaro::ContentLoader::kRobotsFile, velmaro::ContentLoader::kTuningFile,
    velmaro::ContentLoader::kLinksFile,  velmaro::ContentLoader::kMenusFile,
    velmaro::ContentLoader::kCombatFile, velmaro::ContentLoader::kMissionsFile,
};

// A copy of the shipped content that the inputs are written into, one file at a time.
const fs::path& folder() {
    static const fs::path dir = [] {
        const fs::path& d = fuzz::scratch("content");
        fs::remove_all(d);
        fs::create_directories(d);
        for (const char* name : kFiles)
            fs::copy_file(velmaro::ContentLoader::default_directory() / name, d / name);
        return d;
    }();
    return dir;
}

void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    engine::Log::set_stream(nullptr);
    const char* name = kFiles[data[0] % std::size(kFiles)];
    const fs::path file = folder() / name;
    const std::string shipped = [&] {
        std::ifstream in(velmaro::ContentLoader::default_directory() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    put(file, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        velmaro::ContentLoader::load(folder());
    } catch (const velmaro::ContentError& refused) {
        if (refused.file().empty() || std::string(refused.what()).empty()) std::abort();
    }
    put(file, shipped);
    return 0;
}

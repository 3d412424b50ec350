// The preference store's reader against any file: it opens (perhaps from defaults, the file
// moved aside), reads, takes a change and saves it, and never crashes.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"

namespace {
const std::filesystem::path& folder() {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmaro-fuzz-prefs-" + std::to_string(::getpid()));
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::set_stream(nullptr);
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    const auto file = folder() / "preferences.db";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                 static_cast<std::streamsize>(size));
    {
        engine::PreferenceStore store(file);
        for (const auto& [key, value] : store.values()) {
            if (!store.has_key(key)) std::abort();
        }
        const int coins = store.get_int("coins", 0);
        store.set_int("coins", coins == 2147483647 ? 0 : coins + 1);
        store.set_string("sysString", std::string(reinterpret_cast<const char*>(data), size > 64 ? 64 : size));
        store.save();
    }
    {
        engine::PreferenceStore again(file);
        (void)again.get_int("coins", 0);
    }
    return 0;
}

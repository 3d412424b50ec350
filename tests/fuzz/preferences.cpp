// The preference store's reader against any file: it opens (perhaps from defaults, the file
// moved aside), reads, takes a change and saves it, and never crashes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzScratch.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/PreferenceStore.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::set_stream(nullptr);
    std::filesystem::remove_all(fuzz::scratch("prefs"));
    std::filesystem::create_directories(fuzz::scratch("prefs"));
    const auto file = fuzz::scratch("prefs") / "preferences.db";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        engine::PreferenceStore store(file);
        for (const auto& [key, value] : store.values()) {
            if (!store.has_key(key)) std::abort();
        }
        const int coins = store.get_int("coins", 0);
        store.set_int("coins", coins == 2147483647 ? 0 : coins + 1);
        store.set_string("sysString",
                         std::string(reinterpret_cast<const char*>(data), size > 64 ? 64 : size));
        store.save();
    }
    {
        engine::PreferenceStore again(file);
        (void)again.get_int("coins", 0);
    }
    return 0;
}

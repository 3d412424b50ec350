#pragma once
// Saves what the window shows as a PNG: the back buffer read before the swap, its rows
// turned top side up (GL counts them from the bottom) and made opaque.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmaro::desktop {

class ScreenshotWriter {
public:
    // RGBA rows from the bottom to RGBA rows from the top, alpha forced to opaque.
    static void to_image_order(std::vector<std::uint8_t>& rgba, int width, int height);
    // Reads the current framebuffer's back buffer (or front, when it has none).
    static std::vector<std::uint8_t> read_back_buffer(int width, int height);
    // False with `error` set when the file cannot be written.
    static bool save(const std::filesystem::path& file, int width, int height,
                     std::vector<std::uint8_t> rgba, std::string& error);
};

}  // namespace velmaro::desktop

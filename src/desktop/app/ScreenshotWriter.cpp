/*
 * Turns the window's framebuffer into a PNG file. read_back_buffer() delivers the rows as OpenGL
 * stores them, bottom first, and save() takes such a buffer by value, checks its size, flips it in
 * its own copy and writes it.
 */
#include "desktop/app/ScreenshotWriter.hpp"

#include "desktop/render/GlApi.hpp"
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace velmaro::desktop {

void ScreenshotWriter::to_image_order(std::vector<std::uint8_t>& rgba, int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in; with 5 rows, 0 trades with 4 and 1 with 3, while row 2 stays
    // put.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* bottom = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

std::vector<std::uint8_t> ScreenshotWriter::read_back_buffer(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Clears errors left by earlier calls, so that the check below sees just the result of
    // glReadBuffer.
    while (glGetError() != GL_NO_ERROR) {
    }
    glReadBuffer(GL_BACK);
    if (glGetError() != GL_NO_ERROR) glReadBuffer(GL_FRONT);
    // No padding between rows, which matches the tightly sized vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool ScreenshotWriter::save(const std::filesystem::path& file, int width, int height,
                            std::vector<std::uint8_t> rgba, std::string& error) {
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "the picture is " + std::to_string(rgba.size()) + " bytes, not " +
                std::to_string(width) + "x" + std::to_string(height) + " RGBA";
        return false;
    }
    to_image_order(rgba, width, height);
    if (file.has_parent_path()) {
        // A failure here is not reported by itself; the write below then fails and sets the error.
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    if (stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace velmaro::desktop

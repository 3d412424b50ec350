// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/app/ScreenshotWriter.hpp"

namespace {

using velmaro::desktop::ScreenshotWriter;

// Rows numbered from the bottom, as GL reads them: pixel (x, row) holds {x, row, 7, alpha}.
std::vector<std::uint8_t> gl_rows(int w, int h) {
    std::vector<std::uint8_t> px;
    for (int row = 0; row < h; ++row) {
        // Alpha starts at 0 so that the opaque 255 expected later can only come from the
        // conversion.
        for (int x = 0; x < w; ++x) px.insert(px.end(), {std::uint8_t(x), std::uint8_t(row), 7, 0});
    }
    return px;
}

TEST(ScreenshotWriterTest, RowsTurnTopSideUpAndBecomeOpaque) {
    // One row has nothing to swap, odd heights have a middle row that stays in place, and even
    // heights swap every row.
    for (int h : {1, 2, 3, 4}) {
        SCOPED_TRACE(h);
        constexpr int w = 3;
        std::vector<std::uint8_t> px = gl_rows(w, h);
        ScreenshotWriter::to_image_order(px, w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
                EXPECT_EQ(px[i], x);
                EXPECT_EQ(px[i + 1], h - 1 - y);  // the image's first row is GL's last
                EXPECT_EQ(px[i + 2], 7);
                EXPECT_EQ(px[i + 3], 255);
            }
        }
    }
}

TEST(ScreenshotWriterTest, SavesAPngAndRefusesAMismatchedPicture) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmaro-shot-test";
    std::filesystem::remove_all(dir);
    std::string error;
    // The nested folder does not exist yet, since the whole directory was just removed, so save()
    // has to create it.
    ASSERT_TRUE(ScreenshotWriter::save(dir / "nested" / "shot.png", 4, 2, gl_rows(4, 2), error))
        << error;
    std::ifstream in(dir / "nested" / "shot.png", std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG file begins with one non-text byte followed by these three letters, hence the offset
    // of 1.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");

    // A 4 by 4 picture needs 64 bytes and this one has 32. The refusal must name the size asked
    // for and leave no file behind.
    EXPECT_FALSE(ScreenshotWriter::save(dir / "bad.png", 4, 4, gl_rows(4, 2), error));
    EXPECT_NE(error.find("4x4"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
    std::filesystem::remove_all(dir);
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP

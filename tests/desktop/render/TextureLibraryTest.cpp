// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/render/TextureLibrary.hpp"
#include "scenes/ContentLoader.hpp"

namespace {

using velmaro::desktop::TextureImage;
using velmaro::desktop::TextureLibrary;

// Mean difference of two images per channel, 0..1.
float difference(const TextureImage& a, const TextureImage& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return static_cast<float>(sum / (255.0 * static_cast<double>(a.rgba.size())));
}

TEST(TextureLibraryTest, TheFourRobotsLookDifferent) {
    // The names the robots' content gives their textures.
    const velmaro::Content content =
        velmaro::ContentLoader::load(velmaro::ContentLoader::default_directory());
    ASSERT_EQ(content.robots.size(), 4u);
    for (const char* part : {"body", "hat"}) {
        SCOPED_TRACE(part);
        std::vector<TextureImage> images;
        for (const auto& robot : content.robots) {
            const std::string& name =
                std::string(part) == "body" ? robot.body_texture : robot.hat_texture;
            bool known = false;
            images.push_back(TextureLibrary::make(name, &known));
            EXPECT_TRUE(known) << name;
            EXPECT_EQ(images.back().size, TextureLibrary::kSize);
            EXPECT_EQ(images.back().rgba.size(),
                      std::size_t(TextureLibrary::kSize * TextureLibrary::kSize * 4));
        }
        for (std::size_t i = 0; i < images.size(); ++i) {
            for (std::size_t j = i + 1; j < images.size(); ++j) {
                EXPECT_GT(difference(images[i], images[j]), 0.04f)
                    << "robots " << i << " and " << j;
            }
        }
    }
}

TEST(TextureLibraryTest, TexturesAreRepeatableAndUnknownNamesStillDiffer) {
    EXPECT_EQ(TextureLibrary::make("robot_kestrel_body").rgba,
              TextureLibrary::make("robot_kestrel_body").rgba);
    bool known = true;
    const TextureImage a = TextureLibrary::make("someone's_texture", &known);
    EXPECT_FALSE(known);
    const TextureImage b = TextureLibrary::make("another_texture");
    EXPECT_GT(difference(a, b), 0.01f);
}

TEST(TextureLibraryTest, TilingTexturesMatchAcrossTheirEdges) {
    // World-space tiling repeats these; a seam would show as a line every tile.
    for (const char* name :
         {"asphalt", "grass", "sidewalk", "concrete", "facade_office", "roof", "water", "road_x",
          "crossing_x", "paving", "kerb", "facade_brick", "facade_glass", "facade_residential",
          "facade_concrete", "facade_warehouse", "facade_shops", "facade_lobby",
          "facade_loading"}) {
        SCOPED_TRACE(name);
        const TextureImage t = TextureLibrary::make(name);
        double seam = 0.0, inside = 0.0;
        const int n = t.size;
        for (int y = 0; y < n; ++y) {
            seam += std::abs(t.texel(n - 1, y).x - t.texel(0, y).x);
            inside += std::abs(t.texel(n / 2, y).x - t.texel(n / 2 + 1, y).x);
        }
        EXPECT_LT(seam, inside * 3.0 + 2.0);
    }
}

TEST(TextureLibraryTest, RoadsCarryTheirCentreLineOnTheTileEdge) {
    const TextureImage road = TextureLibrary::make("road_x");
    const glm::vec4 centre = road.texel(10, 0);
    const glm::vec4 lane = road.texel(10, road.size / 4);
    EXPECT_GT(centre.x, 0.8f);  // painted line
    EXPECT_LT(lane.x, 0.5f);    // asphalt
    // The same road running along z has the line on the other axis.
    const TextureImage road_z = TextureLibrary::make("road_z");
    EXPECT_GT(road_z.texel(0, 10).x, 0.8f);
}

TEST(TextureLibraryTest, SurfacesTileInWorldSpaceAndModelTexturesDoNot) {
    struct Case {
        const char* name;
        float metres;
    };
    const Case cases[] = {
        {"facade_glass", 12.0f}, {"facade_brick", 12.0f},    {"grass", 24.0f}, {"road_x", 12.0f},
        {"water", 40.0f},        {"robot_rivet_body", 0.0f}, {"panel", 0.0f},  {"unknown", 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(TextureLibrary::world_tile(c.name), c.metres) << c.name;
    // Every texture that tiles in world space exists.
    for (const std::string& name : TextureLibrary::names()) {
        if (TextureLibrary::world_tile(name) > 0.0f) {
            bool known = false;
            TextureLibrary::make(name, &known);
            EXPECT_TRUE(known) << name;
        }
    }
}

// Across a street's tile (12 m, the centre line on its edge): the painted lines where a
// driver looks for them, asphalt between, in the roads and in the zebra crossings.
TEST(TextureLibraryTest, StreetMarkingsLieWhereTheLanesAre) {
    struct Case {
        const char* name;
        float across;  // metres from the centre line
        bool painted;
    };
    const Case cases[] = {
        {"road_x", 0.0f, true},      {"road_x", 1.9f, false},    {"road_x", 3.52f, true},
        {"road_x", -3.52f, true},    {"road_x", 3.0f, false},    {"crossing_x", 0.0f, true},
        {"crossing_x", 0.5f, false}, {"crossing_x", 1.0f, true}, {"crossing_x", -2.0f, true},
        {"crossing_x", 4.5f, false}, {"crossing_z", 1.0f, true}, {"crossing_z", 1.5f, false},
    };
    for (const Case& c : cases) {
        const TextureImage t = TextureLibrary::make(c.name);
        const float v = c.across >= 0.0f ? c.across / 12.0f : 1.0f + c.across / 12.0f;
        const int across = std::min(static_cast<int>(v * static_cast<float>(t.size)), t.size - 1);
        const bool z = std::string(c.name).ends_with("_z");
        // Along the street a little way in, clear of the centre line's gaps.
        const glm::vec4 texel = z ? t.texel(across, 10) : t.texel(10, across);
        EXPECT_EQ(texel.x > 0.7f, c.painted) << c.name << " at " << c.across << " m: " << texel.x;
    }
}

// After dark the lit pass lights the warm panes of facades: each facade has a few lit
// windows, and no wall, frame or sign is mistaken for one.
TEST(TextureLibraryTest, OnlyWindowsLightUpAfterDark) {
    // The lit pass's test for a warm pane.
    auto glows = [](glm::vec4 t) {
        return t.x >= 0.7f && t.y >= 0.68f && t.z >= 0.4f && t.z <= 0.62f;
    };
    for (const std::string& name : TextureLibrary::names()) {
        if (!name.starts_with("facade_")) continue;
        const TextureImage t = TextureLibrary::make(name);
        int lit = 0;
        for (int y = 0; y < t.size; ++y) {
            for (int x = 0; x < t.size; ++x) lit += glows(t.texel(x, y)) ? 1 : 0;
        }
        const float share = static_cast<float>(lit) / static_cast<float>(t.size * t.size);
        EXPECT_GT(share, 0.002f) << name;
        EXPECT_LT(share, 0.15f) << name;
    }
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP

#pragma once
// The screen's size in pixels and its density, written by the front-end (a headless run
// keeps the phone-like defaults).

namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    static void set(int width, int height, float dpi) {
        width_ = width;
        height_ = height;
        dpi_ = dpi;
    }

private:
    static inline int width_ = 1920;
    static inline int height_ = 1080;
    static inline float dpi_ = 320.0f;
};

}  // namespace engine

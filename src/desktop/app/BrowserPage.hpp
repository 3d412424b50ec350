#pragma once
// The web page the game runs in when it is built for the browser: the page's frame loop, its
// back gesture, its lasting storage and whether it is in sight. The page's own script (the
// shell's pre-js) keeps the other half of each. In a desktop window there is no page: there
// is no back gesture, nothing to copy, and the frames are a plain loop.

#include <functional>

union SDL_Event;

namespace velmaro::desktop {

class BrowserPage {
public:
    // Calls `frame` once per animation frame until it returns false. In the page this does
    // not return: the browser goes on with its own events between the frames.
    static void run_frames(std::function<bool()> frame);
    // The page was sent back (the phone's back gesture) since the last call.
    static bool take_back();
    // The data directory's files changed: the page copies them to its lasting storage
    // (IndexedDB) as soon as the copy before has finished.
    static void keep_saved_data();
    // The event says the page went out of sight (another tab, the phone's home screen).
    static bool hides(const SDL_Event& e);
    // The page is shown on a touch screen (a phone or a tablet), so it plays by touch at first.
    static bool touch_screen();
};

}  // namespace velmaro::desktop

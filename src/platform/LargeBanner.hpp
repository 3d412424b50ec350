#pragma once
// One banner view of the mobile ads SDK. Destroying the object removes the banner.

#include <map>
#include <string>

#include "engine/core/Event.hpp"

namespace platform {

// Density-independent pixels, origin at the top left of the screen.
struct BannerFrame {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const BannerFrame&, const BannerFrame&) = default;
};

struct AdRequest {
    std::map<std::string, std::string> extras;  // e.g. "npa" = "1": non-personalised ads
};

class LargeBanner {
public:
    virtual ~LargeBanner() = default;

    // The banner appears once loaded, unless hidden in the meantime.
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;

    // Raised on the main thread with the SDK's message; drop the token to detach.
    engine::Event<const std::string&>& failed_to_load() { return failed_to_load_; }

protected:
    engine::Event<const std::string&> failed_to_load_;
};

}  // namespace platform

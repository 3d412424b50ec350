#pragma once
// The mobile ads SDK, used for the large banner the game sizes and places itself.

#include <memory>
#include <string>

#include "platform/LargeBanner.hpp"

namespace platform {

class MobileAds {
public:
    virtual ~MobileAds() = default;

    // A new, not yet loaded banner of `frame` for `ad_unit`.
    virtual std::unique_ptr<LargeBanner> create_banner(const std::string& ad_unit,
                                                       const BannerFrame& frame) = 0;
    // Delivers the SDK's events; called once a frame on the main thread.
    virtual void poll() {}
};

}  // namespace platform

#pragma once
// A screen that grants something for a rewarded video implements this; the advertising
// facade calls it once per video watched to the end.

namespace velmaro {

class RewardedVideoListenrer {
public:
    virtual ~RewardedVideoListenrer() = default;
    virtual void RewardedVideoComplete() = 0;
};

}  // namespace velmaro

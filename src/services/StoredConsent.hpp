#pragma once
// Starts the advertising with the answer stored in an earlier run when the run opens on a
// screen without the consent dialog (a level straight from the command line, the ads test
// screen). Once the ads have started in this run it does nothing; with no answer stored it
// starts nothing, so no advertisement is ever served before the player has answered once.

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"

namespace velmaro {

class StoredConsent : public engine::Component {
public:
    // After the dialog's own start in the same frame: the scene places it last.
    void start() override;

private:
    std::vector<engine::Subscription> initialisationSubscriptions_;
};

}  // namespace velmaro

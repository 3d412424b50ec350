/*
 * Starts the mediation through the same static method as the dialog, but holds the subscription
 * itself.
 */
#include "services/StoredConsent.hpp"

#include "engine/store/PreferenceStore.hpp"
#include "platform/AdMediation.hpp"
#include "platform/Services.hpp"
#include "services/Consent.hpp"

namespace velmaro {

void StoredConsent::start() {
    // Without this check a second subscription would be added, and a success would load two
    // videos.
    if (platform::Services::ad_mediation().started()) return;
    const int value = engine::Prefs::get_int(Consent::kConsentKey, Consent::kUnanswered);
    if (value != Consent::kAccepted && value != Consent::kDeclined) return;
    Consent::StartAdvertising(value, initialisationSubscriptions_);
}

}  // namespace velmaro

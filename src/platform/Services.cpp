/*
 * Holds the platform services of a run in one registry and hands them out by reference. A getter
 * builds a default for an empty slot at first use, whereas the use_ functions fill all the slots
 * at once and the setters replace one. Both ad slots may hold the same simulated network, and the
 * getters, set_simulated_ads and poll take care to treat it as one object. Nothing here takes a
 * lock, so calls must not overlap across threads.
 */
#include "platform/Services.hpp"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/analytics/JsonLinesAnalytics.hpp"
#include "platform/analytics/RecordingAnalytics.hpp"
#include "platform/device/LocalDeviceUtilities.hpp"
#include "platform/notifications/FileNotifications.hpp"
#include "platform/notifications/RecordingNotifications.hpp"
#if VELMARO_HAS_CURL
#include "platform/web/CurlWebService.hpp"
#endif
#include "platform/web/HeadlessWebService.hpp"

namespace platform {

namespace {

struct Registry {
    std::shared_ptr<AnalyticsService> analytics;
    std::shared_ptr<WebService> web;
    std::shared_ptr<DeviceUtilities> device;
    std::shared_ptr<AdMediation> mediation;
    std::shared_ptr<MobileAds> mobile;
    std::shared_ptr<LocalNotifications> notifications;
    std::optional<std::filesystem::path> data_directory;
};

// Built at first use, so it is torn down before the engine's log it may still write to.
Registry& registry() {
    static Registry r;
    return r;
}

// The address of the whole object behind a base pointer. One network held as AdMediation and as
// MobileAds can have two different base addresses, so comparing the raw pointers could miss that
// they are the same object. T must be polymorphic; null stays null.
template <typename T>
const void* identity(const std::shared_ptr<T>& p) {
    return dynamic_cast<const void*>(p.get());
}

// Replaces all six services, including those set earlier, so a setter meant to override one of
// them has to be called afterwards. The data directory is looked up here and handed to analytics
// and notifications, so a directory chosen by set_data_directory must be set before this.
void use_defaults(SimulatedAdNetwork::Mode mode, std::shared_ptr<WebService> web, bool announce,
                  std::function<void()> quit_step) {
    Registry& r = registry();
    std::filesystem::path dir = Services::data_directory();
    r.analytics = std::make_shared<JsonLinesAnalytics>(dir);
    r.notifications = std::make_shared<FileNotifications>(dir);
    r.web = std::move(web);
    auto device = std::make_shared<LocalDeviceUtilities>(announce);
    // Set while the pointer still has its concrete type, as DeviceUtilities has no quit handler.
    device->set_quit_handler(std::move(quit_step));
    r.device = std::move(device);
    SimulatedAdNetwork::Options options;
    options.mode = mode;
    Services::set_simulated_ads(std::make_shared<SimulatedAdNetwork>(options));
}

}  // namespace

// The registry keeps ownership. A reference from this or another getter must not be kept across a
// setter, use_ call or reset that replaces the service, as that may destroy it.
AnalyticsService& Services::analytics() {
    Registry& r = registry();
    if (!r.analytics) r.analytics = std::make_shared<RecordingAnalytics>();
    return *r.analytics;
}

WebService& Services::web() {
    Registry& r = registry();
    if (!r.web) r.web = std::make_shared<HeadlessWebService>();
    return *r.web;
}

DeviceUtilities& Services::device() {
    Registry& r = registry();
    if (!r.device) r.device = std::make_shared<LocalDeviceUtilities>(true);
    return *r.device;
}

// Left unset, both ad services are one simulated network.
AdMediation& Services::ad_mediation() {
    Registry& r = registry();
    if (!r.mediation) {
        // The cast gives null both for an empty slot and for another implementation; in either
        // case a separate network is made. mobile_ads does the same in the other direction, so the
        // order of first use doesn't matter.
        auto shared = std::dynamic_pointer_cast<SimulatedAdNetwork>(r.mobile);
        r.mediation = shared ? shared : std::make_shared<SimulatedAdNetwork>();
    }
    return *r.mediation;
}

MobileAds& Services::mobile_ads() {
    Registry& r = registry();
    if (!r.mobile) {
        auto shared = std::dynamic_pointer_cast<SimulatedAdNetwork>(r.mediation);
        r.mobile = shared ? shared : std::make_shared<SimulatedAdNetwork>();
    }
    return *r.mobile;
}

SimulatedAdNetwork& Services::simulated_ads() {
    // ad_mediation fills an empty slot with a simulated network, so this throws only when a
    // different implementation was set.
    auto* network = dynamic_cast<SimulatedAdNetwork*>(&ad_mediation());
    if (!network) throw std::logic_error("the ads of this run are not the simulated network");
    return *network;
}

LocalNotifications& Services::notifications() {
    Registry& r = registry();
    if (!r.notifications) r.notifications = std::make_shared<RecordingNotifications>();
    return *r.notifications;
}

// Null empties the slot, so the next analytics() call builds the recording default again. The
// other single-service setters work the same way.
void Services::set_analytics(std::shared_ptr<AnalyticsService> service) {
    registry().analytics = std::move(service);
}

void Services::set_web(std::shared_ptr<WebService> service) { registry().web = std::move(service); }

void Services::set_device(std::shared_ptr<DeviceUtilities> service) {
    registry().device = std::move(service);
}

void Services::set_ad_mediation(std::shared_ptr<AdMediation> service) {
    registry().mediation = std::move(service);
}

void Services::set_mobile_ads(std::shared_ptr<MobileAds> service) {
    registry().mobile = std::move(service);
}

void Services::set_simulated_ads(std::shared_ptr<SimulatedAdNetwork> network) {
    Registry& r = registry();
    // Copied first, moved second: the other way round would leave the mediation slot empty.
    r.mediation = network;
    r.mobile = std::move(network);
}

void Services::set_notifications(std::shared_ptr<LocalNotifications> service) {
    registry().notifications = std::move(service);
}

void Services::use_headless_defaults(std::function<void()> quit_step) {
    use_defaults(SimulatedAdNetwork::Mode::scripted, std::make_shared<HeadlessWebService>(), true,
                 std::move(quit_step));
}

namespace {
// The real web service, where the build has one to reach it with.
std::shared_ptr<WebService> desktop_web_service() {
#if VELMARO_HAS_CURL
    return std::make_shared<CurlWebService>();
#else
    return std::make_shared<HeadlessWebService>();
#endif
}
}  // namespace

void Services::use_desktop_defaults(std::function<void()> quit_step) {
    use_defaults(SimulatedAdNetwork::Mode::interactive, desktop_web_service(), false,
                 std::move(quit_step));
}

// Also forgets a directory given to set_data_directory, and drops the registry's share of each
// service.
void Services::reset() { registry() = Registry{}; }

void Services::poll() {
    // Only what exists: polling must not create stand-ins.
    Registry& r = registry();
    if (r.web) r.web->poll();
    if (r.mediation) r.mediation->poll();
    // A network in both slots was already polled through mediation; a second poll would run it
    // twice in a frame.
    if (r.mobile && identity(r.mobile) != identity(r.mediation)) r.mobile->poll();
}

std::filesystem::path Services::data_directory() {
    Registry& r = registry();
    // The order of preference is the explicit directory, XDG_DATA_HOME, HOME, then the working
    // directory. With only HOME=/home/user set, the result is /home/user/.local/share/velmaro. The
    // path is only computed here, not created.
    if (r.data_directory) return *r.data_directory;
    // XDG asks that a relative value be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "velmaro";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local/share/velmaro";
    }
    return std::filesystem::current_path() / "velmaro-data";
}

void Services::set_data_directory(std::filesystem::path directory) {
    // An empty path withdraws the explicit choice, so data_directory goes back to the environment.
    if (directory.empty()) {
        registry().data_directory.reset();
    } else {
        registry().data_directory = std::move(directory);
    }
}

}  // namespace platform

#pragma once
// Where the game finds the outside services of this run. The application sets them at
// start-up (use_headless_defaults / use_desktop_defaults, or one by one); anything not
// set is created at first use as an in-memory or do-nothing stand-in, so a test needs no
// set-up. Call reset() at the end of a test that set something.
//
// The data directory comes from data_directory() alone: what --data-dir set, else
// $XDG_DATA_HOME/velmaro, else $HOME/.local/share/velmaro.

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/AdMediation.hpp"
#include "platform/AnalyticsService.hpp"
#include "platform/DeviceUtilities.hpp"
#include "platform/LocalNotifications.hpp"
#include "platform/MobileAds.hpp"
#include "platform/WebService.hpp"
#include "platform/ads/SimulatedAdNetwork.hpp"

namespace platform {

class Services {
public:
    static AnalyticsService& analytics();
    static WebService& web();
    static DeviceUtilities& device();
    static AdMediation& ad_mediation();
    static MobileAds& mobile_ads();
    static LocalNotifications& notifications();
    // The simulated network serving the ads of this run (scripts and tests steer it);
    // std::logic_error when the run's ads are served by something else.
    static SimulatedAdNetwork& simulated_ads();

    static void set_analytics(std::shared_ptr<AnalyticsService> service);
    static void set_web(std::shared_ptr<WebService> service);
    static void set_device(std::shared_ptr<DeviceUtilities> service);
    static void set_ad_mediation(std::shared_ptr<AdMediation> service);
    static void set_mobile_ads(std::shared_ptr<MobileAds> service);
    // Both ad services at once.
    static void set_simulated_ads(std::shared_ptr<SimulatedAdNetwork> network);
    static void set_notifications(std::shared_ptr<LocalNotifications> service);

    // The default implementations over data_directory(): analytics as JSON lines,
    // notifications in a file, the simulated ad network, and device utilities whose exit
    // dialog runs `quit_step` on "yes". Headless: ads in scripted mode, an offline web
    // service, toasts and the exit dialog written to the log. Desktop: ads in interactive
    // mode and libcurl; the front-end draws toasts, the dialog and the ads.
    static void use_headless_defaults(std::function<void()> quit_step = {});
    static void use_desktop_defaults(std::function<void()> quit_step = {});
    // Forgets every service and the data directory setting.
    static void reset();

    // Delivers the services' pending results and events; once a frame, main thread.
    static void poll();

    static std::filesystem::path data_directory();
    static void set_data_directory(std::filesystem::path directory);
};

}  // namespace platform

/*
 * Holds the current toast and the exit dialog's open flag, which change only through these calls.
 * Nothing ticks: a toast's expiry is checked when it is read.
 */
#include "platform/device/LocalDeviceUtilities.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace platform {

void LocalDeviceUtilities::showToast(const std::string& text) {
    toast_ = Toast{text, engine::Time::unscaled_time() + kToastSeconds};
    if (announce_) engine::Log::write("Toast: " + text);
}

void LocalDeviceUtilities::showExitDialog() {
    exit_dialog_open_ = true;
    if (announce_) engine::Log::write("Exit dialog: open");
}

std::optional<Toast> LocalDeviceUtilities::current_toast() const {
    if (toast_ && engine::Time::unscaled_time() < toast_->expires_at) return toast_;
    return std::nullopt;
}

void LocalDeviceUtilities::exit_dialog_yes() {
    if (!exit_dialog_open_) return;
    // Closed before the handler runs, so a repeated "yes" from inside it returns at once.
    exit_dialog_open_ = false;
    if (announce_) engine::Log::write("Exit dialog: yes");
    if (quit_) {
        // Copy: the quit step may replace the handler while it runs.
        auto quit = quit_;
        // The handler runs last, after this object's own state is settled.
        quit();
    } else {
        engine::Log::write("Exit dialog: yes, but this run has no quit step to call");
    }
}

void LocalDeviceUtilities::exit_dialog_no() {
    if (!exit_dialog_open_) return;
    exit_dialog_open_ = false;
    if (announce_) engine::Log::write("Exit dialog: no");
}

}  // namespace platform

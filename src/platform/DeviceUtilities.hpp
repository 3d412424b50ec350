#pragma once
// The phone's small utility class: a short toast message and the native exit dialog.
// On a phone the system draws both; elsewhere the front-end draws them from the state
// queries below and answers the dialog through exit_dialog_yes / exit_dialog_no.

#include <optional>
#include <string>

namespace platform {

struct Toast {
    std::string text;
    double expires_at = 0.0;  // engine unscaled time at which it disappears
};

class DeviceUtilities {
public:
    virtual ~DeviceUtilities() = default;

    virtual void showToast(const std::string& text) = 0;
    // "Quit?" with yes (quits the application) and no (closes the dialog).
    virtual void showExitDialog() = 0;

    // What the front-end draws. Implementations whose system draws them report nothing.
    virtual std::optional<Toast> current_toast() const { return std::nullopt; }
    virtual bool exit_dialog_open() const { return false; }
    virtual void exit_dialog_yes() {}
    virtual void exit_dialog_no() {}
};

}  // namespace platform

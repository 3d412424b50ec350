#pragma once
// Toast and exit dialog kept as state for a front-end to draw. A toast lasts a fixed time
// of unscaled engine time and a new one replaces the one on screen. With announce on
// (headless runs) each toast and each opening of the exit dialog also writes a log line.

#include <functional>
#include <optional>
#include <string>

#include "platform/DeviceUtilities.hpp"

namespace platform {

class LocalDeviceUtilities final : public DeviceUtilities {
public:
    static constexpr double kToastSeconds = 2.0;

    explicit LocalDeviceUtilities(bool announce = false) : announce_(announce) {}

    void showToast(const std::string& text) override;
    void showExitDialog() override;

    std::optional<Toast> current_toast() const override;
    bool exit_dialog_open() const override { return exit_dialog_open_; }
    // Closes the dialog and runs the quit handler.
    void exit_dialog_yes() override;
    void exit_dialog_no() override;

    // What "yes" runs: the application's quit step. Without one, "yes" only closes the
    // dialog and says so in the log.
    void set_quit_handler(std::function<void()> quit) { quit_ = std::move(quit); }

private:
    bool announce_;
    std::optional<Toast> toast_;
    bool exit_dialog_open_ = false;
    std::function<void()> quit_;
};

}  // namespace platform

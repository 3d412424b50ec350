#pragma once
// What the running application says about itself: its identifier, product name and the
// platform it runs on, as a phone's application layer reports them. Set once at start-up.

#include <string>

namespace engine {

class Application {
public:
    static const std::string& identifier() { return identifier_; }
    static const std::string& product_name() { return product_name_; }
    static const std::string& platform_name() { return platform_name_; }
    static void set_identity(std::string identifier, std::string product_name) {
        identifier_ = std::move(identifier);
        product_name_ = std::move(product_name);
    }

private:
    static inline std::string identifier_;
    static inline std::string product_name_;
    static inline std::string platform_name_ = "LinuxPlayer";
};

}  // namespace engine

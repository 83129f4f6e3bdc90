#include "default_config.h"

#include "platform/settings.h"

namespace core {

namespace {

constexpr const char* kSection = "Configs";
constexpr const char* kKey = "Default";
// What a missing key reads as.
constexpr const char* kNoDefault = "NONE.";

} // namespace

std::string GetDefaultConfig() {
    return GetDefaultConfig(platform::SettingsRead(platform::kAppKey));
}

std::string GetDefaultConfig(const platform::SettingsRead& settings) {
    // A file that cannot be read holds no key, so it records no default either.
    std::string path = settings.Find(kSection, kKey).value_or(kNoDefault);
    return path == kNoDefault ? std::string() : path;
}

int SaveDefaultConfig(const std::string& path) {
    return platform::SaveSetting(platform::kAppKey, kSection, kKey, path);
}

} // namespace core

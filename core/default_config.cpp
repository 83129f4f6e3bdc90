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
    std::string path = platform::GetSetting(platform::kAppKey, kSection, kKey, kNoDefault);
    return path == kNoDefault ? std::string() : path;
}

int SaveDefaultConfig(const std::string& path) {
    return platform::SaveSetting(platform::kAppKey, kSection, kKey, path);
}

} // namespace core

#pragma once

// The one contract between the two programs: Quilldesk records which configuration is the
// default one, and Quillstart reads it.

#include "platform/settings.h"

#include <string>

namespace core {

// The default configuration's path, or empty text when none is recorded (or the settings file
// cannot be read).
std::string GetDefaultConfig();
// The same from the settings as one read found them.
std::string GetDefaultConfig(const platform::SettingsRead& settings);

// Records the path as the default configuration (empty text for none); gives the numbered error
// of the settings store, or 0.
[[nodiscard]] int SaveDefaultConfig(const std::string& path);

} // namespace core

#pragma once

// The one contract between the two programs: Quilldesk records which configuration is the
// default one, and Quillstart reads it.

#include <string>

namespace core {

// The default configuration's path, or empty text when none is recorded.
std::string GetDefaultConfig();

// Records the path as the default configuration (empty text for none); gives the numbered error
// of the settings store, or 0.
[[nodiscard]] int SaveDefaultConfig(const std::string& path);

} // namespace core

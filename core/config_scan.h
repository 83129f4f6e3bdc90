#pragma once

#include "config_reading.h"

#include <string>
#include <string_view>

namespace core {

enum class LookupResult {
    Found,         // storeId holds the first matching record's StoreId
    OldVersion,    // the header's version field, upper-cased, is not the current one
    NotRegistered, // no whole record has the command
    CannotRead,    // the file is missing, is not a regular file, or could not be opened
};

struct CommandLookup {
    LookupResult result = LookupResult::NotRegistered;
    std::string storeId;
    bool cutShort = false; // the scan ended at an incomplete, damaged or too long record
};

// The lookup's rule: a recorded command is the command when both are the same text once
// upper-cased, whether each is spelt in Windows-1252 or in UTF-8 (SameUpperCase); in two
// drive-letter commands '\\' and '/' are one separator too, as Windows reads them.
bool SameCommand(std::string_view recorded, std::string_view command);

// The launcher's scan: reads the header, then records only up to the first one whose command is
// the given command (SameCommand). The StoreId is given as read.
[[nodiscard]] CommandLookup FindCommandInConfig(const std::string& path,
                                                const std::string& command);

} // namespace core

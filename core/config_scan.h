#pragma once

#include "config_reading.h"

#include <string>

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

// The launcher's scan: reads the header, then records only up to the first one whose command
// equals the given command once both are upper-cased (SameUpperCase). The StoreId is given as
// read.
[[nodiscard]] CommandLookup FindCommandInConfig(const std::string& path,
                                                const std::string& command);

} // namespace core

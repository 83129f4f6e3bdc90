#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace manager {

// One open configuration. Flags are -1 for yes and 0 for no.
struct ConfigSlot {
    std::int16_t Changed = 0;
    std::int16_t Free = 0;
    std::string FileName;
    std::vector<std::string> Commands;
    std::vector<std::string> WinsockFiles;
    std::vector<std::string> Wsock32Files;
    std::vector<std::string> StoreIds;
};

// The open configurations and their windows, with the same bounds; slot 0 never holds one.
extern std::vector<ConfigSlot> ConfigSlots;
extern std::vector<QPointer<QWidget>> ConfigWindows;
// The configuration that document commands work on; 0 means none.
extern std::int16_t CurrentSlot;

// Leaves both arrays with exactly one element each, slot 0, and no configuration current.
void PrepareConfigTable();

} // namespace manager

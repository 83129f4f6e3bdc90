#pragma once

#include "core/config_file.h"

#include <QPointer>
#include <QWidget>

#include <cstddef>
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
    // The StoreIds of removed entries: their stored copies go when the configuration is saved,
    // so a saved file never names copies that are gone.
    std::vector<std::string> RemovedStoreIds;
};

// The open configurations and their windows, with the same bounds; slot 0 never holds one.
extern std::vector<ConfigSlot> ConfigSlots;
extern std::vector<QPointer<QWidget>> ConfigWindows;
// The configuration that document commands work on; 0 means none.
extern std::int16_t CurrentSlot;

// Leaves both arrays with exactly one element each, slot 0, and no configuration current.
void PrepareConfigTable();

// Gives the lowest free slot whose window is no longer open, or a new one at the end, marks it
// in use and makes it current. A reused slot gets a fresh window when it is next loaded.
std::int16_t FindFreeSlot();

// Gives the four arrays a single empty element each and forgets the removed entries.
void ClearSlotEntries(ConfigSlot& slot);

// The four arrays are the one place that holds an application's command, files and StoreId; the
// name is the configuration window's list item at the same index.
// The application at the index, without its name.
core::ApplicationEntry SlotEntry(const ConfigSlot& slot, std::size_t at);
// Puts the application (its name aside) at the index, growing the arrays to hold it.
void SetSlotEntry(ConfigSlot& slot, std::size_t at, core::ApplicationEntry entry);
// Gives the slot the four arrays of the applications read, whole, or a single empty element each
// when none was read, and forgets the removed entries.
void ReplaceSlotEntries(ConfigSlot& slot, ConfigSlot&& read);
// Takes the application at the index out of the first count entries: the later ones move up one
// place, and its StoreId waits for the next save to have its copies deleted.
void RemoveSlotEntry(ConfigSlot& slot, std::size_t at, std::size_t count);

// The StoreIds whose copies the next save of a configuration in use is to delete.
std::vector<std::string> StoreIdsAwaitingDeletion();

// The slot's configuration window while it is loaded, or none.
QWidget* LoadedConfigWindow(int slot);
// One of the configuration windows of the table.
bool IsConfigWindow(const QWidget* window);
// Some slot still holds an open configuration.
bool AnyConfigInUse();

// A configuration window that is loaded and not hidden: the user still sees it.
bool WindowOpen(const QWidget* window);

// Every configuration window still open takes its slot back, after its close question had
// freed it and another window then refused to close.
void KeepOpenWindowsInUse();

} // namespace manager

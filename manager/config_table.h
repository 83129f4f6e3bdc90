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
    // The store's records of this configuration (editor/store_owners.h): the StoreIds its file
    // named when last read or written, and those whose copies no record names but could not be
    // deleted yet.
    std::vector<std::string> FileStoreIds;
    std::vector<std::string> UndeletedStoreIds;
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

// Gives the four arrays a single empty element each and forgets the store's records.
void ClearSlotEntries(ConfigSlot& slot);

// The four arrays are the one place that holds an application's command, files and StoreId; the
// name is the configuration window's list item at the same index.
// The application at the index, without its name.
core::ApplicationEntry SlotEntry(const ConfigSlot& slot, std::size_t at);
// Puts the application (its name aside) at the index, growing the arrays to hold it.
void SetSlotEntry(ConfigSlot& slot, std::size_t at, core::ApplicationEntry entry);
// Gives the slot the four arrays of the applications read, whole, or a single empty element each
// when none was read.
void ReplaceSlotEntries(ConfigSlot& slot, ConfigSlot&& read);
// Takes the application at the index out of the first count entries: the later ones move up one
// place, and the arrays then hold the entries left and nothing past them (a single empty element
// when none is left), so that no number stays behind the list's end.
void RemoveSlotEntry(ConfigSlot& slot, std::size_t at, std::size_t count);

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

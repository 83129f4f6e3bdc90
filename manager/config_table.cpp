#include "config_table.h"

#include "platform/gui/loaded_windows.h"

namespace manager {

using namespace platform::gui;

std::vector<ConfigSlot> ConfigSlots;
std::vector<QPointer<QWidget>> ConfigWindows;
std::int16_t CurrentSlot = 0;

void PrepareConfigTable() {
    ConfigSlots.assign(1, ConfigSlot{});
    ConfigWindows.assign(1, nullptr);
    CurrentSlot = 0;
}

QWidget* LoadedConfigWindow(int slot) {
    if (slot < 1 || slot >= static_cast<int>(ConfigWindows.size()))
        return nullptr;
    QWidget* window = ConfigWindows[static_cast<std::size_t>(slot)];
    return window != nullptr && IsLoaded(window) ? window : nullptr;
}

bool IsConfigWindow(const QWidget* window) {
    for (std::size_t slot = 1; slot < ConfigWindows.size(); ++slot)
        if (window != nullptr && ConfigWindows[slot] == window)
            return true;
    return false;
}

bool AnyConfigInUse() {
    for (std::size_t slot = 1; slot < ConfigSlots.size(); ++slot)
        if (ConfigSlots[slot].Free != -1)
            return true;
    return false;
}

bool WindowOpen(const QWidget* window) {
    return window != nullptr && IsLoaded(window) && !window->isHidden();
}

std::int16_t FindFreeSlot() {
    const auto n = static_cast<std::int16_t>(ConfigWindows.size() - 1);
    for (std::int16_t slot = 1; slot <= n; ++slot) {
        if (ConfigSlots[slot].Free != -1 || WindowOpen(ConfigWindows[slot]))
            continue;
        ConfigSlots[slot].Free = 0;
        // The closed window may still wait for its destruction; the slot's next window is new.
        if (QWidget* closed = ConfigWindows[slot]; closed != nullptr && IsLoaded(closed))
            Unload(closed);
        ConfigWindows[slot] = nullptr;
        CurrentSlot = slot;
        return slot;
    }
    ConfigSlots.emplace_back();
    ConfigWindows.emplace_back(nullptr);
    CurrentSlot = static_cast<std::int16_t>(n + 1);
    return CurrentSlot;
}

namespace {

void EmptyArrays(ConfigSlot& slot) {
    for (auto* array : {&slot.Commands, &slot.WinsockFiles, &slot.Wsock32Files, &slot.StoreIds})
        array->assign(1, std::string());
}

} // namespace

void ClearSlotEntries(ConfigSlot& slot) {
    EmptyArrays(slot);
    slot.FileStoreIds.clear();
    slot.UndeletedStoreIds.clear();
}

core::ApplicationEntry SlotEntry(const ConfigSlot& slot, std::size_t at) {
    return {{}, slot.Commands[at], slot.WinsockFiles[at], slot.StoreIds[at], slot.Wsock32Files[at]};
}

void SetSlotEntry(ConfigSlot& slot, std::size_t at, core::ApplicationEntry entry) {
    for (auto* array : {&slot.Commands, &slot.WinsockFiles, &slot.Wsock32Files, &slot.StoreIds})
        if (array->size() < at + 1)
            array->resize(at + 1);
    slot.Commands[at] = std::move(entry.command);
    slot.WinsockFiles[at] = std::move(entry.winsockSource);
    slot.Wsock32Files[at] = std::move(entry.wsock32Source);
    slot.StoreIds[at] = std::move(entry.storeId);
}

void ReplaceSlotEntries(ConfigSlot& slot, ConfigSlot&& read) {
    if (read.Commands.empty()) {
        EmptyArrays(slot);
        return;
    }
    slot.Commands = std::move(read.Commands);
    slot.WinsockFiles = std::move(read.WinsockFiles);
    slot.Wsock32Files = std::move(read.Wsock32Files);
    slot.StoreIds = std::move(read.StoreIds);
}

void RemoveSlotEntry(ConfigSlot& slot, std::size_t at, std::size_t count) {
    for (auto* array : {&slot.StoreIds, &slot.WinsockFiles, &slot.Commands, &slot.Wsock32Files}) {
        if (at < array->size())
            array->erase(array->begin() + static_cast<std::ptrdiff_t>(at));
        if (count > 1)
            array->resize(count - 1);
        else
            array->assign(1, std::string());
    }
}

void KeepOpenWindowsInUse() {
    for (std::size_t slot = 1; slot < ConfigWindows.size(); ++slot)
        if (WindowOpen(ConfigWindows[slot]))
            ConfigSlots[slot].Free = 0;
}

} // namespace manager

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

void ClearSlotEntries(ConfigSlot& slot) {
    for (auto* array : {&slot.Commands, &slot.WinsockFiles, &slot.Wsock32Files, &slot.StoreIds})
        array->assign(1, std::string());
    slot.RemovedStoreIds.clear();
}

void KeepOpenWindowsInUse() {
    for (std::size_t slot = 1; slot < ConfigWindows.size(); ++slot)
        if (WindowOpen(ConfigWindows[slot]))
            ConfigSlots[slot].Free = 0;
}

} // namespace manager

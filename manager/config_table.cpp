#include "config_table.h"

namespace manager {

std::vector<ConfigSlot> ConfigSlots;
std::vector<QPointer<QWidget>> ConfigWindows;
std::int16_t CurrentSlot = 0;

void PrepareConfigTable() {
    ConfigSlots.assign(1, ConfigSlot{});
    ConfigWindows.assign(1, nullptr);
    CurrentSlot = 0;
}

} // namespace manager

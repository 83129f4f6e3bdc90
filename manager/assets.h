#pragma once

namespace manager {

// Makes the pictures built into the program (splash logo, toolbar images, the maker's logo, icon)
// available under ":/assets/".
void LoadAssets();

} // namespace manager

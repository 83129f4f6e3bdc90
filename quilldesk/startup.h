#pragma once

#include <functional>
#include <string>

namespace manager {
class mdiMain;
}

namespace quilldesk {

// The "ShowSplash" text as a yes/no value: "True" or "False", or a number (0 no, any other yes).
// Any other text counts as yes, as a missing setting does.
bool SplashWanted(const std::string& setting);

// Watches the start-up: called with each step's number once that step has run.
using StartUpWatcher = std::function<void(int step)>;

// The entry procedure: runs the start-up. When it returns, the program runs on in the main
// window's event loop.
void Main(const StartUpWatcher& watcher = {});

// The File menu's and the toolbar's words go to ConfigCommand.
void ConnectConfigCommand(manager::mdiMain& main);

} // namespace quilldesk

#pragma once

#include <QString>

#include <string>

namespace manager {

// The File menu's entry caption for a recent file: "&", the number, a blank and the path,
// shortened to its head and its last folder and file name when it is over 40 characters.
QString RecentFileCaption(int number, const std::string& path);

// Rebuilds the main window's recent-file entries from the settings store.
void LoadRecentFiles();
// Puts a file that was just opened at the top of the list.
void AddRecentFile(const std::string& path);
// The click on recent-file entry k: a listed file that has gone is dropped first; then the path
// goes to ConfigCommand in every case.
void RecentFileClick(int k);

} // namespace manager

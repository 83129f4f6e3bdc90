#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace platform::gui {

// The loaded windows, in the order of loading. A window joins when it loads (its constructor)
// and leaves when it unloads or is destroyed.
void Load(QWidget* window, const QString& name);
// Leaves the list at once, hides the window and destroys it once control returns to the event
// loop, so a window may unload itself from one of its own events. A window shown as a child of
// the multiple-document frame takes its frame with it.
void Unload(QWidget* window);

std::vector<QWidget*> LoadedWindows();
QStringList LoadedWindowNames();
QString LoadedName(const QWidget* window);
bool IsLoaded(const QWidget* window);

} // namespace platform::gui

/*
 * Unloads the loaded windows, then runs pending deferred deletions at once instead of waiting for
 * an event loop.
 */
#pragma once

// Leaves no window of one test behind for the next.

#include "platform/gui/loaded_windows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

inline void DestroyUnloadedWindows() {
    // The null receiver covers all objects of this thread; other kinds of posted event stay
    // queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void UnloadAllWindows() {
    for (QWidget* window : platform::gui::LoadedWindows())
        platform::gui::Unload(window);
    DestroyUnloadedWindows();
}

// Null means no window has the name, or the first that has it is not a Window.
template <class Window> Window* FindLoaded(const QString& name) {
    for (QWidget* window : platform::gui::LoadedWindows())
        if (platform::gui::LoadedName(window) == name)
            return qobject_cast<Window*>(window);
    return nullptr;
}

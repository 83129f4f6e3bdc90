/*
 * Keeps one process-wide list of loaded windows in loading order, which the lookups below scan
 * from the front. Load adds an entry and ties its removal to the window's destruction; Unload
 * removes it at once and defers the deletion.
 */
#include "loaded_windows.h"

#include <QMdiSubWindow>
#include <QObject>

#include <algorithm>

namespace platform::gui {

namespace {

struct LoadedWindow {
    QWidget* window;
    QString name;
};

std::vector<LoadedWindow>& List() {
    static std::vector<LoadedWindow> list;
    return list;
}

void Leave(const QObject* window) {
    auto& list = List();
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [window](const LoadedWindow& entry) { return entry.window == window; }),
        list.end());
}

} // namespace

void Load(QWidget* window, const QString& name) {
    List().push_back({window, name});
    // By the time destroyed is emitted the QWidget part is gone, so Leave may only compare the
    // pointer. After an Unload it finds no entry and does nothing.
    QObject::connect(window, &QObject::destroyed, [window] { Leave(window); });
}

void Unload(QWidget* window) {
    Leave(window);
    QWidget* shown = window;
    // Deleting the frame also deletes the window, its child; deleting the window alone would leave
    // an empty frame.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        shown = frame;
    shown->hide();
    shown->deleteLater();
}

std::vector<QWidget*> LoadedWindows() {
    std::vector<QWidget*> windows;
    for (const auto& entry : List())
        windows.push_back(entry.window);
    // The result is a copy, so a caller can unload windows while walking it.
    return windows;
}

QStringList LoadedWindowNames() {
    QStringList names;
    for (const auto& entry : List())
        names << entry.name;
    return names;
}

QString LoadedName(const QWidget* window) {
    for (const auto& entry : List())
        if (entry.window == window)
            return entry.name;
    return {};
}

bool IsLoaded(const QWidget* window) {
    return std::any_of(List().begin(), List().end(),
                       [window](const LoadedWindow& entry) { return entry.window == window; });
}

} // namespace platform::gui

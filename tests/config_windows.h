#pragma once

// A main window with the document commands wired as Quilldesk wires them, in a sandbox, with
// configuration files written for a test and the table's windows at hand.

#include "core/config_file.h"
#include "editor/config_command.h"
#include "editor/frmConfig.h"
#include "manager/assets.h"
#include "manager/config_table.h"
#include "manager/mdiMain.h"
#include "platform/gui/tag.h"
#include "platform/pointer.h"
#include "quilldesk/startup.h"
#include "sandbox.h"
#include "windows_fixture.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <memory>

template <class Box> class DeskOf {
  public:
    DeskOf() {
        QDir().mkpath(QString::fromStdString(box.storeFolder()));
        manager::PrepareConfigTable();
        platform::SetMousePointer(platform::vbDefault);
        main = new manager::mdiMain;
        quilldesk::ConnectConfigCommand(*main);
        main->show();
    }
    ~DeskOf() {
        platform::gui::CommonDialog::SetFileChooser({});
        platform::SetMsgBoxResponder({});
        UnloadAllWindows();
    }

    // A configuration file of these entries (name, command, winsock, StoreId, wsock32).
    std::string config(const QString& name, const std::vector<core::ApplicationEntry>& entries,
                       const std::string& configName = "Test") const {
        const std::string path = box.file(name);
        if (core::WriteConfigFile(path, configName, entries) != 0)
            qFatal("cannot write %s", path.c_str());
        return path;
    }
    static core::ApplicationEntry Entry(const std::string& name, const std::string& storeId) {
        return {name, "C:\\APPS\\" + name + ".EXE", "C:\\APPS\\" + name + "\\WINSOCK.DLL", storeId,
                ""};
    }
    // Stored copies for the StoreId, as the application dialog leaves them.
    void stored(const std::string& storeId) const {
        Sandbox::write(box.storeFolder() + "/Winsock." + storeId,
                       "winsock " + QByteArray::fromStdString(storeId));
        Sandbox::write(box.storeFolder() + "/Wsock32." + storeId,
                       "wsock32 " + QByteArray::fromStdString(storeId));
    }
    // A source library with these bytes, under the sandbox.
    std::string source(const QString& name, const QByteArray& bytes) const {
        const std::string path = box.file("sources/" + name);
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
        Sandbox::write(path, bytes);
        return path;
    }
    // The bytes of the store's file of this name.
    QByteArray storedCopy(const std::string& name) const {
        return Sandbox::read(box.storeFolder() + "/" + name);
    }
    bool hasStored(const std::string& storeId) const {
        return platform::FileExists(box.storeFolder() + "/Winsock." + storeId) ||
               platform::FileExists(box.storeFolder() + "/Wsock32." + storeId);
    }

    static void run(const std::string& command) {
        editor::ConfigCommand(command);
        platform::SetMousePointer(platform::vbDefault);
    }
    static void run(const char* command) { run(std::string(command)); }
    static void run(const QString& command) { run(command.toStdString()); }
    static editor::frmConfig* window(int slot) { return editor::ConfigWindow(slot); }
    static editor::frmConfig* current() { return window(manager::CurrentSlot); }
    static manager::ConfigSlot& slot(int slot) { return manager::ConfigSlots[slot]; }
    int openWindows() const {
        int open = 0;
        for (QMdiSubWindow* child : main->mdiArea->subWindowList())
            open += child->isVisible() ? 1 : 0;
        return open;
    }
    static void setDefault(const std::string& path) {
        QCOMPARE(platform::SaveSetting(platform::kAppKey, "Configs", "Default", path), 0);
    }
    static std::string defaultSetting() {
        return platform::GetSetting(platform::kAppKey, "Configs", "Default", "(missing)");
    }
    // Closes the window as its close box does, and lets a closed window unload.
    static bool close(editor::frmConfig* window) {
        const bool closed = window->Outer()->close();
        DestroyUnloadedWindows();
        return closed;
    }

    Box box;
    QPointer<manager::mdiMain> main;
};

using DeskFixture = DeskOf<Sandbox>;

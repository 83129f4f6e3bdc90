#pragma once

// The person at the application dialog: opens it from a configuration window, presses its Save,
// and reads the titles of the messages it showed.

#include "editor/frmAddWinsock.h"
#include "editor/frmConfig.h"
#include "sandbox.h"
#include "windows_fixture.h"

#include <QtTest>

#include <string>
#include <vector>

inline editor::frmAddWinsock* dialog() {
    return FindLoaded<editor::frmAddWinsock>("frmAddWinsock");
}

// Edit Winsock... on the entry at the row.
inline editor::frmAddWinsock* edit(editor::frmConfig* window, int row) {
    window->Form_Activate();
    window->lstWinsocks->setCurrentRow(row);
    QTest::mouseClick(window->cmdEdit, Qt::LeftButton);
    return dialog();
}

inline void save(editor::frmAddWinsock* d) {
    QTest::mouseClick(d->cmdSave, Qt::LeftButton);
    DestroyUnloadedWindows();
}

inline std::vector<std::string> titles(const ScriptedMsgBox& box) {
    std::vector<std::string> shown;
    for (const platform::Message& message : box.shown)
        shown.push_back(message.title);
    return shown;
}

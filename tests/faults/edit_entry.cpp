// One Edit of an application in Quilldesk's windows, for the kill table: opens the configuration,
// edits its entry of the given row to the two libraries and clicks Save, as the person does. With
// "stop" it stops itself (SIGSTOP) just before the click, so that a tracer attached then counts
// the Edit's own system calls only. Exits 0 once the Edit is saved, 1 when a message said it
// was not; each message shown goes to the standard error.
//   edit_entry PROGRAM_FOLDER CONFIGURATION ROW WINSOCK WSOCK32 [stop]

#include "editor/config_command.h"
#include "editor/frmAddWinsock.h"
#include "editor/frmConfig.h"
#include "manager/assets.h"
#include "manager/config_table.h"
#include "manager/mdiMain.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "quilldesk/startup.h"
#include "windows_fixture.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 6)
        return 2;
    QApplication application(argc, argv);
    platform::OverrideProgramFolder(std::string(argv[1]));
    bool refused = false;
    platform::SetMsgBoxResponder([&refused](const platform::Message& message) {
        std::fprintf(stderr, "%s\n%s\n", message.title.c_str(), message.text.c_str());
        refused = true;
        return static_cast<int>(platform::vbOK);
    });
    manager::LoadAssets();
    manager::PrepareConfigTable();
    auto* main = new manager::mdiMain;
    quilldesk::ConnectConfigCommand(*main);
    main->show();
    editor::ConfigCommand(argv[2]);
    editor::frmConfig* window = editor::ConfigWindow(manager::CurrentSlot);
    if (window == nullptr)
        return 2;
    window->lstWinsocks->setCurrentRow(std::atoi(argv[3]));
    window->cmdEdit->click();
    auto* dialog = FindLoaded<editor::frmAddWinsock>("frmAddWinsock");
    if (dialog == nullptr)
        return 2;
    dialog->txtWinsock->setText(argv[4]);
    dialog->txtWsock32->setText(argv[5]);
    if (argc > 6 && std::strcmp(argv[6], "stop") == 0)
        std::raise(SIGSTOP);
    dialog->cmdSave->click();
    std::fflush(stderr);
    // The window's unsaved change is no part of the Edit's: nothing is asked on the way out.
    ::_exit(refused ? 1 : 0);
}

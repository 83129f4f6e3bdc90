// Quilldesk's side of bench/open.sh against the list peer: opens a small configuration and
// unloads its window, then opens the given one through ConfigCommand, with the window shown on
// the offscreen platform, and prints the seconds until it has painted, the memory growth of that
// open and the number of entries in its list.
// Usage: bench_open_once WARMUP-FILE FILE

#include "editor/config_command.h"
#include "editor/frmConfig.h"
#include "manager/assets.h"
#include "manager/config_table.h"
#include "manager/mdiMain.h"
#include "peak_memory.h"
#include "platform/files.h"
#include "platform/gui/loaded_windows.h"
#include "platform/gui/windows_look.h"
#include "platform/pointer.h"
#include "quilldesk/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// One open through the document commands, until the shown window has painted.
void Open(const char* path) {
    editor::ConfigCommand(path);
    platform::SetMousePointer(platform::vbDefault);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WARMUP-FILE FILE\n", argv[0]);
        return 2;
    }
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    platform::OverrideProgramFolder(settings.path().toStdString());
    manager::LoadAssets();
    platform::gui::UseWindowsLook();
    manager::PrepareConfigTable();
    auto* main = new manager::mdiMain;
    quilldesk::ConnectConfigCommand(*main);
    main->show();

    Open(argv[1]);
    platform::gui::Unload(editor::ConfigWindow(manager::CurrentSlot));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const long long before = bench::StartPeak();
    QElapsedTimer timer;
    timer.start();
    Open(argv[2]);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const long long growth = bench::PeakBytes() - before;
    const editor::frmConfig* window = editor::ConfigWindow(manager::CurrentSlot);
    std::printf("%.6f %lld %d\n", seconds, growth,
                window != nullptr ? window->lstWinsocks->count() : -1);
    platform::gui::Unload(main);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

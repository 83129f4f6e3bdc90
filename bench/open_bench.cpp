// Times opening a configuration of 100 and of 999 applications through ConfigCommand, with the
// window shown on the offscreen platform, and prints the medians, their ratio and the time per
// application; then 9999 applications with their lines ended by CR alone against the same with
// LF alone, files of one size. Run by bench/open.sh.

#include "core/config_file.h"
#include "editor/config_command.h"
#include "manager/assets.h"
#include "manager/config_table.h"
#include "manager/mdiMain.h"
#include "platform/files.h"
#include "platform/gui/loaded_windows.h"
#include "platform/pointer.h"
#include "platform/settings.h"
#include "quilldesk/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds entries numbered from 1 whose five fields all derive from the number, so a larger count
// gives a longer file of records of the same shape. The buffer holds four digits and the
// terminator: 7 becomes "007" and 9999 still fits, but 10000 would be cut to "1000" and repeat an
// earlier id.
std::string WriteConfig(const QTemporaryDir& dir, int applications) {
    std::vector<core::ApplicationEntry> entries;
    for (int n = 1; n <= applications; ++n) {
        char id[5];
        std::snprintf(id, sizeof id, "%03d", n);
        entries.push_back({std::string("Application ") + id,
                           std::string("C:\\APPS\\") + id + "\\APP.EXE",
                           std::string("C:\\APPS\\") + id + "\\WINSOCK.DLL", id,
                           std::string("C:\\APPS\\") + id + "\\WSOCK32.DLL"});
    }
    // The count is part of the file name, so the configurations of different sizes lie side by
    // side in one folder.
    const std::string path = dir.filePath(QString("apps%1.dat").arg(applications)).toStdString();
    if (core::WriteConfigFile(path, "Bench", entries) != 0)
        qFatal("cannot write %s", path.c_str());
    return path;
}

// A copy of the configuration with each CR LF replaced by the given line end.
std::string WithLineEnds(const std::string& path, const char* lineEnd, const char* suffix) {
    QFile in(QString::fromStdString(path));
    in.open(QIODevice::ReadOnly);
    // The file is opened without text translation, so the CR LF pairs arrive intact. Each pair
    // becomes one byte whether LF or CR is asked for, which keeps the two copies equal in size.
    const QByteArray bytes = in.readAll().replace("\r\n", lineEnd);
    const std::string copy = path + suffix;
    QFile out(QString::fromStdString(copy));
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    return copy;
}

// One open of the file, until the shown window has been laid out and painted.
double OpenOnce(const std::string& path) {
    QElapsedTimer timer;
    timer.start();
    editor::ConfigCommand(path);
    platform::SetMousePointer(platform::vbDefault);
    // No event loop runs in this program, so the pending layout and paint events are delivered
    // here, inside the timed stretch.
    QCoreApplication::processEvents();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    // Closing the window comes after the clock is read and is not part of the result; it keeps
    // windows from piling up from one open to the next.
    for (QWidget* window : platform::gui::LoadedWindows())
        if (platform::gui::LoadedName(window) == "frmConfig")
            platform::gui::Unload(window);
    // Deferred deletions otherwise wait for an event loop, so they are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

// Sorts its own copy, leaving the caller's order alone. The list must not be empty. With an even
// count it takes the upper middle value: of 30 times, the sixteenth smallest.
double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An argument that is no number reads as 0 and is raised to 1, so the medians have at least
    // one time to work on.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    platform::OverrideProgramFolder(dir.path().toStdString());

    manager::LoadAssets();
    manager::PrepareConfigTable();
    auto* main = new manager::mdiMain;
    quilldesk::ConnectConfigCommand(*main);
    main->show();

    const std::string small = WriteConfig(dir, 100);
    const std::string large = WriteConfig(dir, 999);
    // One untimed open of each file keeps first-use costs out of the medians.
    OpenOnce(small);
    OpenOnce(large);
    std::vector<double> smallTimes;
    std::vector<double> largeTimes;
    // The two sizes alternate, so a slow spell of the machine falls on both.
    for (int run = 0; run < runs; ++run) {
        smallTimes.push_back(OpenOnce(small));
        largeTimes.push_back(OpenOnce(large));
    }
    const double smallMedian = Median(smallTimes);
    const double largeMedian = Median(largeTimes);
    std::printf("runs: %d of each, medians\n", runs);
    std::printf("100 applications: %.3f ms (%.2f us per application)\n", smallMedian * 1e3,
                smallMedian * 1e6 / 100);
    std::printf("999 applications: %.3f ms (%.2f us per application)\n", largeMedian * 1e3,
                largeMedian * 1e6 / 999);
    // The difference cancels the fixed cost of an open and leaves the 899 further applications:
    // medians of 2 ms and 11 ms would give 9000 / 899, about 10.01 us each.
    std::printf("each application beyond the first 100: %.2f us\n",
                (largeMedian - smallMedian) * 1e6 / 899);
    // Purely proportional cost would give 9.99.
    std::printf("ratio 999/100: %.2f (target: at most 12)\n", largeMedian / smallMedian);

    const std::string many = WriteConfig(dir, 9999);
    const std::string lineFeeds = WithLineEnds(many, "\n", ".lf");
    const std::string carriageReturns = WithLineEnds(many, "\r", ".cr");
    std::vector<double> lineFeedTimes;
    std::vector<double> carriageReturnTimes;
    for (int run = 0; run < runs; ++run) {
        lineFeedTimes.push_back(OpenOnce(lineFeeds));
        carriageReturnTimes.push_back(OpenOnce(carriageReturns));
    }
    const double lineFeedMedian = Median(lineFeedTimes);
    const double carriageReturnMedian = Median(carriageReturnTimes);
    std::printf("9999 applications, lines ended by LF: %.3f ms\n", lineFeedMedian * 1e3);
    std::printf("9999 applications, lines ended by CR: %.3f ms\n", carriageReturnMedian * 1e3);
    std::printf("ratio CR/LF: %.2f (target: at most 1.2)\n", carriageReturnMedian / lineFeedMedian);
    platform::gui::Unload(main);
    // The main window's deferred deletion has to run while the QApplication still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

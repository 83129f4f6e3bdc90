// Quilldesk's windows write the configuration and the default setting; the built Quillstart
// then reads them.

#include "config_windows.h"
#include "core/winsock_store.h"
#include "editor/frmAddWinsock.h"
#include "launcher_sandbox.h"
#include "scripted_chooser.h"

#include <QtTest>

using namespace manager;
using namespace platform;

namespace {

// The folders a swap may go to: both System folders of the prefix that WINEPREFIX names, of a
// second prefix, and the folder that the setting names.
const QStringList kSwapFolders{"wine/drive_c/windows/system32", "wine/drive_c/windows/syswow64",
                               "second/drive_c/windows/system32", "second/drive_c/windows/syswow64",
                               "system"};

// Which of those folders hold the swapped winsock; "-" when none does.
QString SwappedInto(const LauncherSandbox& box) {
    QStringList holding;
    for (const QString& folder : kSwapFolders)
        if (Sandbox::read(box.file(folder + "/Winsock.dll")) == "winsock 001")
            holding << folder;
    return holding.isEmpty() ? "-" : holding.join(", ");
}

// A prefix as Wine makes it, with a syswow64 that holds Wine's 32-bit libraries ("filled"), none
// of them ("empty"), or no prefix at all ("none").
void MakePrefix(const QString& prefix, const QString& syswow64) {
    if (syswow64 == "none")
        return;
    QDir().mkpath(prefix + "/drive_c/windows/system32");
    QDir().mkpath(prefix + "/drive_c/windows/syswow64");
    Sandbox::write((prefix + "/system.reg").toStdString(), "WINE REGISTRY Version 2\n");
    if (syswow64 == "filled")
        Sandbox::write((prefix + "/drive_c/windows/syswow64/kernel32.dll").toStdString(),
                       "library");
}

// The program's file: a Windows program whose PE header is whole or not, a batch file, a shell
// script, or nothing at all.
QByteArray ProgramBytes(const QString& kind) {
    if (kind == "32-bit")
        return WindowsProgram(0x014c);
    if (kind == "64-bit")
        return WindowsProgram(0x8664);
    if (kind == "damaged header")
        return WindowsProgram(0x014c).replace("PE", "XE");
    if (kind == "shorter than its header")
        return WindowsProgram(0x014c).left(0x40 + 5);
    return "@echo off\r\n";
}

} // namespace

class TestConfigWithQuillstart : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { LoadAssets(); }

    void savedAsRemovedAndSetDefaultReachesQuillstart() {
        DeskOf<LauncherSandbox> desk;
        LauncherSandbox& box = desk.box;
        box.stored("001");
        box.stored("002");
        const std::string removed = "C:\\APPS\\REMOVED.EXE";
        const std::string kept = box.app().toStdString();
        const std::string original = desk.config(
            "two.dat", {{"Removed", removed, "C:\\R\\WINSOCK.DLL", "001", "C:\\R\\WSOCK32.DLL"},
                        {"Kept", kept, "C:\\K\\WINSOCK.DLL", "002", "C:\\K\\WSOCK32.DLL"}});
        const QByteArray originalBytes = Sandbox::read(original);

        DeskFixture::run(QString::fromStdString(original));
        editor::frmConfig* window = DeskFixture::current();
        const std::string renamed = box.file("renamed.dat");
        ScriptedFileChooser chooser({ScriptedFileChooser::Choose(renamed)});
        DeskFixture::run("SAVEAS");
        QCOMPARE(window->windowTitle(), QString("renamed.dat"));
        window->lstWinsocks->setCurrentRow(0);
        window->cmdRemove->click();
        window->cmdSave->click();
        window->cmdDefault->click();
        QCOMPARE(DeskFixture::defaultSetting(), renamed);
        QVERIFY(window->lblDefault->isVisibleTo(window));
        QCOMPARE(Sandbox::read(original), originalBytes);
        // The renamed file has copies of its own; the original keeps its own.
        QVERIFY(desk.hasStored("001"));
        QCOMPARE(core::ReadConfigFile(renamed).entries.at(0).storeId, "004");

        box.run({"/N", QString::fromStdString(kept)});
        QCOMPARE(box.exitCode, 0);
        QVERIFY(box.swapped("002"));
        QCOMPARE(box.systemFile("Wsock32.dll"), QByteArray("wsock32 002"));
        QVERIFY(NothingStarted(box));

        box.run({"/N", QString::fromStdString(removed)});
        QCOMPARE(box.exitCode, 1);
        QCOMPARE(box.errors,
                 LauncherSandbox::Shown({launcher::LauncherMessage::CommandNotRegistered}));
        QVERIFY(box.swapped("002"));
    }

    // Without the setting, the System folder is the one the program sees: a 64-bit program its
    // prefix's system32, any other the folder that its 32-bit programs see. A Windows program
    // lying in a prefix of its own has that prefix, and is started in it. Swap Now and the
    // built Quillstart choose the same folder; "-" is none. "started" is how the program was
    // started (through the stand-in wine, or directly) and with which WINEPREFIX.
    void theSystemFolderFollowsTheProgram_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("winePrefix");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("started");
        const QString wow64 = "wine/drive_c/windows/syswow64";
        const QString system32 = "wine/drive_c/windows/system32";
        const QString ownWow64 = "second/drive_c/windows/syswow64";
        const QString ownSystem32 = "second/drive_c/windows/system32";
        const QString outside = "apps";
        const QString inside = "second/drive_c/Program Files/App";
        struct Row {
            const char* name;
            QString kind, place, winePrefix;
            bool setting;
            QString folder, started;
        };
        const Row rows[] = {
            {"32-bit", "32-bit", outside, "filled", false, wow64, "wine wine"},
            {"64-bit", "64-bit", outside, "filled", false, system32, "wine wine"},
            {"damaged header", "damaged header", outside, "filled", false, wow64, "wine wine"},
            {"shorter than its header", "shorter than its header", outside, "filled", false, wow64,
             "wine wine"},
            {".cmd", "cmd", outside, "filled", false, wow64, "wine wine"},
            {"native script", "script", outside, "filled", false, wow64, "direct wine"},
            {"not there yet", "missing", outside, "filled", false, wow64, "-"},
            // Wine would refuse it: nothing goes into a folder whose programs cannot load it.
            {"32-bit, empty syswow64", "32-bit", outside, "empty", false, "-", "-"},
            {"64-bit, empty syswow64", "64-bit", outside, "empty", false, system32, "wine wine"},
            // As on Wine's first run, wineboot makes the prefix, and the swap goes on.
            {"32-bit, no prefix", "32-bit", outside, "none", false, wow64, "wine wine"},
            {"64-bit, no prefix", "64-bit", outside, "none", false, system32, "wine wine"},
            {"32-bit in a second prefix", "32-bit", inside, "filled", false, ownWow64,
             "wine second"},
            {"64-bit in a second prefix", "64-bit", inside, "filled", false, ownSystem32,
             "wine second"},
            {"32-bit in a second prefix, no prefix", "32-bit", inside, "none", false, ownWow64,
             "wine second"},
            {"32-bit in a second prefix, empty syswow64", "32-bit", inside, "empty", false,
             ownWow64, "wine second"},
            {"damaged header in a second prefix", "damaged header", inside, "filled", false,
             ownWow64, "wine second"},
            {".cmd in a second prefix", "cmd", inside, "filled", false, ownWow64, "wine second"},
            {"native script in a second prefix", "script", inside, "filled", false, wow64,
             "direct wine"},
            {"not there yet in a second prefix", "missing", inside, "filled", false, wow64, "-"},
            {"setting, 32-bit", "32-bit", outside, "filled", true, "system", "wine wine"},
            {"setting, 64-bit", "64-bit", outside, "filled", true, "system", "wine wine"},
            {"setting, native script", "script", outside, "filled", true, "system", "direct wine"},
            {"setting, 64-bit in a second prefix", "64-bit", inside, "filled", true, "system",
             "wine second"},
        };
        for (const Row& row : rows)
            QTest::newRow(row.name) << row.kind << row.place << row.winePrefix << row.setting
                                    << row.folder << row.started;
    }
    void theSystemFolderFollowsTheProgram() {
        QFETCH(QString, kind);
        QFETCH(QString, place);
        QFETCH(QString, winePrefix);
        QFETCH(bool, setting);
        QFETCH(QString, folder);
        QFETCH(QString, started);
        DeskOf<LauncherSandbox> desk;
        LauncherSandbox& box = desk.box;
        if (!setting)
            QCOMPARE(DeleteSetting(kAppKey, "Options", "SystemFolder"), 0);
        MakePrefix(box.path("wine"), winePrefix);
        MakePrefix(box.path("second"), "filled");
        const QString extension = kind == "cmd" ? "cmd" : kind == "script" ? "sh" : "exe";
        const QString program = box.path(place + "/app." + extension);
        QVERIFY(QDir().mkpath(box.path(place)));
        // The stand-in wine and the script record how they were started, and in which prefix.
        const QString record = "printf '%s %s' \"$0\" \"${WINEPREFIX-unset}\" > '" + box.marker() +
                               ".new' && mv '" + box.marker() + ".new' '" + box.marker() + "'";
        LauncherSandbox::writeScript(box.path("bin/wine"), record);
        // The stand-in wineboot makes a prefix as Wine's own does, with 32-bit support.
        LauncherSandbox::writeScript(
            box.path("bin/wineboot"),
            "[ \"$1\" = --init ] && mkdir -p \"$WINEPREFIX/drive_c/windows/system32\" "
            "\"$WINEPREFIX/drive_c/windows/syswow64\" && echo library > "
            "\"$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll\" && echo registry > "
            "\"$WINEPREFIX/system.reg\"");
        if (kind == "script")
            LauncherSandbox::writeScript(program, record);
        else if (kind != "missing")
            Sandbox::write(program.toStdString(), ProgramBytes(kind));
        box.stored("001");
        const std::string config =
            desk.config("apps.dat", {{"App", program.toStdString(), "C:\\WINSOCK.DLL", "001", ""}});
        desk.setDefault(config);

        {
            const ScopedVariable home("HOME", box.path("home").toLocal8Bit());
            const ScopedVariable prefix("WINEPREFIX", box.path("wine").toLocal8Bit());
            const ScopedVariable path("PATH", (box.path("bin") + ":/usr/bin:/bin").toLocal8Bit());
            DeskFixture::run(QString::fromStdString(config));
            editor::frmConfig* window = DeskFixture::current();
            window->lstWinsocks->setCurrentRow(0);
            window->cmdSwap->click();
        }
        QCOMPARE(SwappedInto(box), folder);

        for (const QString& swapFolder : kSwapFolders)
            QFile::remove(box.path(swapFolder + "/Winsock.dll"));
        // Quillstart, too, makes the prefix when it is not there.
        if (winePrefix == "none")
            QVERIFY(QDir(box.path("wine")).removeRecursively());
        box.run({program}, {"HOME=" + box.path("home"), "WINEPREFIX=" + box.path("wine")});
        QCOMPARE(SwappedInto(box), folder);
        if (started == "-") {
            QCOMPARE(box.errors,
                     LauncherSandbox::Shown({launcher::LauncherMessage::CommandDoesntExsist}));
            QCOMPARE(box.exitCode, 1);
            QVERIFY(NothingStarted(box));
            return;
        }
        QCOMPARE(box.errors, QByteArray());
        QCOMPARE(box.exitCode, 0);
        const QString startedProgram = started.startsWith("wine ") ? box.path("bin/wine") : program;
        // A prefix found from the program's file is named with its links resolved.
        const QString startedPrefix =
            started.endsWith(" second") ? Canonical(box.path("second")) : box.path("wine");
        QCOMPARE(StartedIn(box), startedProgram + " " + startedPrefix);
    }

    // Quilldesk saves an edited application again and again, changing its stored pair between
    // two versions, while Quillstart swaps that pair in again and again: every swap leaves a
    // pair of one version. The libraries are large, so a swap takes a while to read them.
    void aSwapNeverReadsAPairHalfChanged() {
        DeskOf<LauncherSandbox> desk;
        LauncherSandbox& box = desk.box;
        const qint64 size = 1 << 20;
        std::string winsock[2], wsock32[2];
        for (int v = 0; v < 2; ++v) {
            winsock[v] = box.file(QString("v%1/winsock.dll").arg(v));
            wsock32[v] = box.file(QString("v%1/wsock32.dll").arg(v));
            QVERIFY(QDir().mkpath(box.path(QString("v%1").arg(v))));
            Sandbox::write(winsock[v], QByteArray(size, char('a' + v)));
            Sandbox::write(wsock32[v], QByteArray(size, char('A' + v)));
        }
        QCOMPARE(core::CopyToStore("001", winsock[0], wsock32[0]), 0);
        const std::string command = box.app().toStdString();
        const std::string config =
            desk.config("apps.dat", {{"App", command, winsock[0], "001", wsock32[0]}});
        desk.setDefault(config);
        DeskFixture::run(QString::fromStdString(config));
        editor::frmConfig* window = DeskFixture::current();

        // Each swap's pair is the first letter of each System folder file.
        const QString loop = "for i in $(seq 150); do \"$0\" /N \"$1\" || exit 1; "
                             "head -c1 \"$2/Winsock.dll\"; head -c1 \"$2/Wsock32.dll\"; echo; done";
        QProcess swaps;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", box.path("config"));
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        swaps.setProcessEnvironment(environment);
        swaps.start("/bin/sh", {"-c", loop, box.quillstart(), QString::fromStdString(command),
                                QString::fromStdString(box.systemFolder())});
        QVERIFY(swaps.waitForStarted());
        for (int v = 1; swaps.state() != QProcess::NotRunning; v = 1 - v) {
            window->Form_Activate();
            window->lstWinsocks->setCurrentRow(0);
            window->cmdEdit->click();
            editor::frmAddWinsock* d = FindLoaded<editor::frmAddWinsock>("frmAddWinsock");
            d->txtWinsock->setText(QString::fromStdString(winsock[v]));
            d->txtWsock32->setText(QString::fromStdString(wsock32[v]));
            d->cmdSave->click();
            DestroyUnloadedWindows();
            swaps.waitForFinished(0);
        }
        QCOMPARE(swaps.exitCode(), 0);
        const QList<QByteArray> pairs = swaps.readAllStandardOutput().split('\n');
        QSet<QByteArray> seen;
        for (const QByteArray& pair : pairs)
            if (!pair.isEmpty())
                seen.insert(pair);
        // Both versions went in, each whole.
        QCOMPARE(seen, (QSet<QByteArray>{"aA", "bB"}));
    }
};

QTEST_MAIN(TestConfigWithQuillstart)
#include "test_config_with_quillstart.moc"

// The built Quillstart, run as a process in a sandbox: the lookup in the default configuration,
// the swap, the start of the application and the messages on standard error.

#include "core/winsock_store.h"
#include "launcher_sandbox.h"

#include <QElapsedTimer>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using launcher::LauncherMessage;

namespace {

// A display number that no X server holds here.
QString UnusedDisplay() {
    int n = 77;
    while (QFile::exists("/tmp/.X11-unix/X" + QString::number(n)))
        ++n;
    return ":" + QString::number(n);
}

// Whether another swap could take the folder's lock now.
bool LockFree(const std::string& folder) {
    const platform::Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0;
}

// An application that ends at once, registered with its stored pair under 001.
QString RegisteredApp(LauncherSandbox& box) {
    const QString app = box.app();
    box.defaultConfig({LauncherSandbox::Entry(app, "001")});
    box.stored("001");
    return app;
}

// A private X server for one test; its name stays empty when Xvfb is missing.
struct VirtualDisplay {
    VirtualDisplay() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            return;
        server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp"});
        while (server.waitForReadyRead(10000) && !server.canReadLine()) {
        }
        const QByteArray number = server.readLine().trimmed();
        if (!number.isEmpty())
            name = ":" + QString::fromLatin1(number);
    }
    ~VirtualDisplay() {
        server.kill();
        server.waitForFinished();
    }
    // Whether a window with this title is on the display.
    bool shows(const QString& title) const {
        QProcess list;
        list.start("xwininfo", {"-display", name, "-root", "-tree"});
        list.waitForFinished();
        return list.readAllStandardOutput().contains(title.toUtf8());
    }

    QProcess server;
    QString name;
};

// The first child process of parent with this program name, once it runs; 0 when none came
// within half a minute, which a loaded machine running the sanitized build may need.
qint64 ChildNamed(qint64 parent, const QByteArray& name) {
    const QString children = QString("/proc/%1/task/%1/children").arg(parent);
    QDeadlineTimer deadline(30000);
    for (; !deadline.hasExpired(); QTest::qWait(50)) {
        QFile list(children);
        if (!list.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : list.readAll().split(' ')) {
            QFile comm("/proc/" + QString::fromLatin1(child.trimmed()) + "/comm");
            if (!child.trimmed().isEmpty() && comm.open(QIODevice::ReadOnly) &&
                comm.readAll().trimmed() == name)
                return child.trimmed().toLongLong();
        }
    }
    return 0;
}

} // namespace

class TestQuillstart : public QObject {
    Q_OBJECT

  private slots:
    void noCommand_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no argument") << QStringList{};
        QTest::newRow("/N alone") << QStringList{"/N"};
        QTest::newRow("/N and a blank") << QStringList{"/N "};
    }
    void noCommand() {
        QFETCH(QStringList, arguments);
        LauncherSandbox box;
        box.defaultConfig({LauncherSandbox::Entry(box.app())});
        box.stored("001");
        box.run(arguments);
        QCOMPARE(box.errors, LauncherSandbox::Shown({LauncherMessage::NoCommandLineArgument}));
        QCOMPARE(box.exitCode, 1);
        QVERIFY(box.systemUntouched());
    }

    // The copy has no message program beside it: with a display named, the message still
    // reaches the user on standard error and Quillstart goes on.
    void withoutMessageProgram() {
        LauncherSandbox box;
        const QString app = box.app();
        box.run({app}, {"DISPLAY=:99"});
        QCOMPARE(box.errors, LauncherSandbox::Shown({LauncherMessage::NoDefaultConfiguration}));
        QCOMPARE(box.exitCode, 0);
        QCOMPARE(StartedIn(box), Canonical(box.path("apps")));
    }

    // The message program is there, but nothing can show its window: the message goes to
    // standard error at once, and the command is still started.
    void messageWithoutScreen_data() {
        const QString unreachable = "DISPLAY=" + UnusedDisplay();
        QTest::addColumn<QStringList>("settings");
        QTest::newRow("display cannot be reached") << QStringList{unreachable};
        QTest::newRow("Wayland display without its plugin")
            << QStringList{"WAYLAND_DISPLAY=quillet-no-such-display"};
        QTest::newRow("offscreen platform")
            << QStringList{unreachable, "QT_QPA_PLATFORM=offscreen"};
        QTest::newRow("offscreen platform with options")
            << QStringList{unreachable, "QT_QPA_PLATFORM=offscreen:size=640x480"};
        QTest::newRow("minimal platform") << QStringList{unreachable, "QT_QPA_PLATFORM=minimal"};
        QTest::newRow("offscreen after a platform that fails")
            << QStringList{unreachable, "QT_QPA_PLATFORM=xcb;offscreen"};
    }
    void messageWithoutScreen() {
        QFETCH(QStringList, settings);
        LauncherSandbox box;
        box.withMessageProgram();
        const QString app = box.app();
        box.run({app}, settings);
        QCOMPARE(box.errors, LauncherSandbox::Shown({LauncherMessage::NoDefaultConfiguration}));
        QCOMPARE(box.exitCode, 0);
        QCOMPARE(StartedIn(box), Canonical(box.path("apps")));
    }

    // On a display that works, Quillstart shows the window and waits for it; a window that dies
    // before it is answered leaves the message on standard error, and the command is started.
    void messageProgramDies() {
        VirtualDisplay display;
        if (display.name.isEmpty())
            QSKIP("Xvfb is not installed");
        LauncherSandbox box;
        box.withMessageProgram();
        const QString app = box.app();
        QProcess quillstart;
        box.start(quillstart, {app}, {"DISPLAY=" + display.name});
        const qint64 window = ChildNamed(quillstart.processId(), "qilmsgbox");
        QVERIFY(window > 0);
        QTRY_VERIFY_WITH_TIMEOUT(display.shows("Quillet - No Default Configuration"), 60000);
        QVERIFY(!QFile::exists(box.marker()));
        QVERIFY(::kill(pid_t(window), SIGKILL) == 0);
        box.finished(quillstart);
        QCOMPARE(box.errors, LauncherSandbox::Shown({LauncherMessage::NoDefaultConfiguration}));
        QCOMPARE(box.exitCode, 0);
        QCOMPARE(StartedIn(box), Canonical(box.path("apps")));
    }

    // "/N" is the switch only before a blank or at the end: a command may begin with "/N". The
    // entry's swap shows which command was looked up; no folder "/NAS" exists to start it from.
    void commandBeginningWithN_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("started");
        QTest::newRow("the command alone") << QStringList{"/NAS/mail/mail.sh"} << true;
        QTest::newRow("/N and the command as two arguments")
            << QStringList{"/N", "/NAS/mail/mail.sh"} << false;
        QTest::newRow("/N and the command as one argument")
            << QStringList{"/N /NAS/mail/mail.sh"} << false;
    }
    void commandBeginningWithN() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, started);
        LauncherSandbox box;
        box.defaultConfig({LauncherSandbox::Entry("/NAS/mail/mail.sh", "006")});
        box.stored("006");
        box.run(arguments);
        QVERIFY(box.swapped("006"));
        QCOMPARE(box.errors, started
                                 ? LauncherSandbox::Shown({LauncherMessage::CommandDoesntExsist})
                                 : QByteArray());
        QCOMPARE(box.exitCode, started ? 1 : 0);
    }

    void swapOnly_data() {
        QTest::addColumn<bool>("oneArgument");
        QTest::newRow("/N and the command as one argument") << true;
        QTest::newRow("/N and the command as two arguments") << false;
    }
    void swapOnly() {
        QFETCH(bool, oneArgument);
        LauncherSandbox box;
        const QString app = box.app();
        box.defaultConfig({LauncherSandbox::Entry(app, "007")});
        box.stored("007");
        box.run(oneArgument ? QStringList{"/N " + app} : QStringList{"/N", app});
        QCOMPARE(box.errors, QByteArray());
        QCOMPARE(box.exitCode, 0);
        QVERIFY(box.swapped("007"));
        QCOMPARE(box.systemFile("Wsock32.dll"), QByteArray("wsock32 007"));
        int attributes = 0;
        QCOMPARE(platform::GetAttr(box.systemFolder() + "/Winsock.dll", attributes), 0);
        QCOMPARE(attributes, platform::vbArchive + platform::vbReadOnly);
        QVERIFY(NothingStarted(box));
    }

    void swapOnlyWithoutDefault() {
        LauncherSandbox box;
        box.run({"/N", box.app()});
        QCOMPARE(box.errors, LauncherSandbox::Shown({LauncherMessage::NoDefaultConfiguration}));
        QCOMPARE(box.exitCode, 1);
        QVERIFY(box.systemUntouched());
        QVERIFY(NothingStarted(box));
    }

    void swapAndStart() {
        LauncherSandbox box;
        const QString app = box.app("apps/web/app.sh");
        box.defaultConfig({LauncherSandbox::Entry(app, "002")});
        box.stored("002");
        box.run({app});
        QCOMPARE(box.errors, QByteArray());
        QCOMPARE(box.exitCode, 0);
        QVERIFY(box.swapped("002"));
        QCOMPARE(StartedIn(box), Canonical(box.path("apps/web")));
    }

    void lookupIgnoresCase() {
        LauncherSandbox box;
        const QString app = box.app("apps/web/web.sh");
        box.defaultConfig({LauncherSandbox::Entry("C:\\OTHER.EXE", "001"),
                           LauncherSandbox::Entry(app.toUpper(), "002")});
        box.stored("001");
        box.stored("002");
        box.run({app});
        QCOMPARE(box.errors, QByteArray());
        QVERIFY(box.swapped("002"));
        QCOMPARE(StartedIn(box), Canonical(box.path("apps/web")));
    }

    // A drive-letter command is looked up with '\\' and '/' alike, and resolved as Wine resolves
    // it, through the prefix's dosdevices and without regard to case, for the folder entered,
    // the existence test and the start. A drive the prefix does not map names no file.
    void windowsCommand_data() {
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("started");
        QTest::newRow("as registered") << "C:\\APPS\\WEB\\WEB.SH"
                                       << "C:\\APPS\\WEB\\WEB.SH" << true;
        QTest::newRow("slashes, lower case") << "C:\\APPS\\WEB\\WEB.SH"
                                             << "c:/apps/web/web.sh" << true;
        QTest::newRow("registered with slashes") << "C:/Apps/Web/web.sh"
                                                 << "C:\\APPS\\WEB\\WEB.SH" << true;
        QTest::newRow("a drive not mapped") << "Q:\\APPS\\WEB\\WEB.SH"
                                            << "Q:\\APPS\\WEB\\WEB.SH" << false;
    }
    void windowsCommand() {
        QFETCH(QString, registered);
        QFETCH(QString, command);
        QFETCH(bool, started);
        LauncherSandbox box;
        box.app("wine/drive_c/Apps/Web/web.sh");
        QVERIFY(QDir().mkpath(box.path("wine/dosdevices")));
        QVERIFY(QFile::link("../drive_c", box.path("wine/dosdevices/c:")));
        box.defaultConfig({LauncherSandbox::Entry(registered, "002")});
        box.stored("002");
        box.run({command}, {"WINEPREFIX=" + box.path("wine")});
        QVERIFY(box.swapped("002"));
        if (started) {
            QCOMPARE(box.errors, QByteArray());
            QCOMPARE(box.exitCode, 0);
            QCOMPARE(StartedIn(box), Canonical(box.path("wine/drive_c/Apps/Web")));
        } else {
            QCOMPARE(box.errors, LauncherSandbox::Shown({LauncherMessage::CommandDoesntExsist}));
            QCOMPARE(box.exitCode, 1);
            QVERIFY(NothingStarted(box));
        }
    }

    void firstEntryWins() {
        LauncherSandbox box;
        const QString app = box.app();
        box.defaultConfig({LauncherSandbox::Entry(app, "003"), LauncherSandbox::Entry(app, "001")});
        box.stored("001");
        box.stored("003");
        box.run({"/N", app});
        QCOMPARE(box.exitCode, 0);
        QVERIFY(box.swapped("003"));
    }

    // A record after the match is never read, so damage there does not matter.
    void recordsAfterTheMatchAreNotRead() {
        LauncherSandbox box;
        const QString app = box.app();
        box.defaultConfig({LauncherSandbox::Entry(app, "004")});
        box.stored("004");
        LauncherSandbox::write(box.file("default.dat"),
                               LauncherSandbox::read(box.file("default.dat")) + "\"cut\",\"sho");
        box.run({app});
        QCOMPARE(box.errors, QByteArray());
        QVERIFY(box.swapped("004"));
        QCOMPARE(StartedIn(box), Canonical(box.path("apps")));
    }

    void withoutStoredWsock32() {
        LauncherSandbox box;
        const QString app = box.app();
        box.defaultConfig({LauncherSandbox::Entry(app, "005")});
        box.stored("005", false);
        box.run({"/N", app});
        QCOMPARE(box.exitCode, 0);
        QVERIFY(box.swapped("005"));
        QCOMPARE(box.systemFile("Wsock32.dll"), QByteArray(LauncherSandbox::kOldWsock32));
        int attributes = 0;
        QCOMPARE(platform::GetAttr(box.systemFolder() + "/Wsock32.dll", attributes), 0);
        QCOMPARE(attributes, int(platform::vbArchive));
    }

    // Every missing piece of set-up has its message; the command is then started without a swap.
    void startsWithoutSwap_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<int>("message");
        const int noDefault = int(LauncherMessage::NoDefaultConfiguration);
        const int oldVersion = int(LauncherMessage::OldConfigurationVersion);
        const int notRegistered = int(LauncherMessage::CommandNotRegistered);
        const int winsockNotFound = int(LauncherMessage::WinsockNotFound);
        QTest::newRow("no default setting") << "no setting" << noDefault;
        QTest::newRow("default NONE.") << "NONE." << noDefault;
        QTest::newRow("default empty") << "empty" << noDefault;
        QTest::newRow("default file missing") << "missing file" << noDefault;
        QTest::newRow("default is a folder") << "folder" << noDefault;
        QTest::newRow("default is a pipe") << "pipe" << noDefault;
        QTest::newRow("old version 1.0.001 with entries") << "1.0.001" << oldVersion;
        QTest::newRow("file ends before the version field") << "header only" << oldVersion;
        QTest::newRow("empty file") << "empty file" << oldVersion;
        QTest::newRow("another version") << "VER: 1.2.001" << oldVersion;
        QTest::newRow("not registered") << "other command" << notRegistered;
        QTest::newRow("only entry cut short") << "cut short" << notRegistered;
        QTest::newRow("missing stored copy") << "001" << winsockNotFound;
        QTest::newRow("empty StoreId") << "" << winsockNotFound;
        QTest::newRow("StoreId of one digit") << "1" << winsockNotFound;
        QTest::newRow("StoreId leaving the store") << "../x" << winsockNotFound;
        QTest::newRow("StoreId 000") << "000" << winsockNotFound;
        QTest::newRow("StoreId with a blank") << "01 " << winsockNotFound;
    }
    void startsWithoutSwap() {
        QFETCH(QString, setUp);
        QFETCH(int, message);
        LauncherSandbox box;
        const QString app = box.app("apps/mail/mail.sh");
        const QStringList entry = LauncherSandbox::Entry(app, setUp);
        // Files that a StoreId other than three digits would name if it reached a path.
        QDir().mkpath(QString::fromStdString(box.storeFolder() + "/Winsock..."));
        for (const char* name :
             {"Winsock.", "Winsock.1", "Winsock.../x", "Winsock.000", "Winsock.01 "})
            LauncherSandbox::write(box.storeFolder() + "/" + name, "planted");
        if (setUp == "NONE.")
            box.setDefault("NONE.");
        else if (setUp == "empty")
            box.setDefault("");
        else if (setUp == "missing file")
            box.setDefault(box.path("gone.dat"));
        else if (setUp == "folder")
            box.setDefault(box.path("apps"));
        else if (setUp == "pipe" && ::mkfifo(box.file("pipe.dat").c_str(), 0600) == 0)
            box.setDefault(box.path("pipe.dat"));
        else if (setUp == "1.0.001")
            box.defaultConfig({{"App", app, "C:\\WINSOCK.DLL", "001"}}, QString());
        else if (setUp == "header only")
            box.defaultConfig({}, QString());
        else if (setUp == "empty file")
            box.emptyDefaultConfig();
        else if (setUp.startsWith("VER: "))
            box.defaultConfig({LauncherSandbox::Entry(app)}, setUp);
        else if (setUp == "other command")
            box.defaultConfig({LauncherSandbox::Entry(box.path("apps/other.sh"))});
        else if (setUp == "cut short")
            box.defaultConfig({{"App", app, "C:\\WINSOCK.DLL", "001"}});
        else if (setUp != "no setting")
            box.defaultConfig({entry});
        if (setUp != "001")
            box.stored("001");

        box.run({app});
        QCOMPARE(box.errors, LauncherSandbox::Shown({LauncherMessage(message)}));
        QCOMPARE(box.exitCode, 0);
        QVERIFY(box.systemUntouched());
        QCOMPARE(StartedIn(box), Canonical(box.path("apps/mail")));
    }

    // The lookup and the start both take the whole text: there is no program "app.sh -x".
    void commandWithArguments_data() {
        QTest::addColumn<bool>("registeredWithArguments");
        QTest::newRow("registered with the arguments") << true;
        QTest::newRow("registered without them") << false;
    }
    void commandWithArguments() {
        QFETCH(bool, registeredWithArguments);
        LauncherSandbox box;
        const QString app = box.app();
        box.defaultConfig({LauncherSandbox::Entry(registeredWithArguments ? app + " -x" : app)});
        box.stored("001");
        box.run({app, "-x"});
        if (registeredWithArguments) {
            QCOMPARE(box.errors, LauncherSandbox::Shown({LauncherMessage::CommandDoesntExsist}));
            QVERIFY(box.swapped("001"));
        } else {
            QCOMPARE(box.errors, LauncherSandbox::Shown({LauncherMessage::CommandNotRegistered,
                                                         LauncherMessage::CommandDoesntExsist}));
            QVERIFY(box.systemUntouched());
        }
        QCOMPARE(box.exitCode, 1);
        QVERIFY(NothingStarted(box));
    }

    void dialUpRegistered() {
        LauncherSandbox box;
        box.defaultConfig({LauncherSandbox::Entry("CONNECT TO FLASHNET", "009")});
        box.stored("009");
        box.run({"CONNECT", "TO", "FLASHNET"});
        QCOMPARE(box.errors, QByteArray());
        QCOMPARE(box.exitCode, 0);
        QVERIFY(box.swapped("009"));
        QFile arguments(box.nmcliArguments());
        for (int tries = 0; tries < 100 && !arguments.exists(); ++tries)
            QTest::qWait(50);
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        // No change of folder: nmcli runs where Quillstart was started.
        QCOMPARE(QString::fromLocal8Bit(arguments.readAll()).trimmed(),
                 "connection up id FlashNet " + Canonical(box.path("cwd")));
    }

    void dialUpNotRegistered() {
        LauncherSandbox box;
        box.defaultConfig({LauncherSandbox::Entry(box.app())});
        box.stored("001");
        box.run({"CONNECT TO FLASHNET"});
        QCOMPARE(box.errors, LauncherSandbox::Shown({LauncherMessage::CommandNotRegistered,
                                                     LauncherMessage::CommandDoesntExsist}));
        QCOMPARE(box.exitCode, 1);
        QVERIFY(box.systemUntouched());
        QVERIFY(NothingStarted(box));
        QVERIFY(!QFile::exists(box.nmcliArguments()));
    }

    // Found by the lookup, which ignores case, and swapped; but only the exact command dials.
    void dialUpInAnotherCase() {
        LauncherSandbox box;
        box.defaultConfig({LauncherSandbox::Entry("CONNECT TO FLASHNET", "009")});
        box.stored("009");
        box.run({"connect to flashnet"});
        QCOMPARE(box.errors, LauncherSandbox::Shown({LauncherMessage::CommandDoesntExsist}));
        QCOMPARE(box.exitCode, 1);
        QVERIFY(box.swapped("009"));
        WaitForDescendants();
        QVERIFY(!QFile::exists(box.nmcliArguments()));
    }

    void dialUpWithoutNmcli() {
        LauncherSandbox box;
        QFile::remove(box.path("bin/nmcli"));
        box.defaultConfig({LauncherSandbox::Entry("CONNECT TO FLASHNET", "009")});
        box.stored("009");
        box.run({"CONNECT TO FLASHNET"});
        QCOMPARE(box.errors, LauncherSandbox::Shown({LauncherMessage::CommandDoesntExsist}));
        QCOMPARE(box.exitCode, 1);
    }

    // A command directly in a folder under the root: the folder part is that folder.
    void commandAtTopFolder() {
        LauncherSandbox box;
        const QString command =
            "/tmp/quillstart-" + QString::number(QCoreApplication::applicationPid()) + ".sh";
        QFile::remove(command);
        QVERIFY(QFile::copy(box.app(), command));
        box.defaultConfig({LauncherSandbox::Entry(command)});
        box.stored("001");
        box.run({command});
        const QString started = StartedIn(box);
        QFile::remove(command);
        QCOMPARE(box.errors, QByteArray());
        QCOMPARE(started, Canonical("/tmp"));
    }

    // A command without a separator has no folder part: it runs from the current folder.
    void commandWithoutFolder() {
        LauncherSandbox box;
        QVERIFY(QFile::copy(box.app(), box.path("cwd/local.sh")));
        box.defaultConfig({LauncherSandbox::Entry("local.sh")});
        box.stored("001");
        box.run({"local.sh"});
        QCOMPARE(box.errors, QByteArray());
        QCOMPARE(box.exitCode, 0);
        QVERIFY(box.swapped("001"));
        QCOMPARE(StartedIn(box), Canonical(box.path("cwd")));
    }

    // Starting fails: each ends Quillstart with the message, once, after the swap.
    void startFails_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("missing folder") << "apps/gone/app.sh";
        QTest::newRow("missing file") << "apps/gone.sh";
        QTest::newRow("a folder") << "apps";
        QTest::newRow("not executable") << "apps/plain.sh";
        QTest::newRow("Windows path") << "C:\\WEB\\WEB.EXE";
    }
    void startFails() {
        QFETCH(QString, command);
        LauncherSandbox box;
        box.app();
        LauncherSandbox::write(box.file("apps/plain.sh"), "#!/bin/sh\ntouch started\n");
        const QString full = command.startsWith("C:") ? command : box.path(command);
        box.defaultConfig({LauncherSandbox::Entry(full)});
        box.stored("001");
        box.run({full});
        QCOMPARE(box.errors, LauncherSandbox::Shown({LauncherMessage::CommandDoesntExsist}));
        QCOMPARE(box.exitCode, 1);
        QVERIFY(box.swapped("001"));
        QVERIFY(NothingStarted(box));
    }

    // 64-bit Wine alone would end a 32-bit program at once without a word: the user is told
    // that it could not be started instead, Wine is not run, and no library is swapped in, not
    // even into the folder of the setting.
    void thirtyTwoBitProgramWithout32BitWine() {
        LauncherSandbox box;
        LauncherSandbox::writeScript(box.path("bin/wine"), "touch '" + box.marker() + "'");
        QVERIFY(QDir().mkpath(box.path("prefix/drive_c/windows/syswow64")));
        const QString program = box.path("apps/old.exe");
        LauncherSandbox::write(program.toStdString(), WindowsProgram(0x014c));
        box.defaultConfig({LauncherSandbox::Entry(program)});
        box.stored("001");
        box.run({program}, {"WINEPREFIX=" + box.path("prefix")});
        QCOMPARE(box.errors, LauncherSandbox::Shown({LauncherMessage::CommandDoesntExsist}));
        QCOMPARE(box.exitCode, 1);
        QVERIFY(box.systemUntouched());
        QVERIFY(NothingStarted(box));
    }

    // Two Quillstarts for two applications at once, round after round: the System folder always
    // ends with one application's whole pair, never one's winsock beside the other's wsock32.
    void twoAtOnceLeaveOneApplicationsPair() {
        LauncherSandbox box;
        const QString apps[] = {box.app("apps/first.sh"), box.app("apps/second.sh")};
        box.defaultConfig(
            {LauncherSandbox::Entry(apps[0], "001"), LauncherSandbox::Entry(apps[1], "002")});
        const QByteArray pairs[2][2] = {{QByteArray(200 * 1024, 'A'), QByteArray(400 * 1024, 'a')},
                                        {QByteArray(200 * 1024, 'B'), QByteArray(400 * 1024, 'b')}};
        for (int n = 0; n < 2; ++n) {
            const std::string storeId = n == 0 ? "001" : "002";
            LauncherSandbox::write(box.storeFolder() + "/Winsock." + storeId, pairs[n][0]);
            LauncherSandbox::write(box.storeFolder() + "/Wsock32." + storeId, pairs[n][1]);
        }
        constexpr int kRounds = 300;
        for (int round = 0; round < kRounds; ++round) {
            QProcess processes[2];
            for (int n = 0; n < 2; ++n)
                box.start(processes[n], {"/N", apps[n]});
            for (QProcess& process : processes) {
                box.finished(process);
                QCOMPARE(box.exitCode, 0);
            }
            const QByteArray pair[] = {box.systemFile("Winsock.dll"),
                                       box.systemFile("Wsock32.dll")};
            QVERIFY2((pair[0] == pairs[0][0] && pair[1] == pairs[0][1]) ||
                         (pair[0] == pairs[1][0] && pair[1] == pairs[1][1]),
                     qPrintable(QString("round %1 left a mixed pair").arg(round)));
        }
    }

    // A started program keeps its pair: a start that comes before the program has opened it
    // (here a moment after its start) waits for its turn and then swaps in its own, and the
    // first program finds its own pair. Quillstart itself does not wait for the program.
    void theNextStartWaitsUntilTheProgramHasOpenedItsPair() {
        LauncherSandbox box;
        const QString reader = box.path("apps/reader.sh");
        LauncherSandbox::writeScript(reader, "sleep 1; cat \"" +
                                                 QString::fromStdString(box.systemFolder()) +
                                                 "/Winsock.dll\" > \"$0.read\"");
        const QString other = box.app();
        box.defaultConfig(
            {LauncherSandbox::Entry(reader, "001"), LauncherSandbox::Entry(other, "002")});
        box.stored("001");
        box.stored("002");
        QElapsedTimer took;
        took.start();
        box.run({reader});
        QCOMPARE(box.exitCode, 0);
        QVERIFY(took.elapsed() < 1000);
        QVERIFY(!LockFree(box.systemFolder()));
        box.run({other});
        QCOMPARE(box.exitCode, 0);
        QVERIFY(took.elapsed() >= 1000);
        QVERIFY(box.swapped("002"));
        QCOMPARE(StartedIn(box), Canonical(box.path("apps")));
        QCOMPARE(LauncherSandbox::read(reader.toStdString() + ".read"), QByteArray("winsock 001"));
    }

    // A program that never opens its pair keeps it until it ends, or until the bound has
    // passed while it runs on.
    void aHoldEndsWithTheProgramOrAtTheBound_data() {
        QTest::addColumn<int>("runsMs");
        QTest::addColumn<int>("heldMs");
        QTest::newRow("ends after a second") << 1000 << 1000;
        QTest::newRow("runs on past the bound") << 30000 << core::kHoldMs;
    }
    void aHoldEndsWithTheProgramOrAtTheBound() {
        QFETCH(int, runsMs);
        QFETCH(int, heldMs);
        LauncherSandbox box;
        const QString program = box.path("apps/runs.sh");
        LauncherSandbox::writeScript(
            program, QString("echo $$ > \"$0.pid\"; exec sleep %1").arg(runsMs / 1000.0));
        box.defaultConfig({LauncherSandbox::Entry(program, "001")});
        box.stored("001");
        QElapsedTimer took;
        took.start();
        box.run({program});
        QCOMPARE(box.exitCode, 0);
        QTest::qWait(heldMs / 2);
        QVERIFY(!LockFree(box.systemFolder()));
        QTRY_VERIFY_WITH_TIMEOUT(LockFree(box.systemFolder()), heldMs + 1000);
        QVERIFY(took.elapsed() >= heldMs);
        QVERIFY(took.elapsed() < std::min(runsMs, core::kHoldMs) + 1000);
        const long pid = LauncherSandbox::read(program.toStdString() + ".pid").trimmed().toLong();
        QVERIFY(pid > 0);
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

    // Only a start holds a pair: "/N" starts nothing and holds nothing, and starts of a program
    // that ends at once follow each other without waiting for the bound.
    void startsOfAProgramThatEndsAtOnceDoNotWait() {
        LauncherSandbox box;
        const QString app = RegisteredApp(box);
        box.run({"/N", app});
        QCOMPARE(box.exitCode, 0);
        QVERIFY(LockFree(box.systemFolder()));
        QElapsedTimer took;
        took.start();
        constexpr int kStarts = 5;
        for (int start = 0; start < kStarts; ++start) {
            QFile::remove(box.marker());
            box.run({app});
            QCOMPARE(box.exitCode, 0);
            QCOMPARE(StartedIn(box), Canonical(box.path("apps")));
        }
        QVERIFY2(took.elapsed() < core::kHoldMs, qPrintable(QString::number(took.elapsed())));
    }

    // A start behind the store's lock, let go after 4 s, and then a held System folder waits one
    // bound in all, and then swaps nothing and starts nothing.
    void aStartBehindTwoHeldLocksWaitsOneBound() {
        LauncherSandbox box;
        const QString app = RegisteredApp(box);
        std::vector<platform::Descriptor> held;
        for (const std::string& folder : {box.storeFolder(), box.systemFolder()}) {
            held.emplace_back(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            QCOMPARE(::flock(held.back().Get(), LOCK_EX), 0);
        }
        QElapsedTimer took;
        took.start();
        std::jthread letStoreGo([&held] {
            std::this_thread::sleep_for(std::chrono::seconds(4));
            held.front().Reset();
        });
        box.run({app});
        const qint64 elapsed = took.elapsed();
        QCOMPARE(box.exitCode, 1);
        QVERIFY2(elapsed >= platform::FolderLock::kWaitMs &&
                     elapsed < platform::FolderLock::kWaitMs * 3 / 2,
                 qPrintable(QString::number(elapsed) + " ms"));
        QVERIFY(box.systemUntouched());
        QVERIFY(NothingStarted(box));
    }

    // The swap flushes nothing, so a power cut can leave a library empty or torn; the next start
    // through Quillstart finds it unlike its stored copy and writes it again.
    void damagedTargetIsWrittenAgain_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("damage");
        for (const char* target : {"Winsock.dll", "Wsock32.dll"})
            for (const char* damage : {"empty", "same size, other bytes", "shorter"})
                QTest::addRow("%s %s", target, damage) << target << damage;
    }
    void damagedTargetIsWrittenAgain() {
        QFETCH(QString, target);
        QFETCH(QString, damage);
        LauncherSandbox box;
        const QString app = box.app();
        box.defaultConfig({LauncherSandbox::Entry(app, "001")});
        box.stored("001");
        box.run({"/N", app});
        QCOMPARE(box.exitCode, 0);
        const std::string path = box.systemFolder() + "/" + target.toStdString();
        const QByteArray whole = LauncherSandbox::read(path);
        QByteArray damaged;
        if (damage == "same size, other bytes")
            damaged = QByteArray(whole.size(), '\0');
        else if (damage == "shorter")
            damaged = whole.left(whole.size() / 2);
        QCOMPARE(platform::SetAttr(path, platform::vbNormal), 0);
        LauncherSandbox::write(path, damaged);
        QCOMPARE(platform::SetAttr(path, platform::vbReadOnly), 0);

        box.run({"/N", app});
        QCOMPARE(box.errors, QByteArray());
        QCOMPARE(box.exitCode, 0);
        QCOMPARE(LauncherSandbox::read(path), whole);
        QVERIFY(box.swapped("001"));
        QCOMPARE(box.systemFile("Wsock32.dll"), QByteArray("wsock32 001"));
    }

    void swapFails_data() {
        QTest::addColumn<QString>("systemFolder");
        QTest::addColumn<bool>("message");
        QTest::newRow("System folder missing") << "gone" << true;
        QTest::newRow("Winsock.dll is a folder") << "blocked" << false;
    }
    void swapFails() {
        QFETCH(QString, systemFolder);
        QFETCH(bool, message);
        LauncherSandbox box;
        QDir().mkpath(box.path("blocked/Winsock.dll"));
        QCOMPARE(platform::SaveSetting(platform::kAppKey, "Options", "SystemFolder",
                                       box.file(systemFolder)),
                 0);
        const QString app = box.app();
        box.defaultConfig({LauncherSandbox::Entry(app)});
        box.stored("001");
        box.run({app});
        QCOMPARE(box.errors, message
                                 ? LauncherSandbox::Shown({LauncherMessage::CommandDoesntExsist})
                                 : QByteArray());
        QCOMPARE(box.exitCode, 1);
        QVERIFY(NothingStarted(box));
    }
};

QTEST_GUILESS_MAIN(TestQuillstart)
#include "test_quillstart.moc"

// Another user on the same machine: what she plants in a folder open to all, or holds there,
// reaches none of the user's files and hears none of the user's calls, and keeps no program of
// the user's past its bound. The test is the user (root, as CI runs it); she is a second uid,
// whose programs setpriv starts.

#include "core/config_file.h"
#include "core/winsock_store.h"
#include "editor/store_owners.h"
#include "launcher/launcher_sandbox.h"
#include "manager/config_table.h"
#include "platform/errors.h"
#include "platform/help_socket.h"

#include <QElapsedTimer>

#include <grp.h>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

constexpr int kHerUid = 4242;
// The longest any of the user's programs may take here: the help caller's wait for a viewer
// (10 s) and a lock's bound (5 s) are the longest waits of their own.
constexpr int kBoundMs = 15000;

// Her programs: a shell for what she plants, other_user.py for what she keeps running.
QStringList AsHer(const QStringList& command) {
    return QStringList{"--reuid=" + QString::number(kHerUid), "--regid=" + QString::number(kHerUid),
                       "--clear-groups"} +
           command;
}

// Runs the function in a child process, as the user, and gives its result, or nothing when it
// was still running at the bound (it is then ended).
std::optional<int> RunBounded(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        if (waited.elapsed() > kBoundMs) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return std::nullopt;
        }
        QTest::qWait(20);
    }
}

// One of the user's programs to its end, or nothing when it was still running at the bound.
std::optional<int> Finished(QProcess& process) {
    if (!process.waitForFinished(kBoundMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return process.exitStatus() == QProcess::NormalExit ? std::optional<int>(process.exitCode())
                                                        : std::nullopt;
}

// The user's world, with a folder open to all ("shared", as /tmp is) that she plants in.
struct SharedMachine : LauncherSandbox {
    SharedMachine() {
        QVERIFY(::chmod(dir.path().toLocal8Bit(), 0755) == 0);
        openToAll("shared");
        QVERIFY(QDir(dir.path()).mkpath("mine"));
        write(notes(), "the user's notes");
        write(privateFile(), "the user's private bytes");
        QVERIFY(::chmod(privateFile().c_str(), 0600) == 0);
        QVERIFY(QDir(dir.path()).mkpath("root"));
        QVERIFY(::chmod(file("root").c_str(), 0700) == 0);
        write(rootsFile(), "root's secret");
        QVERIFY(::chmod(rootsFile().c_str(), 0600) == 0);
        write(readOnly(), "the user's read-only library");
        QVERIFY(::chmod(readOnly().c_str(), 0444) == 0);
        write(file("mine/mail.exe"), WindowsProgram(0x014c));
        QVERIFY(QDir(dir.path()).mkpath("wine/drive_c/windows/syswow64"));
        write(file("wine/system.reg"), "");
        write(file("wine/drive_c/windows/syswow64/kernel32.dll"), "Wine's kernel32");
        QVERIFY(QDir(dir.path()).mkpath("runtime"));
        QVERIFY(::chmod(file("runtime").c_str(), 0700) == 0);
        write(file("new.winsock"), "new winsock");
        write(file("new.wsock32"), "new wsock32");
        QFile::copy(QStringLiteral(OTHER_USER_SCRIPT), path("other_user.py"));
        stored("001");
        stored("003", false);
    }

    std::string notes() const { return file("mine/notes.txt"); }
    std::string privateFile() const { return file("mine/private.txt"); }
    std::string rootsFile() const { return file("root/secret"); }
    std::string readOnly() const { return file("mine/readonly.dll"); }
    std::string heard() const { return file("shared/hers/heard"); }

    void openToAll(const QString& folder) const {
        QVERIFY(QDir(dir.path()).mkpath(folder));
        QVERIFY(::chmod(file(folder).c_str(), 01777) == 0);
    }

    // Her shell and her programs see the places by these names.
    QProcessEnvironment herEnvironment() const {
        QProcessEnvironment environment;
        environment.insert("PATH", "/usr/bin:/bin");
        environment.insert("PYTHONDONTWRITEBYTECODE", "1");
        environment.insert("S", path("shared"));
        environment.insert("M", path("mine/notes.txt"));
        environment.insert("V", QString::fromStdString(privateFile()));
        environment.insert("ROOTS", QString::fromStdString(rootsFile()));
        environment.insert("R", path("mine/readonly.dll"));
        environment.insert("P", path("mine/mail.exe"));
        environment.insert("C", path("config"));
        environment.insert("SYSTEM", path("system"));
        environment.insert("STORE", QString::fromStdString(storeFolder()));
        environment.insert("HEARD", QString::fromStdString(heard()));
        environment.insert("OTHER_USER", path("other_user.py"));
        return environment;
    }
    void asHer(QProcess& process, const QString& script) const {
        process.setProcessEnvironment(herEnvironment());
        process.start("setpriv", AsHer({"/bin/sh", "-ec", script}));
    }
    bool plant(const QString& script) const {
        QProcess shell;
        asHer(shell, "mkdir -p \"$S/hers\"\n" + script);
        const bool done = shell.waitForFinished(10000) && shell.exitCode() == 0;
        if (!done)
            qWarning() << shell.readAllStandardError();
        return done;
    }
    // Her program, once it says it holds what it was started for.
    bool startHers(QProcess& process, const QString& arguments) const {
        asHer(process, "exec /usr/bin/python3 \"$OTHER_USER\" " + arguments);
        return process.waitForReadyRead(10000) && process.readLine().trimmed() == "ready";
    }

    // The user's programs, each with the user's runtime folder unless the row says otherwise.
    std::optional<int> quillstart(const QString& command, const QStringList& settings) {
        QProcess process;
        start(process, {"/N", command}, settings);
        return Finished(process);
    }
    // A help call from a program of the user's: with the user's runtime folder, or with none
    // set, when the temporary folder is the shared one.
    std::optional<int> helpCall(bool runtimeFolderSet = true) const {
        QProcess caller;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", path("shared"));
        if (runtimeFolderSet)
            environment.insert("XDG_RUNTIME_DIR", path("runtime"));
        else
            environment.remove("XDG_RUNTIME_DIR");
        caller.setProcessEnvironment(environment);
        caller.start(QStringLiteral(HELP_CALLER_PATH), {file("QIL.HLP").c_str(), "3"});
        return Finished(caller);
    }
};

struct FileState {
    QByteArray bytes;
    mode_t mode = 0;
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return {Sandbox::read(path), info.st_mode};
}

// The bytes that must never reach the user's System folders: hers, and those of files she may
// not read, the user's and root's.
const QList<QByteArray> kForeignBytes = {"her library", "the user's notes",
                                         "the user's private bytes", "root's secret"};

// The first file of the user's System folders, through any link, that holds any of them.
QString ForeignBytesIn(const SharedMachine& box) {
    for (const char* folder : {"system", "shared/system", "wine/drive_c/windows/syswow64"})
        for (const QFileInfo& entry : QDir(box.path(folder)).entryInfoList(QDir::Files))
            for (const QByteArray& foreign : kForeignBytes)
                if (Sandbox::read(entry.filePath().toStdString()).contains(foreign))
                    return entry.filePath() + " holds " + foreign;
    return {};
}

// A Save As of a window whose file names the application without a wsock32 copy (003), then the
// swap of the number the new file gives it, as Quilldesk does them.
int SaveAsThenSwap() {
    manager::PrepareConfigTable();
    const std::int16_t slot = manager::FindFreeSlot();
    manager::ConfigSlots[slot].StoreIds = {"003"};
    manager::ConfigSlots[slot].FileStoreIds = {"003"};
    std::vector<core::ApplicationEntry> entries = {
        {"News", "news.sh", "C:\\WINSOCK.DLL", "003", ""}};
    if (!editor::OwnCopiesForNewFile(slot, entries) || entries[0].storeId == "003")
        return 2;
    return core::SwapWinsock(entries[0].storeId);
}

// An Edit, with a new winsock and an empty wsock32 box, of one of two entries sharing 003, then
// the swap of the number it gets.
int EditThenSwap(const std::string& winsock) {
    manager::PrepareConfigTable();
    const std::int16_t slot = manager::FindFreeSlot();
    manager::ConfigSlots[slot].StoreIds = {"003", "003"};
    manager::ConfigSlots[slot].FileStoreIds = {"003"};
    std::string storeId;
    if (const int error = editor::StoreEditedEntry(slot, 0, 2, winsock, "", storeId); error != 0)
        return error;
    return storeId == "003" ? 2 : core::SwapWinsock(storeId);
}

} // namespace

class TestSharedMachine : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (::getuid() != 0)
            QSKIP("needs root, to start her programs under a second uid");
        // She must reach the shared folder inside the test's folder: /tmp lets everyone in,
        // where a TMPDIR of the caller's might not.
        qputenv("TMPDIR", "/tmp");
    }

    // Each row: the folders the user has opened to all; what she plants (a shell script of hers,
    // with $S the shared folder, $M and $R the user's notes and read-only library, $P a Windows
    // program the user may read); her program kept running (other_user.py's arguments); the
    // user's System folder setting ("prefix": none, the program's prefix decides); what the user
    // does, its result, and where the stored winsock is to land. In no row does a System folder
    // of the user's get her bytes, or those of a file she may not read.
    void anotherUserReachesNothing_data() {
        QTest::addColumn<QStringList>("openToAll");
        QTest::addColumn<QString>("plant");
        QTest::addColumn<QString>("hers");
        QTest::addColumn<QString>("systemFolder");
        QTest::addColumn<QString>("act");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("landsIn");

        const QString prefix =
            "mkdir -p \"$S/prefix/apps\" \"$S/prefix/drive_c/windows/syswow64\"\n"
            "touch \"$S/prefix/system.reg\"\n"
            "cd \"$S/prefix/drive_c/windows/syswow64\"\n"
            "touch kernel32.dll\n"
            "ln -s \"$R\" winsock.dll\n"
            "ln -s \"$M\" wsock32.dll\n"
            "cp \"$P\" \"$S/prefix/apps/mail.exe\"\n";
        const QString inPrefix = "wine/drive_c/windows/syswow64/Winsock.dll";
        QTest::newRow("her prefix above the program, with links to the user's files")
            << QStringList{} << prefix << ""
            << "prefix"
            << "swap her program" << 0 << inPrefix;
        QTest::newRow("her prefix above the program, its System folder locked")
            << QStringList{} << prefix << "hold \"$S/prefix/drive_c/windows/syswow64\""
            << "prefix"
            << "swap her program" << 0 << inPrefix;
        QTest::newRow("her links in the user's System folder open to all")
            << QStringList{"shared/system"}
            << "ln -s \"$R\" \"$S/system/winsock.dll\"\nln -s \"$M\" \"$S/system/wsock32.dll\""
            << ""
            << "shared/system"
            << "swap" << 0 << "shared/system/winsock.dll";
        QTest::newRow("the user's System folder locked") << QStringList{} << ""
                                                         << "hold \"$SYSTEM\""
                                                         << "system"
                                                         << "swap" << 1 << "";
        QTest::newRow("her copy in a store open to all")
            << QStringList{"program/Winsock"} << "echo her library > \"$STORE/Wsock32.003\""
            << ""
            << "system"
            << "swap the application without a wsock32 copy" << 1 << "";
        QTest::newRow("her copy planted during the lock wait")
            << QStringList{"program/Winsock"} << ""
            << "plant_while_holding \"$SYSTEM\" \"$STORE/Wsock32.003\""
            << "system"
            << "swap the application without a wsock32 copy" << 0 << "system/Winsock.dll";
        QTest::newRow("her link to the user's private file in a store open to all")
            << QStringList{"program/Winsock"} << "ln -s \"$V\" \"$STORE/Wsock32.003\""
            << ""
            << "system"
            << "swap the application without a wsock32 copy" << 1 << "";
        QTest::newRow("her link to a file of root's in a store open to all")
            << QStringList{"program/Winsock"} << "ln -s \"$ROOTS\" \"$STORE/Wsock32.003\""
            << ""
            << "system"
            << "swap the application without a wsock32 copy" << 1 << "";
        QTest::newRow("her copy carried over by Save As")
            << QStringList{"program/Winsock"} << "echo her library > \"$STORE/Wsock32.003\""
            << ""
            << "system"
            << "Save As, then swap" << 0 << "system/Winsock.dll";
        QTest::newRow("her copy carried over by an Edit")
            << QStringList{"program/Winsock"} << "echo her library > \"$STORE/Wsock32.003\""
            << ""
            << "system"
            << "Edit a shared number, then swap" << 0 << "system/Winsock.dll";
        QTest::newRow("the store locked, as in a shared installation") << QStringList{} << ""
                                                                       << "hold \"$STORE\""
                                                                       << "system"
                                                                       << "swap" << 1 << "";
        QTest::newRow("the settings folder locked")
            << QStringList{} << ""
            << "hold \"$C\""
            << "system"
            << "save a setting" << int(ErrPathFileAccess) << "";
        QTest::newRow("her link as the configuration saved in a shared folder")
            << QStringList{} << "ln -s \"$M\" \"$S/mail.dat\""
            << ""
            << "system"
            << "save a configuration" << 0 << "";
        QTest::newRow("her link in a store open to all")
            << QStringList{"program/Winsock"} << "ln -s \"$M\" \"$STORE/Wsock32.003\""
            << ""
            << "system"
            << "store copies" << 0 << "";
        QTest::newRow("her runtime folder where the user's is missing")
            << QStringList{} << "mkdir -m 700 \"$S/runtime-0\""
            << "listen \"$S/runtime-0/quillet-help\" \"$HEARD\""
            << "system"
            << "help call without a runtime folder" << 1 << "";
        QTest::newRow("her socket in the user's runtime folder")
            << QStringList{} << ""
            << "listen \"$S/hers/quillet-help\" \"$HEARD\""
            << "system"
            << "help call to her socket moved in" << 1 << "";
        QTest::newRow("her call on the user's viewer") << QStringList{} << ""
                                                       << ""
                                                       << "system"
                                                       << "her help call" << 0 << "";
    }
    void anotherUserReachesNothing() {
        QFETCH(QStringList, openToAll);
        QFETCH(QString, plant);
        QFETCH(QString, hers);
        QFETCH(QString, systemFolder);
        QFETCH(QString, act);
        QFETCH(int, result);
        QFETCH(QString, landsIn);
        SharedMachine box;
        for (const QString& folder : openToAll)
            box.openToAll(folder);
        QStringList settings;
        if (systemFolder == "prefix") {
            QCOMPARE(DeleteSetting(kAppKey, "Options", "SystemFolder"), 0);
            settings << "WINEPREFIX=" + box.path("wine");
        } else {
            QCOMPARE(SaveSetting(kAppKey, "Options", "SystemFolder", box.file(systemFolder)), 0);
        }
        box.defaultConfig({LauncherSandbox::Entry(box.path("shared/prefix/apps/mail.exe")),
                           LauncherSandbox::Entry(box.app()),
                           LauncherSandbox::Entry(box.app("apps/news.sh"), "003")});
        QVERIFY(box.plant(plant));
        QProcess her;
        if (!hers.isEmpty())
            QVERIFY(box.startHers(her, hers));
        const FileState notes = StateOf(box.notes());
        const FileState readOnly = StateOf(box.readOnly());
        const QByteArray settingsFile = Sandbox::read(SettingsFilePath(kAppKey));

        std::optional<int> done;
        QElapsedTimer took;
        took.start();
        if (act == "swap her program") {
            done = box.quillstart(box.path("shared/prefix/apps/mail.exe"), settings);
        } else if (act == "swap") {
            done = box.quillstart(box.app(), settings);
        } else if (act == "swap the application without a wsock32 copy") {
            done = box.quillstart(box.app("apps/news.sh"), settings);
        } else if (act == "Save As, then swap") {
            done = RunBounded(SaveAsThenSwap);
        } else if (act == "Edit a shared number, then swap") {
            done = RunBounded([&] { return EditThenSwap(box.file("new.winsock")); });
        } else if (act == "save a setting") {
            done = RunBounded([] { return SaveSetting(kAppKey, "Options", "Shared", "yes"); });
        } else if (act == "save a configuration") {
            const std::string saved = box.file("shared/mail.dat");
            done = RunBounded([&] {
                return core::WriteConfigFile(saved, "Mail", {{"Mail", "mail.exe", "a", "001", ""}});
            });
        } else if (act == "store copies") {
            done = RunBounded([&] {
                return core::CopyToStore("003", box.file("new.winsock"), box.file("new.wsock32"));
            });
        } else if (act == "help call without a runtime folder") {
            done = box.helpCall(false);
        } else if (act == "help call to her socket moved in") {
            QVERIFY(::rename(box.file("shared/hers/quillet-help").c_str(),
                             box.file("runtime/quillet-help").c_str()) == 0);
            done = box.helpCall();
        } else if (act == "her help call") {
            // The user's viewer, its socket opened to others and reachable from the shared
            // folder, as a careless set-up might leave it.
            QProcess viewer;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("XDG_RUNTIME_DIR", box.path("runtime"));
            viewer.setProcessEnvironment(environment);
            viewer.start(QStringLiteral(QILHELP_PATH), {"--serve"});
            const std::string socket = box.file("runtime/quillet-help");
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(socket)), 10000);
            QVERIFY(::chmod(socket.c_str(), 0666) == 0);
            QVERIFY(::link(socket.c_str(), box.file("shared/viewer").c_str()) == 0);
            QVERIFY(box.startHers(her, "call \"$S/viewer\" \"$HEARD\""));
            QVERIFY(Finished(her).has_value());
            // The viewer still serves the user.
            done = box.helpCall();
            viewer.kill();
            viewer.waitForFinished();
        }
        const qint64 elapsed = took.elapsed();
        her.kill();
        her.waitForFinished();

        QVERIFY2(done.has_value(), qPrintable(act + " still ran after " + QString::number(elapsed) +
                                              " ms, or crashed"));
        QCOMPARE(*done, result);
        QVERIFY(StateOf(box.notes()) == notes);
        QVERIFY(StateOf(box.readOnly()) == readOnly);
        QCOMPARE(Sandbox::read(box.heard()), QByteArray());
        QCOMPARE(Sandbox::read(SettingsFilePath(kAppKey)), settingsFile);
        const QString foreign = ForeignBytesIn(box);
        QVERIFY2(foreign.isEmpty(), qPrintable(foreign));
        // The stored winsock that the act swaps in.
        const QByteArray winsock = act.startsWith("Edit") ? "new winsock"
                                   : act.contains("without a wsock32") || act.startsWith("Save As")
                                       ? "winsock 003"
                                       : "winsock 001";
        if (!landsIn.isEmpty())
            QCOMPARE(Sandbox::read(box.file(landsIn)), winsock);
        else if (act.startsWith("swap"))
            QVERIFY(box.systemUntouched());
    }

    // Her copies in a store open to all are hers alone to read: the user's swap never takes them,
    // and nobody else is to read what she stored. The administrator's stay readable by all, for
    // every user's swap to take.
    void storeCopiesAreTheirOwnersToRead() {
        SharedMachine box;
        // The programs' folder is hers to write too, so the store beside it is hers as well.
        box.openToAll("program");
        box.openToAll("program/Winsock");
        const std::string winsock = box.file("new.winsock");
        const std::string wsock32 = box.file("new.wsock32");
        const std::optional<int> hers = RunBounded([&] {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kHerUid, kHerUid, kHerUid) != 0 ||
                ::setresuid(kHerUid, kHerUid, kHerUid) != 0)
                return 100;
            std::string added;
            const int error = core::AddToStore(winsock, wsock32, {"001", "003"}, added);
            return error != 0 ? error : added == "002" ? 0 : 101;
        });
        QCOMPARE(hers, std::optional<int>(0));
        std::string roots;
        QCOMPARE(core::AddToStore(winsock, wsock32, {"001", "002", "003"}, roots), 0);
        for (const auto& [copy, mode] : {std::pair{core::StoredWinsockPath("002"), 0600},
                                         {core::StoredWsock32Path("002"), 0600},
                                         {core::StoredWinsockPath(roots), 0644}}) {
            struct stat info {};
            QCOMPARE(::stat(copy.c_str(), &info), 0);
            QCOMPARE(int(info.st_mode & 0777), mode);
        }
    }
};

QTEST_MAIN(TestSharedMachine)
#include "test_shared_machine.moc"

// The swap's faults, each met halfway through its pair, by the built Quillstart: a System folder
// with room for the first new file only, an I/O error on the second copy, and another user's
// wsock32.dll as the second target (for a user who is not root). In each the start fails as a
// swap failure does (exit 1, nothing shown, nothing started), and the System folder's pair is the
// old one, whole, with nothing of ours beside it. And a settings read that fails: nothing is
// swapped, neither into the folder the settings name nor into the Wine prefix's.

#include "launcher/launcher_sandbox.h"
#include "mount.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The user who is not root, and the other user whose wsock32.dll lies in the System folder.
constexpr uid_t kUserUid = 4243;
constexpr uid_t kHerUid = 4242;

QStringList Leftovers(const QString& folder) {
    static const QRegularExpression leftover("\\.~[A-Za-z0-9]{6}~$");
    return QDir(folder).entryList(QDir::Files).filter(leftover);
}

// Makes the sandbox the user's, so that her programs and the user's as the second uid reach it.
void GiveTo(const QString& root, uid_t uid) {
    QProcess chown;
    chown.start("chown", {"-R", QString("%1:%1").arg(uid), root});
    QVERIFY(chown.waitForFinished() && chown.exitCode() == 0);
}

// The command under strace, which injects this fault into the calls on the file.
QStringList Traced(const QString& file, const QString& injection, const QStringList& command) {
    return QStringList{"strace", "-qq", "-o", "/dev/null",
                       "-P",     file,  "-e", "inject=" + injection} +
           command;
}

// A Wine prefix whose folder would take the pair where the settings' folder is not known; the
// environment that names it.
QStringList WithPrefix(const LauncherSandbox& box) {
    QDir().mkpath(box.path("wine/drive_c/windows/system32"));
    LauncherSandbox::write(box.file("wine/system.reg"), "registry");
    return {"WINEPREFIX=" + box.path("wine"), "ASAN_OPTIONS=detect_leaks=0"};
}

} // namespace

class TestSwapFaults : public QObject {
    Q_OBJECT

  private slots:
    void halfwayFaultKeepsTheOldPair_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("room for the first file only") << "full";
        QTest::newRow("I/O error on the second copy") << "copy";
        QTest::newRow("another user's wsock32.dll") << "hers";
    }
    void halfwayFaultKeepsTheOldPair() {
        QFETCH(QString, fault);
        LauncherSandbox box;
        // Libraries of some size, so that a full folder is met by the second copy.
        LauncherSandbox::write(box.storeFolder() + "/Winsock.001", QByteArray(40000, 'A'));
        LauncherSandbox::write(box.storeFolder() + "/Wsock32.001", QByteArray(90000, 'a'));
        const QString app = box.app();
        box.defaultConfig({LauncherSandbox::Entry(app, "001")});
        const std::string system = box.systemFolder();
        QStringList command{box.quillstart(), app};
        QStringList settings;

        std::optional<Mount> small;
        if (fault == "full") {
            small.emplace("tmpfs", system, "tmpfs", 0, "size=256k");
            REQUIRE_MOUNT(*small);
            // What is left is room for the new Winsock.dll alone.
            LauncherSandbox::write(system + "/Winsock.dll", LauncherSandbox::kOldWinsock);
            LauncherSandbox::write(system + "/Wsock32.dll", LauncherSandbox::kOldWsock32);
            struct statvfs room {};
            QCOMPARE(::statvfs(system.c_str(), &room), 0);
            const qint64 free = qint64(room.f_bavail) * qint64(room.f_frsize);
            LauncherSandbox::writeSparse(system + "/filler", {}, 0);
            LauncherSandbox::write(system + "/filler", QByteArray(int(free - 60000), 'f'));
        } else if (fault == "copy") {
            if (QStandardPaths::findExecutable("strace").isEmpty())
                QFAIL("strace not found on PATH: scripts/setup.sh installs it");
            command = Traced(QString::fromStdString(box.storeFolder() + "/Wsock32.001"),
                             "copy_file_range:error=EIO:when=1", command);
            settings << WithPrefix(box);
        } else {
            QVERIFY(::chmod(box.dir.path().toLocal8Bit(), 0755) == 0);
            GiveTo(box.dir.path(), kUserUid);
            // A folder open to all, as /tmp is, which neither of them owns.
            QVERIFY(::chown(system.c_str(), 0, 0) == 0);
            QVERIFY(::chmod(system.c_str(), 01777) == 0);
            QVERIFY(::chown((system + "/Wsock32.dll").c_str(), kHerUid, kHerUid) == 0);
            command = QStringList{"setpriv", QString("--reuid=%1").arg(kUserUid),
                                  QString("--regid=%1").arg(kUserUid), "--clear-groups"} +
                      command;
        }
        struct stat before {};
        QCOMPARE(::stat((system + "/Winsock.dll").c_str(), &before), 0);

        const QString program = command.takeFirst();
        box.run(command, settings, program);
        QCOMPARE(box.exitCode, 1);
        QCOMPARE(box.errors, QByteArray());
        QVERIFY(box.systemUntouched());
        struct stat after {};
        QCOMPARE(::stat((system + "/Winsock.dll").c_str(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(Leftovers(QString::fromStdString(system)), QStringList());
        QVERIFY(!QFile::exists(QString::fromStdString(system) + "/Quillet.~change~"));
        QVERIFY(!QFile::exists(box.marker()));
        QCOMPARE(QDir(box.path("wine/drive_c/windows/system32")).entryList(QDir::Files),
                 QStringList());
    }

    // A run reads the settings once, for the default configuration and the System folder alike.
    // When that read fails, no default configuration is known: the start goes on unswapped, as it
    // does without one, and neither the folder the setting names nor the Wine prefix's gets a pair.
    void failedSettingsReadSwapsNothing() {
        if (QStandardPaths::findExecutable("strace").isEmpty())
            QFAIL("strace not found on PATH: scripts/setup.sh installs it");
        LauncherSandbox box;
        box.stored("001");
        const QString app = box.app();
        box.defaultConfig({LauncherSandbox::Entry(app, "001")});
        // The read of its bytes fails.
        const QStringList command =
            Traced(box.path("config/QIL.ini"), "read:error=EIO:when=1", {box.quillstart(), app});
        box.run(command.mid(1), WithPrefix(box), command.first());
        QCOMPARE(box.errors,
                 LauncherSandbox::Shown({launcher::LauncherMessage::NoDefaultConfiguration}));
        QCOMPARE(box.exitCode, 0);
        QCOMPARE(StartedIn(box), Canonical(box.path("apps")));
        QVERIFY(box.systemUntouched());
        QCOMPARE(QDir(box.path("wine/drive_c/windows/system32")).entryList(QDir::Files),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSwapFaults)
#include "test_swap_faults.moc"

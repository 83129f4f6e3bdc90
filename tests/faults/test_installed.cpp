// Installed system-wide, Quillet is used by a user who may not write its folders: her copies go
// into a store of her own, Swap Now and Quillstart put them into her System folder, and a second
// user can neither read nor replace them. The test is root (as CI runs it): it installs the build
// into a scratch prefix and starts her programs, and his, under their own uids with setpriv.
//
// Her application dialog is Quilldesk's own, run headless by this program started again as her
// from the installed programs' folder (--person HOME), as Quilldesk runs from there.

#include "config_windows.h"
#include "editor/application_dialog.h"
#include "editor/shortcut_person.h"
#include "scripted_chooser.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kHerUid = 4242;
constexpr int kHisUid = 4243;

QStringList As(int uid, const QStringList& command) {
    return QStringList{"--reuid=" + QString::number(uid), "--regid=" + QString::number(uid),
                       "--clear-groups"} +
           command;
}

struct Status {
    uid_t owner = 0;
    mode_t mode = 0;
};

Status StatusOf(const QString& path) {
    struct stat info {};
    if (::lstat(path.toLocal8Bit().constData(), &info) != 0)
        return {uid_t(-1), 0};
    return {info.st_uid, mode_t(info.st_mode & 07777)};
}

// As her, from the installed programs' folder: Quilldesk's start-up, a new configuration, Add
// Winsock... with her libraries (no shortcut), Swap Now, and Set Default, which saves the
// configuration first. Each message is told on standard error; any but the save's question fails.
int Person(const QString& home) {
    const std::string config = (home + "/mail.dat").toStdString();
    ScriptedMsgBox answers({platform::vbYes});
    ShortcutPerson person;
    ScriptedFileChooser chooser({ScriptedFileChooser::Choose(config)});
    manager::LoadAssets();
    quilldesk::Main();
    editor::ConfigCommand("NEW");
    editor::frmConfig* window = editor::ConfigWindow(manager::CurrentSlot);
    window->Form_Activate();
    QTest::mouseClick(window->cmdAdd, Qt::LeftButton);
    editor::frmAddWinsock* d = dialog();
    d->txtName->setText("Mail");
    d->txtCommand->setText(home + "/apps/mail.sh");
    d->txtWinsock->setText(home + "/sources/winsock.dll");
    d->txtWsock32->setText(home + "/sources/wsock32.dll");
    save(d);
    QTest::mouseClick(window->cmdSwap, Qt::LeftButton);
    QTest::mouseClick(window->cmdDefault, Qt::LeftButton);
    for (const platform::Message& message : answers.shown)
        std::fprintf(stderr, "%s: %s\n", message.title.c_str(), message.text.c_str());
    const bool asked = answers.shown.size() == 1 && answers.shown[0].title == "Save Configuration";
    const bool saved = platform::FileExists(config);
    UnloadAllWindows();
    return asked && person.shown == 1 && saved ? 0 : 1;
}

} // namespace

class TestInstalled : public QObject {
    Q_OBJECT

    QTemporaryDir dir{"/tmp/quillet-installed-XXXXXX"};

    QString path(const QString& name) const { return dir.filePath(name); }
    QString prefix() const { return path("prefix"); }
    QString herHome() const { return path("her"); }
    QString herStore() const { return herHome() + "/.local/share/quillet/Winsock"; }
    QString herSystem() const { return herHome() + "/system"; }

    QProcessEnvironment environmentOf(const QString& home) const {
        QProcessEnvironment environment;
        // The sanitizers' settings go with the programs they are built into.
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (qEnvironmentVariableIsSet(name))
                environment.insert(name, qEnvironmentVariable(name));
        environment.insert("PATH", "/usr/bin:/bin");
        environment.insert("HOME", home);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
        return environment;
    }
    // One of her programs, or of his, to its end; its status, or -1 when it did not end well.
    int runAs(int uid, const QString& home, const QStringList& command) const {
        QProcess process;
        process.setProcessEnvironment(environmentOf(home));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start("setpriv", As(uid, command));
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    static void write(const QString& file, const QByteArray& bytes) {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        Sandbox::write(file.toStdString(), bytes);
    }
    static QByteArray read(const QString& file) { return Sandbox::read(file.toStdString()); }

    // An account: its libraries, an application, its System folder named in its settings.
    void account(const QString& home, int uid) const {
        write(home + "/sources/winsock.dll", "her winsock");
        write(home + "/sources/wsock32.dll", "her wsock32");
        write(home + "/apps/mail.sh", "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(home + "/apps/mail.sh",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        write(home + "/system/Winsock.dll", "Wine's winsock");
        write(home + "/.config/QIL.ini",
              "[Options]\nSystemFolder=" + (home + "/system").toLocal8Bit() + "\n");
        QVERIFY(QDir().mkpath(home + "/runtime"));
        QVERIFY(QDir().mkpath(home + "/.local/share"));
        QProcess own;
        own.start("chown", {"-R", QString("%1:%1").arg(uid), home});
        QVERIFY(own.waitForFinished());
        QCOMPARE(own.exitCode(), 0);
        // The home and the data folder are open to others' reading, as an account's often are:
        // only the store's own folders keep the copies to their user.
        for (const QString& folder : {home, home + "/.local", home + "/.local/share"})
            QCOMPARE(::chmod(folder.toLocal8Bit().constData(), 0755), 0);
        QCOMPARE(::chmod((home + "/runtime").toLocal8Bit().constData(), 0700), 0);
    }

  private slots:
    void initTestCase() {
        if (::getuid() != 0)
            QSKIP("needs root, to install and to start her programs under a second uid");
        QVERIFY(dir.isValid());
        QCOMPARE(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
        QProcess install;
        install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        install.start(CMAKE_COMMAND, {"--install", BUILD_DIR, "--prefix", prefix()});
        QVERIFY(install.waitForFinished(60000));
        QCOMPARE(install.exitCode(), 0);
        // Her application dialog runs from the installed programs' folder.
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), prefix() + "/bin/person"));

        account(herHome(), kHerUid);
    }

    // The installed programs' folder is root's, and hers only to read.
    void installedFoldersAreRoots() {
        for (const char* folder : {"/bin", "/libexec/quillet", "/share/quillet"}) {
            const Status status = StatusOf(prefix() + folder);
            QCOMPARE(status.owner, uid_t(0));
            QCOMPARE(status.mode & 022, mode_t(0));
        }
        QCOMPARE(runAs(kHerUid, herHome(), {"/bin/sh", "-c", "test -w \"$0\"", prefix() + "/bin"}),
                 1);
    }

    void herCopiesAndHerSwaps() {
        QCOMPARE(runAs(kHerUid, herHome(), {prefix() + "/bin/person", "--person", herHome()}), 0);
        // Her copies are in her own store, hers alone; nothing is beside the programs.
        QVERIFY(!QFileInfo::exists(prefix() + "/bin/Winsock"));
        QCOMPARE(read(herStore() + "/Winsock.001"), QByteArray("her winsock"));
        QCOMPARE(read(herStore() + "/Wsock32.001"), QByteArray("her wsock32"));
        for (const QString& folder : {herHome() + "/.local/share/quillet", herStore()}) {
            const Status status = StatusOf(folder);
            QCOMPARE(status.owner, uid_t(kHerUid));
            QCOMPARE(status.mode, mode_t(0700));
        }
        QCOMPARE(StatusOf(herStore() + "/Winsock.001").owner, uid_t(kHerUid));
        // Swap Now put them into her System folder.
        QCOMPARE(read(herSystem() + "/Winsock.dll"), QByteArray("her winsock"));
        QCOMPARE(read(herSystem() + "/Wsock32.dll"), QByteArray("her wsock32"));

        // Quillstart /N of her registered entry puts them there again.
        write(herSystem() + "/Winsock.dll", "Wine's winsock");
        QVERIFY(QFile::remove(herSystem() + "/Wsock32.dll"));
        QCOMPARE(::chown(herSystem().toLocal8Bit().constData(), kHerUid, kHerUid), 0);
        QCOMPARE(runAs(kHerUid, herHome(),
                       {prefix() + "/bin/Quillstart", "/N", herHome() + "/apps/mail.sh"}),
                 0);
        QCOMPARE(read(herSystem() + "/Winsock.dll"), QByteArray("her winsock"));
        QCOMPARE(read(herSystem() + "/Wsock32.dll"), QByteArray("her wsock32"));
    }

    // Root, too, keeps a store of its own with a system-wide install: the programs' folder gets
    // none, which would belong to no package and outlive it.
    void rootKeepsItsOwnStore() {
        const QString home = path("root");
        account(home, 0);
        QCOMPARE(runAs(0, home, {prefix() + "/bin/person", "--person", home}), 0);
        QVERIFY(!QFileInfo::exists(prefix() + "/bin/Winsock"));
        QCOMPARE(read(home + "/.local/share/quillet/Winsock/Winsock.001"),
                 QByteArray("her winsock"));
        QCOMPARE(StatusOf(home + "/.local/share/quillet/Winsock").mode, mode_t(0700));
    }

    // A second user can neither read nor replace her stored copies, nor add one, though he may
    // read her home and her data folder.
    void aSecondUserReachesNothingOfHers_data() {
        QTest::addColumn<QString>("act");
        QTest::newRow("read a stored copy") << "cat \"$STORE/Winsock.001\"";
        QTest::newRow("list the store") << "ls \"$STORE\"";
        QTest::newRow("replace a stored copy") << "echo his > \"$STORE/Winsock.001\"";
        QTest::newRow("put a copy of his") << "echo his > \"$STORE/Winsock.002\"";
        QTest::newRow("link a copy") << "ln -sf /tmp \"$STORE/Wsock32.001\"";
    }
    void aSecondUserReachesNothingOfHers() {
        QFETCH(QString, act);
        QVERIFY(QFileInfo::exists(herStore() + "/Winsock.001"));
        QVERIFY(QDir().mkpath(path("his")));
        QCOMPARE(::chown(path("his").toLocal8Bit().constData(), kHisUid, kHisUid), 0);
        const QString script = "STORE=\"$1\"\n" + act + " >/dev/null 2>&1 && exit 0 || exit 3";
        QCOMPARE(runAs(kHisUid, path("his"), {"/bin/sh", "-c", script, "his", herStore()}), 3);
        QCOMPARE(read(herStore() + "/Winsock.001"), QByteArray("her winsock"));
        QVERIFY(!QFileInfo::exists(herStore() + "/Winsock.002"));
        QCOMPARE(StatusOf(herStore() + "/Wsock32.001").owner, uid_t(kHerUid));
    }
};

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--person") == 0) {
        QApplication app(argc, argv);
        return Person(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestInstalled test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_installed.moc"

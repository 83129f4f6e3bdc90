// The swap as a Windows program under real Wine sees it: a probe built with mingw, started
// through the built Quillstart in a private prefix, reads the wsock32.dll of its own application.

#include "launcher_sandbox.h"

#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

const QStringList kTools{"wine", "wineboot", "wineserver", "x86_64-w64-mingw32-gcc"};

// Runs a program to its end in this environment; its exit code, or -1 when it failed.
int RunTool(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment, QByteArray* output = nullptr,
            const QString& folder = {}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output != nullptr)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The text the probe left in its folder, once it has ended; Quillstart does not wait for it.
QByteArray ProbeResult(const QString& folder) {
    QFile result(folder + "/result.txt");
    for (int tries = 0; tries < 600 && !result.exists(); ++tries)
        QTest::qWait(50);
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray("no result");
}

} // namespace

class TestWine : public QObject {
    Q_OBJECT

    // One sandbox and one Wine prefix for the whole run. Its server is always stopped before
    // the prefix is removed, or it would hold the removed folder open.
    struct WineWorld : LauncherSandbox {
        ~WineWorld() {
            if (prefixMade)
                RunTool("wineserver", {"-k"}, wineEnvironment());
        }
        QString prefix() const { return path("prefix"); }
        QString system32() const { return prefix() + "/drive_c/windows/system32"; }
        // Headless, quiet, and kept away from the user's home and menus.
        QStringList wineSettings() const {
            return {"WINEPREFIX=" + prefix(), "WINEDEBUG=-all", "HOME=" + path("home"),
                    "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d"};
        }
        QProcessEnvironment wineEnvironment() const {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
                environment.remove(name);
            for (const QString& setting : wineSettings())
                environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
            return environment;
        }
        bool prefixMade = false;
    };
    std::unique_ptr<WineWorld> world;

    // Builds with mingw into the sandbox; the compiler's output on failure.
    QByteArray mingw(const QStringList& arguments) {
        QByteArray output;
        const int exitCode = RunTool("x86_64-w64-mingw32-gcc", arguments,
                                     QProcessEnvironment::systemEnvironment(), &output);
        return exitCode == 0 ? QByteArray()
                             : output + "(exit " + QByteArray::number(exitCode) + ")";
    }
    QString probeIn(const QString& folder) {
        const QString probe = world->path(folder + "/probe.exe");
        QDir().mkpath(world->path(folder));
        QFile::copy(world->path("build/probe.exe"), probe);
        return probe;
    }

  private slots:
    void initTestCase() {
        QStringList missing;
        for (const QString& tool : kTools)
            if (QStandardPaths::findExecutable(tool).isEmpty())
                missing << tool;
        if (!missing.isEmpty())
            QFAIL(qPrintable("Wine cannot be tested: " + missing.join(", ") +
                             " not found on PATH. scripts/setup.sh installs Debian's wine, "
                             "wine64 and gcc-mingw-w64-x86-64-win32."));

        world = std::make_unique<WineWorld>();
        platform::DeleteSetting(platform::kAppKey, "Options", "SystemFolder");
        const QString sources = QStringLiteral(QUILLET_WINE_SOURCES);
        QVERIFY(QDir().mkpath(world->path("build/A")) && QDir().mkpath(world->path("build/B")));
        QCOMPARE(mingw({"-O2", "-o", world->path("build/probe.exe"), sources + "/probe.c"}),
                 QByteArray());
        for (const char* mark : {"A", "B"})
            QCOMPARE(mingw({"-O2", "-shared", QString("-DMARK=\"%1\"").arg(mark), "-o",
                            world->path(QString("build/%1/wsock32.dll").arg(mark)),
                            sources + "/wsock32.c", sources + "/wsock32.def"}),
                     QByteArray());

        QVERIFY(QDir().mkpath(world->path("home")));
        world->prefixMade = true;
        QByteArray output;
        QCOMPARE(RunTool("wineboot", {"-i"}, world->wineEnvironment(), &output), 0);
        QCOMPARE(RunTool("wineserver", {"-w"}, world->wineEnvironment(), &output), 0);
        QVERIFY2(QFile::exists(world->system32() + "/wsock32.dll"), output.constData());
    }

    void cleanupTestCase() { world.reset(); }

    // Two applications with the libraries A and B: each, started through Quillstart, gets its
    // own, from the prefix's System folder, under Wine's own lower-case name.
    void eachApplicationReadsItsOwnLibrary() {
        QVERIFY(world);
        const QString probeA = probeIn("apps/a");
        const QString probeB = probeIn("apps/b");
        // 64-bit Wine has no loader for the 16-bit winsock.dll; any bytes stand in for it.
        const std::string store = world->storeFolder();
        LauncherSandbox::write(store + "/Winsock.001", "winsock of A");
        LauncherSandbox::write(store + "/Winsock.002", "winsock of B");
        QVERIFY(QFile::copy(world->path("build/A/wsock32.dll"),
                            QString::fromStdString(store + "/Wsock32.001")));
        QVERIFY(QFile::copy(world->path("build/B/wsock32.dll"),
                            QString::fromStdString(store + "/Wsock32.002")));
        world->defaultConfig({{"A", probeA, "C:\\WINSOCK.DLL", "001", "C:\\A\\WSOCK32.DLL"},
                              {"B", probeB, "C:\\WINSOCK.DLL", "002", "C:\\B\\WSOCK32.DLL"}});

        world->run({probeA}, world->wineSettings());
        QCOMPARE(world->errors, QByteArray());
        QCOMPARE(world->exitCode, 0);
        QCOMPARE(ProbeResult(world->path("apps/a")), QByteArray("A"));

        world->run({probeB}, world->wineSettings());
        QCOMPARE(world->errors, QByteArray());
        QCOMPARE(world->exitCode, 0);
        QCOMPARE(ProbeResult(world->path("apps/b")), QByteArray("B"));

        QVERIFY(!QFile::exists(world->system32() + "/Wsock32.dll"));
        QCOMPARE(LauncherSandbox::read((world->system32() + "/wsock32.dll").toStdString()),
                 LauncherSandbox::read(world->file("build/B/wsock32.dll")));
    }

    // The override lives in Quillstart's start alone: the same probe started by Wine directly
    // gets Wine's built-in library, although the swapped one lies in the System folder.
    void withoutOurOverrideWineLoadsItsOwn() {
        QVERIFY(world);
        QVERIFY(QFile::exists(world->system32() + "/wsock32.dll"));
        const QString probe = probeIn("apps/outside");
        QByteArray output;
        QProcessEnvironment environment = world->wineEnvironment();
        environment.remove("WINEDLLOVERRIDES");
        QCOMPARE(RunTool("wine", {probe}, environment, &output, world->path("apps/outside")), 0);
        QCOMPARE(ProbeResult(world->path("apps/outside")), QByteArray("builtin"));
    }
};

QTEST_GUILESS_MAIN(TestWine)
#include "test_wine.moc"

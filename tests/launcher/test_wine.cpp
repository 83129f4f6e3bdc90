// The swap as Windows programs under real Wine see it, in one private prefix with 32-bit Wine:
// probes built with mingw, each started through the built Quillstart, report which wsock32.dll
// they loaded. 32-bit programs read theirs through syswow64, 64-bit ones through system32.

#include "launcher_sandbox.h"

#include <QStandardPaths>
#include <QtTest>

#include <memory>

using launcher::LauncherMessage;

namespace {

const QString kCompiler32 = "i686-w64-mingw32-gcc";
const QString kCompiler64 = "x86_64-w64-mingw32-gcc";
const QStringList kTools{"wine", "wineboot", "wineserver", kCompiler32, kCompiler64};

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

// The text a probe left in its folder, once it has ended; Quillstart does not wait for it.
QByteArray ProbeResult(const QString& program) {
    QFile result(QFileInfo(program).path() + "/result.txt");
    for (int tries = 0; tries < 600 && !result.exists(); ++tries)
        QTest::qWait(50);
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray("no result");
}

void ForgetResult(const QString& program) {
    QFile::remove(QFileInfo(program).path() + "/result.txt");
}

} // namespace

class TestWine : public QObject {
    Q_OBJECT

    // One sandbox and one Wine prefix for the whole run, as making a prefix is slow. A server is
    // always stopped before its prefix is removed, or it would hold the removed folder open.
    struct WineWorld : LauncherSandbox {
        ~WineWorld() {
            for (const QString& made : {prefix(), path("home/.wine")})
                if (QFileInfo::exists(made + "/system.reg"))
                    RunTool("wineserver", {"-k"}, wineEnvironment(made));
        }
        QString prefix() const { return path("prefix"); }
        QString system32(const QString& prefix) const {
            return prefix + "/drive_c/windows/system32";
        }
        QString syswow64(const QString& prefix) const {
            return prefix + "/drive_c/windows/syswow64";
        }
        // Headless, quiet, and kept away from the user's home and menus.
        QStringList wineSettings() const {
            return {"WINEDEBUG=-all", "HOME=" + path("home"),
                    "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d"};
        }
        QProcessEnvironment wineEnvironment(const QString& prefix) const {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
                environment.remove(name);
            for (const QString& setting : wineSettings())
                environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
            environment.insert("WINEPREFIX", prefix);
            return environment;
        }
        // A probe copied to where an application is installed.
        QString install(const QString& probe, const QString& program) const {
            QDir().mkpath(QFileInfo(program).path());
            QFile::copy(path("build/" + probe), program);
            return program;
        }
        QByteArray library(const QString& mark) const {
            return read(file("build/" + mark + "/wsock32.dll"));
        }

        // A and B are 32-bit programs installed in the prefix, C a 64-bit one outside it, and the
        // old program lies in a copy of the prefix that lacks 32-bit support.
        QString a, b, c, old;
        QByteArray wineOwn32, wineOwn64;
    };
    std::unique_ptr<WineWorld> world;

    // Builds with mingw into the sandbox; the compiler's output on failure.
    QByteArray mingw(const QString& compiler, const QStringList& arguments) {
        QByteArray output;
        const int exitCode =
            RunTool(compiler, arguments, QProcessEnvironment::systemEnvironment(), &output);
        return exitCode == 0 ? QByteArray()
                             : output + "(exit " + QByteArray::number(exitCode) + ")";
    }

    // Runs the built Quillstart with WINEPREFIX naming this prefix, or unset for a null one.
    void quillstart(const QStringList& arguments, const QString& winePrefix = {}) {
        QStringList settings = world->wineSettings();
        if (!winePrefix.isNull())
            settings << "WINEPREFIX=" + winePrefix;
        world->run(arguments, settings);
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
                             "wine64, wine32:i386, gcc-mingw-w64-x86-64-win32 and "
                             "gcc-mingw-w64-i686-win32."));

        world = std::make_unique<WineWorld>();
        platform::DeleteSetting(platform::kAppKey, "Options", "SystemFolder");
        const QString sources = QStringLiteral(QUILLET_WINE_SOURCES);
        const QList<QPair<QString, QString>> libraries{
            {"A", kCompiler32}, {"B", kCompiler32}, {"C", kCompiler64}};
        for (const auto& [mark, compiler] : libraries) {
            QVERIFY(QDir().mkpath(world->path("build/" + mark)));
            QCOMPARE(mingw(compiler, {"-O2", "-shared", QString("-DMARK=\"%1\"").arg(mark), "-o",
                                      world->path("build/" + mark + "/wsock32.dll"),
                                      sources + "/wsock32.c", sources + "/wsock32.def"}),
                     QByteArray());
        }
        QCOMPARE(mingw(kCompiler32,
                       {"-O2", "-o", world->path("build/probe32.exe"), sources + "/probe.c"}),
                 QByteArray());
        QCOMPARE(mingw(kCompiler64,
                       {"-O2", "-o", world->path("build/probe64.exe"), sources + "/probe.c"}),
                 QByteArray());

        QVERIFY(QDir().mkpath(world->path("home")));
        const QString prefix = world->prefix();
        QByteArray output;
        QCOMPARE(RunTool("wineboot", {"-i"}, world->wineEnvironment(prefix), &output), 0);
        QCOMPARE(RunTool("wineserver", {"-w"}, world->wineEnvironment(prefix), &output), 0);
        QVERIFY2(QFile::exists(world->system32(prefix) + "/wsock32.dll"), output.constData());
        if (!QFile::exists(world->syswow64(prefix) + "/kernel32.dll"))
            QFAIL("32-bit Wine is missing: the new prefix's syswow64 holds no kernel32.dll. "
                  "scripts/setup.sh adds the i386 architecture and installs wine32:i386.");
        world->wineOwn32 = LauncherSandbox::read(world->file("prefix/drive_c/windows/syswow64/"
                                                             "wsock32.dll"));
        world->wineOwn64 = LauncherSandbox::read(world->file("prefix/drive_c/windows/system32/"
                                                             "wsock32.dll"));

        // A copy of the prefix in hard links, which the swap replaces rather than writes
        // through; without syswow64's kernel32.dll it is a prefix without 32-bit support.
        const QString copy = world->path("copy");
        QCOMPARE(
            RunTool("cp", {"-al", prefix, copy}, QProcessEnvironment::systemEnvironment(), &output),
            0);
        QVERIFY(QFile::remove(world->syswow64(copy) + "/kernel32.dll"));

        world->a = world->install("probe32.exe", prefix + "/drive_c/Program Files/A/A.EXE");
        world->b = world->install("probe32.exe", prefix + "/drive_c/Program Files/B/B.EXE");
        world->c = world->install("probe64.exe", world->path("apps/c/c.exe"));
        world->old = world->install("probe32.exe", copy + "/drive_c/OLD/OLD.EXE");
        const std::string store = world->storeFolder();
        const QStringList marks{"A", "B", "C"};
        for (int n = 0; n < marks.size(); ++n) {
            const std::string storeId = "00" + std::to_string(n + 1);
            LauncherSandbox::write(store + "/Winsock." + storeId,
                                   "winsock of " + marks[n].toLatin1());
            LauncherSandbox::write(store + "/Wsock32." + storeId, world->library(marks[n]));
        }
        LauncherSandbox::write(store + "/Winsock.004", "winsock of D");
        world->defaultConfig({{"A", world->a, "C:\\A\\WINSOCK.DLL", "001", "C:\\A\\WSOCK32.DLL"},
                              {"B", world->b, "C:\\B\\WINSOCK.DLL", "002", "C:\\B\\WSOCK32.DLL"},
                              {"C", world->c, "C:\\C\\WINSOCK.DLL", "003", "C:\\C\\WSOCK32.DLL"},
                              {"Old", world->old, "C:\\D\\WINSOCK.DLL", "004", ""}});
    }

    void cleanupTestCase() { world.reset(); }

    // A and B lie in the prefix, which Quillstart finds from their files alone: each gets its
    // own library in syswow64, where 32-bit programs read it, and Wine's 16-bit winsock.dll is
    // replaced under its own lower-case name. The 64-bit programs' system32 stays Wine's.
    void thirtyTwoBitApplicationsReadTheirOwnThroughSyswow64_data() {
        QTest::addColumn<QString>("mark");
        QTest::newRow("A") << "A";
        QTest::newRow("B") << "B";
        QTest::newRow("A again") << "A";
    }
    void thirtyTwoBitApplicationsReadTheirOwnThroughSyswow64() {
        QFETCH(QString, mark);
        QVERIFY(world);
        const QString program = mark == "A" ? world->a : world->b;
        ForgetResult(program);
        quillstart({program});
        QCOMPARE(world->errors, QByteArray());
        QCOMPARE(world->exitCode, 0);
        QCOMPARE(ProbeResult(program), mark.toLatin1());

        const QString syswow64 = world->syswow64(world->prefix());
        QCOMPARE(LauncherSandbox::read((syswow64 + "/wsock32.dll").toStdString()),
                 world->library(mark));
        QCOMPARE(LauncherSandbox::read((syswow64 + "/winsock.dll").toStdString()),
                 "winsock of " + mark.toLatin1());
        QVERIFY(!QFile::exists(syswow64 + "/Winsock.dll"));
        QVERIFY(!QFile::exists(syswow64 + "/Wsock32.dll"));
        QCOMPARE(LauncherSandbox::read(world->file("prefix/drive_c/windows/system32/wsock32.dll")),
                 world->wineOwn64);
    }

    // C lies outside any prefix and runs in $WINEPREFIX's: its library goes to system32, and
    // the 32-bit programs' syswow64 keeps what it held.
    void sixtyFourBitApplicationReadsItsOwnThroughSystem32() {
        QVERIFY(world);
        const QString syswow64 = world->syswow64(world->prefix()) + "/wsock32.dll";
        const QByteArray before32 = LauncherSandbox::read(syswow64.toStdString());
        ForgetResult(world->c);
        quillstart({world->c}, world->prefix());
        QCOMPARE(world->errors, QByteArray());
        QCOMPARE(world->exitCode, 0);
        QCOMPARE(ProbeResult(world->c), QByteArray("C"));
        QCOMPARE(LauncherSandbox::read(world->file("prefix/drive_c/windows/system32/wsock32.dll")),
                 world->library("C"));
        QCOMPARE(LauncherSandbox::read(syswow64.toStdString()), before32);
    }

    // The old program's own prefix cannot run 32-bit programs, though $WINEPREFIX could: it is
    // refused with the message, which also says that Wine was not started, and its library went
    // to its own prefix's system32.
    void thirtyTwoBitProgramWithout32BitSupportIsRefused() {
        QVERIFY(world);
        ForgetResult(world->old);
        quillstart({world->old}, world->prefix());
        QCOMPARE(world->errors, LauncherSandbox::Shown({LauncherMessage::CommandDoesntExsist}));
        QCOMPARE(world->exitCode, 1);
        // Its system32 holds no 16-bit winsock.dll, so the swap adds one under the usual name.
        QCOMPARE(LauncherSandbox::read(world->file("copy/drive_c/windows/system32/Winsock.dll")),
                 QByteArray("winsock of D"));
    }

    // The override lives in Quillstart's start alone: the same probes started by Wine directly
    // get Wine's built-in library, although their own lies in the folder they read.
    void withoutOurOverrideWineLoadsItsOwn_data() {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("systemFolder");
        QTest::newRow("32-bit") << "A"
                                << "syswow64";
        QTest::newRow("64-bit") << "C"
                                << "system32";
    }
    void withoutOurOverrideWineLoadsItsOwn() {
        QFETCH(QString, mark);
        QFETCH(QString, systemFolder);
        QVERIFY(world);
        const QString program = mark == "A" ? world->a : world->c;
        quillstart({"/N", program}, world->prefix());
        QCOMPARE(world->exitCode, 0);
        QCOMPARE(LauncherSandbox::read(
                     world->file("prefix/drive_c/windows/" + systemFolder + "/wsock32.dll")),
                 world->library(mark));

        ForgetResult(program);
        QProcessEnvironment environment = world->wineEnvironment(world->prefix());
        environment.remove("WINEDLLOVERRIDES");
        QByteArray output;
        QCOMPARE(RunTool("wine", {program}, environment, &output, QFileInfo(program).path()), 0);
        QCOMPARE(ProbeResult(program), QByteArray("builtin"));
    }
};

QTEST_GUILESS_MAIN(TestWine)
#include "test_wine.moc"

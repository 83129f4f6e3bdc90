// The swap as Windows programs under real Wine see it, in one private prefix with 32-bit Wine,
// the account's own ~/.wine, which the first swap makes: probes built with mingw and nasm, each
// started through the built Quillstart, report which winsock they loaded. 16- and 32-bit
// programs read theirs through syswow64, 64-bit ones through system32. Wine itself, asked by a
// small program of ours, also tells where each of a table of Windows paths leads, to compare with
// our own reading of them.

#include "editor/frmAddLink.h"
#include "launcher_sandbox.h"
#include "platform/upper_case.h"
#include "platform/wine/windows_path.h"

#include <QStandardPaths>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <set>

using launcher::LauncherMessage;

namespace {

const QString kCompiler32 = "i686-w64-mingw32-gcc";
const QString kCompiler64 = "x86_64-w64-mingw32-gcc";
// Résumé's record as the Windows 95 program wrote it, in Windows-1252.
const QByteArray kResumeRecord = "\"R\xe9sum\xe9\",\"C:\\Programme\\R\xe9sum\xe9\\RESUME.EXE\","
                                 "\"C:\\R\\WINSOCK.DLL\",\"009\",\"C:\\R\\WSOCK32.DLL\"\r\n";
const QStringList kTools{"wine", "wineboot", "wineserver", kCompiler32, kCompiler64, "nasm", "gio"};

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

// The text with its letters upper- and lower-cased by turns.
QString Alternating(const QString& text) {
    QString mixed;
    bool upper = true;
    for (const char32_t letter : text.toUcs4()) {
        const QString one = QString::fromUcs4(&letter, 1);
        mixed += upper ? one.toUpper() : one.toLower();
        upper = upper != one.front().isLetter();
    }
    return mixed;
}

// A built tool's output, empty when it succeeded.
QByteArray Built(const QString& tool, const QStringList& arguments) {
    QByteArray output;
    const int exitCode =
        RunTool(tool, arguments, QProcessEnvironment::systemEnvironment(), &output);
    return exitCode == 0 ? QByteArray() : output + "(exit " + QByteArray::number(exitCode) + ")";
}

} // namespace

class TestWine : public QObject {
    Q_OBJECT

    // One sandbox and one Wine prefix for the whole run, as making a prefix is slow. A server is
    // always stopped before its prefix is removed, or it would hold the removed folder open.
    struct WineWorld : LauncherSandbox {
        ~WineWorld() {
            for (const QString& made : {prefix(), path("copy"), path("second"), path("win32")})
                if (QFileInfo::exists(made + "/system.reg"))
                    RunTool("wineserver", {"-k"}, wineEnvironment(made));
        }
        QString prefix() const { return path("home/.wine"); }
        QString windows(const QString& prefix) const { return prefix + "/drive_c/windows/"; }
        QString system32(const QString& prefix) const { return windows(prefix) + "system32"; }
        QString syswow64(const QString& prefix) const { return windows(prefix) + "syswow64"; }
        // Headless, quiet, and kept away from the user's home and menus; in a UTF-8 locale, in
        // which alone Wine reads the prefix's UTF-8 names.
        QStringList wineSettings() const {
            return {"WINEDEBUG=-all", "HOME=" + path("home"),
                    "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d", "LC_ALL=C.UTF-8"};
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
            return read(file("build/" + mark + ".dll"));
        }
        // Puts a library where a swap will write, so that the swap's own is told from it.
        static void plant(const QString& target, const QByteArray& bytes) {
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
            write(target.toStdString(), bytes);
        }
        // What the System folders' winsock files of a prefix hold, as one text to compare.
        QByteArray systemFolders(const QString& prefix) const {
            QByteArray all;
            for (const QString& folder : {system32(prefix), syswow64(prefix)})
                for (const QString& name : QDir(folder).entryList({"winsock.dll", "wsock32.dll"}))
                    all += name.toLatin1() + ":" + read((folder + "/" + name).toStdString());
            return all;
        }

        // A and B are 32-bit programs installed in the prefix, and A2 another copy of A, registered
        // with A's libraries, so that its start reports on its own; C a 64-bit one outside it; One
        // and Two are 16-bit programs, Web is a 32-bit one registered with its Windows path, G a
        // batch file that starts a 64-bit program, and the old program lies in a copy of the
        // prefix that lacks 32-bit support. Résumé and Müller are 32-bit programs installed under
        // UTF-8 names and registered with Windows paths, Résumé's in Windows-1252 and Müller's
        // in other case. The medium's program is a 32-bit one whose stored copies came on an 8.3
        // medium, their names in capitals. News, a 64-bit program registered with its Windows
        // path, lies in a second whole prefix.
        QString a, a2, b, c, one, two, web, g, old, resume, muller, medium, news;
        // Caps asks for WSOCK32.DLL in capitals; App64 is a 64-bit program in a 32-bit prefix
        // (WINEARCH=win32).
        QString caps, app64;
        bool furnished = false;
    };
    std::unique_ptr<WineWorld> world;

    // Runs the built Quillstart with WINEPREFIX naming this prefix, or unset for a null one.
    void quillstart(const QStringList& arguments, const QString& winePrefix = {}) {
        QStringList settings = world->wineSettings();
        if (!winePrefix.isNull())
            settings << "WINEPREFIX=" + winePrefix;
        world->run(arguments, settings);
    }
    // The same with a command in bytes, which need not be UTF-8: the shell hands them on as read.
    void quillstart(const QByteArray& command, const QString& winePrefix) {
        const QString file = world->path("command");
        LauncherSandbox::write(file.toStdString(), command);
        world->run({"-c", "exec \"$0\" \"$(cat \"$1\")\"", world->quillstart(), file},
                   world->wineSettings() << "WINEPREFIX=" + winePrefix, "/bin/sh");
    }

    // The probes and their libraries: mingw builds the 32- and 64-bit ones and the program that
    // asks Wine for paths, nasm the 16-bit program and its two WINSOCK.DLLs.
    void build() {
        const QString sources = QStringLiteral(QUILLET_WINE_SOURCES);
        QVERIFY(QDir().mkpath(world->path("build")));
        const QList<QPair<QString, QString>> libraries{
            {"A", kCompiler32}, {"B", kCompiler32}, {"W", kCompiler32}, {"R", kCompiler32},
            {"M", kCompiler32}, {"C", kCompiler64}, {"G", kCompiler64}, {"N", kCompiler64}};
        for (const auto& [mark, compiler] : libraries)
            QCOMPARE(Built(compiler, {"-O2", "-shared", QString("-DMARK=\"%1\"").arg(mark), "-o",
                                      world->path("build/" + mark + ".dll"), sources + "/wsock32.c",
                                      sources + "/wsock32.def"}),
                     QByteArray());
        for (const auto& [probe, compiler] :
             {QPair<QString, QString>{"probe32.exe", kCompiler32}, {"probe64.exe", kCompiler64}})
            QCOMPARE(
                Built(compiler, {"-O2", "-o", world->path("build/" + probe), sources + "/probe.c"}),
                QByteArray());
        QCOMPARE(Built(kCompiler32, {"-O2", "-DLIBRARY_NAME=\"WSOCK32.DLL\"", "-o",
                                     world->path("build/probecaps.exe"), sources + "/probe.c"}),
                 QByteArray());
        QCOMPARE(Built(kCompiler64, {"-O2", "-o", world->path("build/unix_names.exe"),
                                     sources + "/unix_names.c"}),
                 QByteArray());
        QCOMPARE(Built("nasm", {"-f", "bin", "-i", sources + "/", "-o",
                                world->path("build/probe16.exe"), sources + "/probe16.asm"}),
                 QByteArray());
        for (const QString mark : {"A16", "B16"})
            QCOMPARE(
                Built("nasm", {"-f", "bin", "-i", sources + "/", "-DMARK='" + mark + "'", "-o",
                               world->path("build/" + mark + ".dll"), sources + "/winsock16.asm"}),
                QByteArray());
    }

    // Fills the prefix that the first swap made: the programs, and a copy of the prefix in hard
    // links, which the swap would replace rather than write through; without syswow64's
    // kernel32.dll it is a prefix without 32-bit support.
    void furnish() {
        const QString prefix = world->prefix();
        QByteArray output;
        QCOMPARE(RunTool("wineserver", {"-w"}, world->wineEnvironment(prefix), &output), 0);
        QVERIFY(QFile::exists(prefix + "/system.reg"));
        if (!QFile::exists(world->syswow64(prefix) + "/kernel32.dll"))
            QFAIL("32-bit Wine is missing: the new prefix's syswow64 holds no kernel32.dll. "
                  "scripts/setup.sh adds the i386 architecture and installs wine32:i386.");
        const QString copy = world->path("copy");
        QCOMPARE(
            RunTool("cp", {"-al", prefix, copy}, QProcessEnvironment::systemEnvironment(), &output),
            0);
        QVERIFY(QFile::remove(world->syswow64(copy) + "/kernel32.dll"));
        // The second prefix is whole; its registry, which Wine writes, is its own.
        const QString second = world->path("second");
        QCOMPARE(RunTool("cp", {"-al", prefix, second}, QProcessEnvironment::systemEnvironment(),
                         &output),
                 0);
        for (const QString registry : {"system.reg", "user.reg", "userdef.reg"})
            QCOMPARE(RunTool("cp", {"--remove-destination", prefix + "/" + registry, second},
                             QProcessEnvironment::systemEnvironment(), &output),
                     0);

        world->install("probe32.exe", world->a);
        world->install("probe32.exe", world->a2);
        world->install("probe32.exe", world->b);
        world->install("probe16.exe", world->one);
        world->install("probe16.exe", world->two);
        world->install("probe32.exe", world->web);
        world->install("probe64.exe", QFileInfo(world->g).path() + "/G64.EXE");
        LauncherSandbox::write(world->g.toStdString(), "@G64.EXE\r\n");
        world->install("probe32.exe", world->old);
        world->install("probe64.exe", world->news);
        world->install("probe32.exe", world->resume);
        world->install("probe32.exe", world->muller);
        world->install("probe32.exe", world->medium);
        world->install("probecaps.exe", world->caps);
        // A 32-bit prefix, as WINEARCH=win32 makes it: a system32 and no syswow64.
        QProcessEnvironment win32 = world->wineEnvironment(world->path("win32"));
        win32.insert("WINEARCH", "win32");
        QCOMPARE(RunTool("wineboot", {"-i"}, win32, &output), 0);
        QCOMPARE(RunTool("wineserver", {"-w"}, win32, &output), 0);
        QVERIFY(QFile::exists(world->system32(world->path("win32")) + "/kernel32.dll"));
        QVERIFY(!QFile::exists(world->syswow64(world->path("win32"))));
        world->install("probe64.exe", world->app64);
        world->furnished = true;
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
                             "wine64, wine32:i386, gcc-mingw-w64-x86-64-win32, "
                             "gcc-mingw-w64-i686-win32, nasm and libglib2.0-bin."));

        world = std::make_unique<WineWorld>();
        QCOMPARE(platform::DeleteSetting(platform::kAppKey, "Options", "SystemFolder"), 0);
        build();
        QVERIFY(QDir().mkpath(world->path("home")));

        const QString prefix = world->prefix();
        world->a = prefix + "/drive_c/Program Files/A/A.EXE";
        world->a2 = prefix + "/drive_c/Program Files/A2/A.EXE";
        world->b = prefix + "/drive_c/Program Files/B/B.EXE";
        world->c = world->install("probe64.exe", world->path("apps/c/c.exe"));
        world->one = prefix + "/drive_c/WIN16/ONE/ONE.EXE";
        world->two = prefix + "/drive_c/WIN16/TWO/TWO.EXE";
        world->web = prefix + "/drive_c/Apps/Web/web.exe";
        world->g = prefix + "/drive_c/Tools/G/G.CMD";
        world->old = world->path("copy/drive_c/OLD/OLD.EXE");
        world->news = world->path("second/drive_c/News/News.exe");
        world->resume = prefix + "/drive_c/Programme/Résumé/RESUME.EXE";
        world->muller = prefix + "/drive_c/Müller/APP.EXE";
        world->medium = prefix + "/drive_c/MEDIUM/MEDIUM.EXE";
        world->caps = prefix + "/drive_c/Program Files/Caps/CAPS.EXE";
        world->app64 = world->path("win32/drive_c/App64/APP64.EXE");
        const std::string store = world->storeFolder();
        const auto stored = [&](const std::string& storeId, const QByteArray& winsock,
                                const QByteArray& wsock32) {
            LauncherSandbox::write(store + "/Winsock." + storeId, winsock);
            if (!wsock32.isNull())
                LauncherSandbox::write(store + "/Wsock32." + storeId, wsock32);
        };
        stored("001", "winsock of A", world->library("A"));
        stored("002", "winsock of B", world->library("B"));
        stored("003", "winsock of C", world->library("C"));
        stored("004", "winsock of the old program", world->library("A"));
        stored("005", world->library("A16"), {});
        stored("006", world->library("B16"), {});
        stored("007", "winsock of Web", world->library("W"));
        stored("008", "winsock of G", world->library("G"));
        stored("009", "winsock of R\xe9sum\xe9", world->library("R"));
        stored("010", "winsock of M\xfcller", world->library("M"));
        LauncherSandbox::write(store + "/WINSOCK.011", "winsock of the medium");
        LauncherSandbox::write(store + "/WSOCK32.011", world->library("B"));
        stored("012", "winsock of News", world->library("N"));
        // Web's entry is as the Windows 95 program wrote it, with its Windows paths.
        world->defaultConfig(
            {{"A", world->a, "C:\\A\\WINSOCK.DLL", "001", "C:\\A\\WSOCK32.DLL"},
             {"B", world->b, "C:\\B\\WINSOCK.DLL", "002", "C:\\B\\WSOCK32.DLL"},
             {"A2", world->a2, "C:\\A\\WINSOCK.DLL", "001", "C:\\A\\WSOCK32.DLL"},
             {"C", world->c, "C:\\C\\WINSOCK.DLL", "003", "C:\\C\\WSOCK32.DLL"},
             {"Old", world->old, "C:\\D\\WINSOCK.DLL", "004", "C:\\D\\WSOCK32.DLL"},
             {"One", world->one, "C:\\ONE\\WINSOCK.DLL", "005", ""},
             {"Two", world->two, "C:\\TWO\\WINSOCK.DLL", "006", ""},
             {"Web", "C:\\APPS\\WEB\\WEB.EXE", "C:\\WINSOCK\\WEB\\WINSOCK.DLL", "007",
              "C:\\WINSOCK\\WEB\\WSOCK32.DLL"},
             {"G", world->g, "C:\\G\\WINSOCK.DLL", "008", "C:\\G\\WSOCK32.DLL"},
             {"Müller", "C:\\MÜLLER\\APP.EXE", "C:\\M\\WINSOCK.DLL", "010", "C:\\M\\WSOCK32.DLL"},
             {"Medium", world->medium, "A:\\WINSOCK.DLL", "011", "A:\\WSOCK32.DLL"},
             {"News", "C:\\NEWS\\NEWS.EXE", "C:\\N\\WINSOCK.DLL", "012", "C:\\N\\WSOCK32.DLL"},
             {"Caps", world->caps, "C:\\A\\WINSOCK.DLL", "001", "C:\\A\\WSOCK32.DLL"},
             {"App64", world->app64, "C:\\C\\WINSOCK.DLL", "003", "C:\\C\\WSOCK32.DLL"}});
        // Résumé's entry is in Windows-1252, as the Windows 95 program wrote it.
        const std::string config = world->file("default.dat");
        LauncherSandbox::write(config, LauncherSandbox::read(config) + kResumeRecord);
    }

    void cleanupTestCase() { world.reset(); }

    // A fresh account has no prefix: as on Wine's own first run, wineboot makes ~/.wine, and
    // then the swap and the start go on. C lies outside any prefix, so it runs in that one and
    // reads its library through its system32.
    void aFreshAccountGetsItsPrefixMadeByTheFirstSwap() {
        QVERIFY(world);
        QVERIFY(!QFileInfo::exists(world->prefix()));
        ForgetResult(world->c);
        quillstart({world->c});
        QCOMPARE(world->errors, QByteArray());
        QCOMPARE(world->exitCode, 0);
        QCOMPARE(ProbeResult(world->c), QByteArray("C"));
        QCOMPARE(LauncherSandbox::read(
                     (world->system32(world->prefix()) + "/wsock32.dll").toStdString()),
                 world->library("C"));
        furnish();
    }

    // A and B lie in the prefix, which Quillstart finds from their files alone: each gets its
    // own library in syswow64, where 32-bit programs read it, and Wine's 16-bit winsock.dll is
    // replaced under its own lower-case name. The 64-bit programs' system32 keeps what it held.
    void thirtyTwoBitApplicationsReadTheirOwnThroughSyswow64_data() {
        QTest::addColumn<QString>("mark");
        QTest::newRow("A") << "A";
        QTest::newRow("B") << "B";
        QTest::newRow("A again") << "A";
    }
    void thirtyTwoBitApplicationsReadTheirOwnThroughSyswow64() {
        QFETCH(QString, mark);
        QVERIFY(world && world->furnished);
        const QString program = mark == "A" ? world->a : world->b;
        const QString system32 = world->system32(world->prefix()) + "/wsock32.dll";
        const QByteArray before64 = LauncherSandbox::read(system32.toStdString());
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
        QCOMPARE(LauncherSandbox::read(system32.toStdString()), before64);
    }

    // A store brought over on an 8.3 medium names its copies in capitals (WINSOCK.011,
    // WSOCK32.011): the swap finds them as the old platform did, whatever their case, and the
    // program loads the stored library, not the one the folder held before.
    void storedCopiesInCapitalsAreTheOnesLoaded() {
        QVERIFY(world && world->furnished);
        const QString syswow64 = world->syswow64(world->prefix());
        WineWorld::plant(syswow64 + "/wsock32.dll", world->library("A"));
        ForgetResult(world->medium);
        quillstart({world->medium});
        QCOMPARE(world->errors, QByteArray());
        QCOMPARE(world->exitCode, 0);
        QCOMPARE(ProbeResult(world->medium), QByteArray("B"));
        QCOMPARE(LauncherSandbox::read((syswow64 + "/winsock.dll").toStdString()),
                 QByteArray("winsock of the medium"));
    }

    // Starts close together, as two icons clicked at once or the programs started at login:
    // each start's pair stays its program's until that program has opened it, so every program
    // reports its own library, whether the next start comes at once or together with it, and
    // whether Wine's server is already running (warm) or is started by the first program (cold).
    void startsCloseTogetherEachGetTheirOwn_data() {
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<bool>("cold");
        for (int round = 1; round <= 3; ++round)
            for (const bool cold : {false, true}) {
                const char* server = cold ? "cold" : "warm";
                QTest::addRow("A, B, A back to back, %s, %d", server, round) << false << cold;
                QTest::addRow("A and B at once, %s, %d", server, round) << true << cold;
            }
    }
    void startsCloseTogetherEachGetTheirOwn() {
        QFETCH(bool, atOnce);
        QFETCH(bool, cold);
        QVERIFY(world && world->furnished);
        const QList<QPair<QString, QByteArray>> starts =
            atOnce ? QList<QPair<QString, QByteArray>>{{world->a, "A"}, {world->b, "B"}}
                   : QList<QPair<QString, QByteArray>>{
                         {world->a, "A"}, {world->b, "B"}, {world->a2, "A"}};
        for (const auto& start : starts)
            ForgetResult(start.first);
        const QProcessEnvironment environment = world->wineEnvironment(world->prefix());
        if (cold) {
            RunTool("wineserver", {"-k"}, environment);
            RunTool("wineserver", {"-w"}, environment);
        }
        if (atOnce) {
            QProcess first, second;
            world->start(first, {world->a}, world->wineSettings());
            world->start(second, {world->b}, world->wineSettings());
            for (QProcess* process : {&first, &second}) {
                world->finished(*process);
                QCOMPARE(world->errors, QByteArray());
                QCOMPARE(world->exitCode, 0);
            }
        } else {
            for (const auto& start : starts) {
                quillstart({start.first});
                QCOMPARE(world->errors, QByteArray());
                QCOMPARE(world->exitCode, 0);
            }
        }
        for (const auto& start : starts)
            QCOMPARE(ProbeResult(start.first), start.second);
    }

    // C runs in $WINEPREFIX's prefix: its library goes to system32, and the 32-bit programs'
    // syswow64 keeps what it held.
    void sixtyFourBitApplicationReadsItsOwnThroughSystem32() {
        QVERIFY(world && world->furnished);
        const QString syswow64 = world->syswow64(world->prefix()) + "/wsock32.dll";
        const QByteArray before32 = LauncherSandbox::read(syswow64.toStdString());
        WineWorld::plant(world->system32(world->prefix()) + "/wsock32.dll", world->library("G"));
        ForgetResult(world->c);
        quillstart({world->c}, world->prefix());
        QCOMPARE(world->errors, QByteArray());
        QCOMPARE(world->exitCode, 0);
        QCOMPARE(ProbeResult(world->c), QByteArray("C"));
        QCOMPARE(LauncherSandbox::read(
                     (world->system32(world->prefix()) + "/wsock32.dll").toStdString()),
                 world->library("C"));
        QCOMPARE(LauncherSandbox::read(syswow64.toStdString()), before32);
    }

    // 16-bit programs load WINSOCK.DLL through Wine's 16-bit loader, which needs an override of
    // its own: each gets its own library from syswow64, and neither reports Wine's own.
    void sixteenBitApplicationsReadTheirOwnWinsock_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("One") << "One" << QByteArray("A16");
        QTest::newRow("Two") << "Two" << QByteArray("B16");
        QTest::newRow("One again") << "One" << QByteArray("A16");
    }
    void sixteenBitApplicationsReadTheirOwnWinsock() {
        QFETCH(QString, name);
        QFETCH(QByteArray, mark);
        QVERIFY(world && world->furnished);
        const QString program = name == "One" ? world->one : world->two;
        ForgetResult(program);
        quillstart({program});
        QCOMPARE(world->errors, QByteArray());
        QCOMPARE(world->exitCode, 0);
        QCOMPARE(ProbeResult(program), mark);
        QCOMPARE(LauncherSandbox::read(
                     (world->syswow64(world->prefix()) + "/winsock.dll").toStdString()),
                 world->library(mark));
    }

    // Web's entry has the Windows path "C:\APPS\WEB\WEB.EXE", which Wine resolves through the
    // prefix's dosdevices without regard to case. Quillstart finds it written either way, swaps
    // its pair into the folder that program sees and starts it, as does Wine's own form of a
    // menu entry with `wine` replaced by `Quillstart`, started by the desktop's launcher.
    void windowsPathReachesTheProgram_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("desktopEntry");
        QTest::newRow("as registered") << "C:\\APPS\\WEB\\WEB.EXE" << false;
        QTest::newRow("slashes, other case") << "c:/apps/web/web.exe" << false;
        QTest::newRow("Wine's menu entry through gio launch") << "C:\\APPS\\WEB\\WEB.EXE" << true;
    }
    void windowsPathReachesTheProgram() {
        QFETCH(QString, command);
        QFETCH(bool, desktopEntry);
        QVERIFY(world && world->furnished);
        const QString syswow64 = world->syswow64(world->prefix()) + "/wsock32.dll";
        WineWorld::plant(syswow64, world->library("A"));
        ForgetResult(world->web);
        if (desktopEntry) {
            // As Wine writes it: the string's backslashes escaped, then those of the command.
            QString exec = command;
            exec.replace("\\", "\\\\\\\\");
            const QString entry = world->path("Web.desktop");
            LauncherSandbox::write(entry.toStdString(),
                                   ("[Desktop Entry]\nType=Application\nName=Web\nExec=env "
                                    "WINEPREFIX=\"" +
                                    world->prefix() + "\" Quillstart " + exec + "\n")
                                       .toUtf8());
            QProcessEnvironment environment = world->wineEnvironment(world->prefix());
            environment.remove("WINEPREFIX");
            environment.insert("XDG_CONFIG_HOME", world->path("config"));
            environment.insert("PATH", world->path("program") + ":/usr/bin:/bin");
            QByteArray output;
            QCOMPARE(RunTool("gio", {"launch", entry}, environment, &output), 0);
            QCOMPARE(output, QByteArray());
        } else {
            quillstart({command}, world->prefix());
            QCOMPARE(world->errors, QByteArray());
            QCOMPARE(world->exitCode, 0);
        }
        QCOMPARE(ProbeResult(world->web), QByteArray("W"));
        QCOMPARE(LauncherSandbox::read(syswow64.toStdString()), world->library("W"));
    }

    // The old platform's names under Wine: Résumé's entry and command are in Windows-1252, and
    // Wine installed it under its UTF-8 name; Müller's command differs from its folder's name
    // in the case of a letter beyond ASCII. Each finds its entry, swaps its own pair into the
    // folder its program sees, and starts it, which loads that library.
    void nonAsciiWindowsPathReachesTheProgram_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("mark");
        QTest::newRow("Windows-1252 entry, Windows-1252 command")
            << QByteArray("C:\\Programme\\R\xe9sum\xe9\\RESUME.EXE") << "R";
        QTest::newRow("Windows-1252 entry, UTF-8 command")
            << QString("C:\\Programme\\Résumé\\RESUME.EXE").toUtf8() << "R";
        QTest::newRow("case beyond ASCII") << QString("C:\\MÜLLER\\APP.EXE").toUtf8() << "M";
    }
    void nonAsciiWindowsPathReachesTheProgram() {
        QFETCH(QByteArray, command);
        QFETCH(QString, mark);
        QVERIFY(world && world->furnished);
        const QString program = mark == "R" ? world->resume : world->muller;
        const QString syswow64 = world->syswow64(world->prefix()) + "/wsock32.dll";
        WineWorld::plant(syswow64, world->library("A"));
        ForgetResult(program);
        quillstart(command, world->prefix());
        QCOMPARE(world->errors, QByteArray());
        QCOMPARE(world->exitCode, 0);
        QCOMPARE(ProbeResult(program), mark.toLatin1());
        QCOMPARE(LauncherSandbox::read(syswow64.toStdString()), world->library(mark));
    }

    // A table of Windows paths in a folder of the prefix with mixed case, blanks, UTF-8 names,
    // dots and links, each written in many ways (case, separators, trailing dots and blanks,
    // "." and "..", the Win32 forms, Windows-1252 or UTF-8), is resolved by NativePath and by Wine
    // itself (wine_get_unix_file_name, asked by unix_names.exe in one run). They agree on every
    // row but those of the kinds of name that we leave as they are: letters that Wine's case
    // table does not fold (it leaves out a letter whose upper case does not lower back to it,
    // and all beyond U+FFFF), DOS device names, and the characters Windows refuses in a name.
    void windowsPathsResolveAsWineResolvesThem() {
        QVERIFY(world && world->furnished);
        const QString diff = world->prefix() + "/drive_c/Diff/";
        for (const char* file :
             {"Mixed Case/File.Txt", "Mixed Case/UPPER.EXE", "Mixed Case/lower.dll",
              "Mixed Case/Sub Folder/Deep.Bin", "With Blank /x.txt", " Lead/y.txt",
              "Büro/Résumé.doc", "Büro/ZÜRICH MAIL/Mail.exe", "Ελλάδα/Αρχείο.txt", "Šœ€/Ÿ.txt",
              "dots./x", "Trail", "Trail.", "a.b.c/v1.2.txt", "µ-Files/m.txt", "𐐨/d.txt"}) {
            const QString target = diff + QString::fromUtf8(file);
            QVERIFY(QDir().mkpath(QFileInfo(target).path()));
            LauncherSandbox::write(target.toStdString(), "file");
        }
        QVERIFY(QFile::link("Mixed Case", diff + "ToMixed"));
        QVERIFY(QFile::link("Mixed Case/UPPER.EXE", diff + "ToFile.exe"));
        QVERIFY(QFile::link("Nowhere/none", diff + "Dangling"));

        // Each target's parts under Diff, with the kind of name it stands for, if one we leave.
        const QList<QPair<QStringList, QString>> targets{
            {{"Mixed Case", "File.Txt"}, {}},
            {{"Mixed Case", "UPPER.EXE"}, {}},
            {{"Mixed Case", "lower.dll"}, {}},
            {{"Mixed Case", "Sub Folder", "Deep.Bin"}, {}},
            {{"Mixed Case", "Sub Folder"}, {}},
            {{"With Blank ", "x.txt"}, {}},
            {{" Lead", "y.txt"}, {}},
            {{"Büro", "Résumé.doc"}, {}},
            {{"Büro", "ZÜRICH MAIL", "Mail.exe"}, {}},
            {{"Ελλάδα", "Αρχείο.txt"}, {}},
            {{"Šœ€", "Ÿ.txt"}, {}},
            {{"dots.", "x"}, {}},
            {{"Trail"}, {}},
            {{"a.b.c", "v1.2.txt"}, {}},
            {{"ToMixed", "UPPER.EXE"}, {}},
            {{"ToFile.exe"}, {}},
            {{"Dangling"}, {}},
            {{"Mixed Case", "Missing.exe"}, {}},
            {{"Nowhere", "x.exe"}, {}},
            {{"ToFile.exe", "x"}, {}},
            {{"Dangling", "x"}, {}},
            {{"µ-Files", "m.txt"}, "a letter Wine does not fold"},
            {{"𐐨", "d.txt"}, "a letter Wine does not fold"},
            {{"Mixed Case", "NUL"}, "a DOS device name"},
            {{"COM1.txt"}, "a DOS device name"},
            {{"Mixed Case", "a*b"}, "a character Windows refuses"},
            {{"what?.txt"}, "a character Windows refuses"},
            {{"Mixed Case", "x<y|z"}, "a character Windows refuses"},
        };
        // The ways of writing a path's parts, as Windows programs and users write them.
        const QList<std::function<QString(const QStringList&)>> writings{
            [](const QStringList& p) { return "C:\\" + p.join('\\'); },
            [](const QStringList& p) { return "c:/" + p.join('/'); },
            [](const QStringList& p) { return "C:\\\\" + p.join("/\\"); },
            [](const QStringList& p) { return "C:\\" + p.join('\\') + "."; },
            [](const QStringList& p) { return "C:\\" + p.join('\\') + " . ."; },
            [](const QStringList& p) { return "C:\\" + p.join(".\\") + "\\"; },
            [](const QStringList& p) { return "C:\\" + p.join("..\\"); },
            [](const QStringList& p) { return "C:\\" + p.join(" \\"); },
            [](const QStringList& p) { return "C:\\.\\" + p.join("\\x\\..\\"); },
            [](const QStringList& p) { return "C:\\" + p.join('\\') + "\\"; },
            [](const QStringList& p) { return "C:\\" + p.first() + "\\...\\" + p.join('\\'); },
            [](const QStringList& p) { return "\\\\?\\C:\\" + p.join('\\'); },
            [](const QStringList& p) { return "\\\\?\\C:\\" + p.join('\\') + "."; },
            [](const QStringList& p) { return "\\\\.\\C:/" + p.join('/') + ". "; },
        };
        // Windows-1252's bytes for the letters it has, from our own reading of it; Wine reads
        // the bytes with its own table.
        std::map<char32_t, char> windows1252;
        for (int byte = 0; byte < 256; ++byte)
            windows1252[QString::fromStdString(
                            platform::Utf8OfWindows1252(std::string(1, static_cast<char>(byte))))
                            .toUcs4()
                            .first()] = static_cast<char>(byte);
        const auto inWindows1252 = [&windows1252](const QString& text) {
            QByteArray bytes;
            for (const char32_t letter : text.toUcs4()) {
                const auto found = windows1252.find(letter);
                if (found == windows1252.end())
                    return QByteArray();
                bytes += found->second;
            }
            return bytes;
        };

        struct Row {
            int codePage;
            QByteArray path;
            QString noted;
        };
        QList<Row> rows;
        std::set<std::pair<int, QByteArray>> seen;
        for (const auto& [parts, noted] : targets)
            for (const QString& cased : {parts.join('\n'), parts.join('\n').toUpper(),
                                         parts.join('\n').toLower(), Alternating(parts.join('\n'))})
                for (const auto& writing : writings) {
                    const QString path = writing(("Diff\n" + cased).split('\n'));
                    for (const auto& [codePage, bytes] :
                         {std::pair{65001, path.toUtf8()}, std::pair{1252, inWindows1252(path)}})
                        if (!bytes.isEmpty() && seen.insert({codePage, bytes}).second)
                            rows.append({codePage, bytes, noted});
                }

        const QString folder = world->path("differential");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(world->path("build/unix_names.exe"), folder + "/unix_names.exe"));
        QByteArray table;
        for (const Row& row : rows)
            table += QByteArray::number(row.codePage) + '\t' + row.path + '\n';
        LauncherSandbox::write((folder + "/paths.txt").toStdString(), table);
        QByteArray output;
        QCOMPARE(RunTool("wine", {"unix_names.exe"}, world->wineEnvironment(world->prefix()),
                         &output, folder),
                 0);
        const QList<QByteArray> names =
            LauncherSandbox::read((folder + "/names.txt").toStdString()).split('\n');
        QCOMPARE(names.size(), rows.size() + 1);

        // Wine names a drive's files through its dosdevices link, which NativePath follows.
        const QByteArray drive =
            QFileInfo(world->prefix() + "/drive_c").canonicalFilePath().toUtf8();
        const ScopedVariable winePrefix("WINEPREFIX", world->prefix().toUtf8());
        QStringList disagreements;
        std::map<QString, std::pair<int, int>> notedRows; // kind: rows, of them disagreeing
        for (qsizetype k = 0; k < rows.size(); ++k) {
            QByteArray wine = names[k].startsWith('+') ? names[k].mid(1) : QByteArray();
            const qsizetype link = wine.indexOf("/dosdevices/c:");
            if (link >= 0)
                wine = drive + wine.mid(link + qsizetype(strlen("/dosdevices/c:")));
            const QByteArray ours =
                QByteArray::fromStdString(platform::NativePath(rows[k].path.toStdString()));
            const bool agree = ours == wine;
            if (!rows[k].noted.isEmpty()) {
                auto& [count, disagreeing] = notedRows[rows[k].noted];
                ++count;
                disagreeing += agree ? 0 : 1;
            } else if (!agree) {
                disagreements << QString("%1 (%2): Wine %3, ours %4")
                                     .arg(QString::fromLatin1(
                                         rows[k].path.toPercentEncoding(" \\/:.?")))
                                     .arg(rows[k].codePage)
                                     .arg(QString::fromUtf8(wine), QString::fromUtf8(ours));
            }
        }
        qInfo("%lld rows, %lld of them of the kinds we leave", static_cast<long long>(rows.size()),
              static_cast<long long>(std::accumulate(
                  notedRows.begin(), notedRows.end(), 0,
                  [](int sum, const auto& kind) { return sum + kind.second.first; })));
        for (const auto& [kind, counts] : notedRows)
            qInfo("%s: %d rows, %d disagree", qPrintable(kind), counts.first, counts.second);
        if (!disagreements.isEmpty())
            QFAIL(qPrintable(QString::number(disagreements.size()) + " rows disagree:\n" +
                             disagreements.mid(0, 40).join('\n')));
    }

    // Quilldesk ran with WINEPREFIX naming the second prefix, where News's Windows path resolves,
    // and made its shortcut there. Started from the menu by the desktop's launcher, whose
    // WINEPREFIX is unset (so ~/.wine, where the path names nothing), the shortcut starts News
    // there: its 64-bit library goes to that prefix's system32, and News loads it.
    void shortcutStartsItsProgramInThePrefixItWasMadeIn() {
        QVERIFY(world && world->furnished);
        const QString second = world->path("second");
        const QString system32 = world->system32(second) + "/wsock32.dll";
        WineWorld::plant(system32, world->library("C"));
        QVERIFY(QDir().mkpath(world->path("data/applications")));
        qputenv("XDG_DATA_HOME", world->path("data").toLocal8Bit());
        qputenv("WINEPREFIX", second.toLocal8Bit());
        const std::string made = editor::LinkQuillstart("C:\\NEWS\\NEWS.EXE", "News", "");
        qunsetenv("WINEPREFIX");
        QCOMPARE(made, std::string("Yes"));

        ForgetResult(world->news);
        QProcessEnvironment environment = world->wineEnvironment(world->prefix());
        environment.remove("WINEPREFIX");
        environment.insert("XDG_CONFIG_HOME", world->path("config"));
        QByteArray output;
        QCOMPARE(RunTool("gio", {"launch", world->path("data/applications/News.desktop")},
                         environment, &output),
                 0);
        QCOMPARE(output, QByteArray());
        QCOMPARE(ProbeResult(world->news), QByteArray("N"));
        QCOMPARE(LauncherSandbox::read(system32.toStdString()), world->library("N"));
    }

    // A batch file cannot tell its bitness; G's starts a 64-bit program, and its stored
    // wsock32 is a 64-bit library, which says that system32 is the folder to go to.
    void batchFileStartingA64BitProgramGetsItsLibraryInSystem32() {
        QVERIFY(world && world->furnished);
        WineWorld::plant(world->system32(world->prefix()) + "/wsock32.dll", world->library("C"));
        const QString syswow64 = world->syswow64(world->prefix()) + "/wsock32.dll";
        const QByteArray before32 = LauncherSandbox::read(syswow64.toStdString());
        ForgetResult(world->g);
        quillstart({world->g});
        QCOMPARE(world->errors, QByteArray());
        QCOMPARE(world->exitCode, 0);
        QCOMPARE(ProbeResult(world->g), QByteArray("G"));
        QCOMPARE(LauncherSandbox::read(
                     (world->system32(world->prefix()) + "/wsock32.dll").toStdString()),
                 world->library("G"));
        QCOMPARE(LauncherSandbox::read(syswow64.toStdString()), before32);
    }

    // The old program's own prefix cannot run 32-bit programs, though $WINEPREFIX could: it is
    // refused with the message, which also says that Wine was not started, and since its
    // libraries would go where no program can load them, no System folder changes.
    void thirtyTwoBitProgramWithout32BitSupportIsRefused() {
        QVERIFY(world && world->furnished);
        const QString copy = world->path("copy");
        const QByteArray before =
            world->systemFolders(copy) + world->systemFolders(world->prefix());
        ForgetResult(world->old);
        quillstart({world->old}, world->prefix());
        QCOMPARE(world->errors, LauncherSandbox::Shown({LauncherMessage::CommandDoesntExsist}));
        QCOMPARE(world->exitCode, 1);
        QCOMPARE(world->systemFolders(copy) + world->systemFolders(world->prefix()), before);
        QVERIFY(!QFile::exists(QFileInfo(world->old).path() + "/result.txt"));
    }

    // A 64-bit program cannot run in a 32-bit prefix (WINEARCH=win32): whether it lies in that
    // prefix or that prefix is $WINEPREFIX, it is refused as a 32-bit program is in a prefix
    // without 32-bit Wine, and no System folder changes.
    void sixtyFourBitProgramInThirtyTwoBitPrefixIsRefused_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("winePrefix");
        QTest::newRow("in the 32-bit prefix") << "App64"
                                              << "home/.wine";
        QTest::newRow("$WINEPREFIX the 32-bit prefix") << "C"
                                                       << "win32";
    }
    void sixtyFourBitProgramInThirtyTwoBitPrefixIsRefused() {
        QFETCH(QString, program);
        QFETCH(QString, winePrefix);
        QVERIFY(world && world->furnished);
        const QString file = program == "C" ? world->c : world->app64;
        const QString win32 = world->path("win32");
        const QByteArray before =
            world->systemFolders(win32) + world->systemFolders(world->prefix());
        ForgetResult(file);
        quillstart({file}, world->path(winePrefix));
        QCOMPARE(world->errors, LauncherSandbox::Shown({LauncherMessage::CommandDoesntExsist}));
        QCOMPARE(world->exitCode, 1);
        QCOMPARE(world->systemFolders(win32) + world->systemFolders(world->prefix()), before);
        QVERIFY(!QFile::exists(QFileInfo(file).path() + "/result.txt"));
    }

    // syswow64 holding a library under two spellings: Wine opens the one the program asks for
    // (Caps asks for WSOCK32.DLL, a 16-bit program's import names WINSOCK) before it looks
    // without regard to case, and each spelling holds the swapped library.
    void twoSpellingsInSyswow64BothGetTheSwappedLibrary_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spelling");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("WSOCK32.DLL beside wsock32.dll") << "Caps"
                                                        << "WSOCK32.DLL"
                                                        << "B" << QByteArray("A");
        QTest::newRow("WINSOCK.DLL beside winsock.dll") << "One"
                                                        << "WINSOCK.DLL"
                                                        << "B16" << QByteArray("A16");
    }
    void twoSpellingsInSyswow64BothGetTheSwappedLibrary() {
        QFETCH(QString, name);
        QFETCH(QString, spelling);
        QFETCH(QString, other);
        QFETCH(QByteArray, mark);
        QVERIFY(world && world->furnished);
        const QString program = name == "Caps" ? world->caps : world->one;
        const QString syswow64 = world->syswow64(world->prefix());
        WineWorld::plant(syswow64 + "/" + spelling, world->library(other));
        ForgetResult(program);
        quillstart({program});
        QCOMPARE(world->errors, QByteArray());
        QCOMPARE(world->exitCode, 0);
        QCOMPARE(ProbeResult(program), mark);
        QCOMPARE(LauncherSandbox::read((syswow64 + "/" + spelling).toStdString()),
                 world->library(mark));
        QCOMPARE(LauncherSandbox::read((syswow64 + "/" + spelling.toLower()).toStdString()),
                 world->library(mark));
        // The later cases find Wine's one spelling again.
        QFile::setPermissions(syswow64 + "/" + spelling, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(QFile::remove(syswow64 + "/" + spelling));
    }

    // The override lives in Quillstart's start alone: the same probes started by Wine directly
    // get Wine's built-in library, although their own lies in the folder they read.
    void withoutOurOverrideWineLoadsItsOwn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("systemFolder");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("builtin");
        QTest::newRow("32-bit") << "A"
                                << "syswow64"
                                << "wsock32.dll" << QByteArray("builtin");
        QTest::newRow("64-bit") << "C"
                                << "system32"
                                << "wsock32.dll" << QByteArray("builtin");
        QTest::newRow("16-bit") << "One"
                                << "syswow64"
                                << "winsock.dll" << QByteArray("WinSock 2.0");
    }
    void withoutOurOverrideWineLoadsItsOwn() {
        QFETCH(QString, name);
        QFETCH(QString, systemFolder);
        QFETCH(QString, library);
        QFETCH(QByteArray, builtin);
        QVERIFY(world && world->furnished);
        const QString program = name == "A" ? world->a : name == "C" ? world->c : world->one;
        const QString mark = name == "One" ? "A16" : name;
        quillstart({"/N", program}, world->prefix());
        QCOMPARE(world->exitCode, 0);
        QCOMPARE(
            LauncherSandbox::read(
                (world->windows(world->prefix()) + systemFolder + "/" + library).toStdString()),
            world->library(mark));

        ForgetResult(program);
        QProcessEnvironment environment = world->wineEnvironment(world->prefix());
        environment.remove("WINEDLLOVERRIDES");
        QByteArray output;
        QCOMPARE(RunTool("wine", {program}, environment, &output, QFileInfo(program).path()), 0);
        QCOMPARE(ProbeResult(program), builtin);
    }
};

QTEST_GUILESS_MAIN(TestWine)
#include "test_wine.moc"

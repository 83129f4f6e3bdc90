// The System folder: from the setting, or the Wine prefix as the program sees it (its kind and
// its own prefix), and the files found in it.

#include "platform/settings.h"
#include "platform/wine/system_folder.h"
#include "sandbox.h"

#include <QtTest>

using namespace platform;

class TestSystemFolder : public QObject {
    Q_OBJECT

  private slots:
    void systemFolderFromSetting() {
        Sandbox sandbox;
        char buffer[255];
        QCOMPARE(GetSystemDirectoryA(buffer, sizeof buffer, {}),
                 unsigned(sandbox.systemFolder().size()));
        QCOMPARE(std::string(buffer), sandbox.systemFolder());
    }

    // Without the setting, for a command that names no program: the folder a 32-bit program of
    // the Wine prefix sees. The prefix is "home/.wine" without WINEPREFIX, "wine" with it; "-"
    // stands for no System folder.
    void systemFolderOfWinePrefix_data() {
        QTest::addColumn<QByteArray>("winePrefix");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("systemFolder");
        const QString system32 = "drive_c/windows/system32/wsock32.dll";
        const QString emptyWow64 = "drive_c/windows/syswow64/";
        const QString filledWow64 = "drive_c/windows/syswow64/kernel32.dll";
        QTest::newRow("no prefix") << QByteArray("wine") << QStringList{} << "-";
        QTest::newRow("64-bit prefix without 32-bit support")
            << QByteArray("wine") << QStringList{system32, emptyWow64}
            << "wine/drive_c/windows/system32";
        QTest::newRow("64-bit prefix with 32-bit support")
            << QByteArray("wine") << QStringList{system32, filledWow64}
            << "wine/drive_c/windows/syswow64";
        QTest::newRow("32-bit prefix")
            << QByteArray("wine") << QStringList{system32} << "wine/drive_c/windows/system32";
        QTest::newRow("WINEPREFIX unset: ~/.wine")
            << QByteArray() << QStringList{system32} << "home/.wine/drive_c/windows/system32";
        // Wine refuses these, so the home's prefix must not stand in for them.
        QTest::newRow("WINEPREFIX empty") << QByteArray("") << QStringList{system32} << "-";
        QTest::newRow("WINEPREFIX relative")
            << QByteArray("relative") << QStringList{system32} << "-";
    }
    void systemFolderOfWinePrefix() {
        QFETCH(QByteArray, winePrefix);
        QFETCH(QStringList, files);
        QFETCH(QString, systemFolder);
        Sandbox sandbox;
        QCOMPARE(DeleteSetting(kAppKey, "Options", "SystemFolder"), 0);
        const QString prefix = winePrefix.isNull()    ? sandbox.path("home/.wine")
                               : winePrefix.isEmpty() ? QString()
                                                      : sandbox.path(winePrefix);
        for (const QString& file : files) {
            QVERIFY(QDir().mkpath(QFileInfo(prefix + "/" + file).path()));
            if (!file.endsWith('/'))
                Sandbox::write((prefix + "/" + file).toStdString(), "library");
        }
        // The relative prefix would name a real one under the current folder.
        QVERIFY(QDir::setCurrent(sandbox.path("")));
        const ScopedVariable home("HOME", sandbox.path("home").toLocal8Bit());
        const QByteArray value =
            winePrefix.isNull() || winePrefix == "relative" ? winePrefix : prefix.toLocal8Bit();
        const ScopedVariable wine("WINEPREFIX", value);
        char buffer[255] = "untouched";
        const unsigned length = GetSystemDirectoryA(buffer, sizeof buffer, {});
        if (systemFolder == "-") {
            QCOMPARE(length, 0u);
            QCOMPARE(std::string(buffer), std::string("untouched"));
        } else {
            QCOMPARE(std::string(buffer), sandbox.file(systemFolder));
            QCOMPARE(length, unsigned(std::strlen(buffer)));
        }
    }

    // A program's kind comes from its first bytes, and from the PE header they point to, even
    // one that lies beyond them; a batch file is known by its name.
    void kindOfProgram_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QByteArray farHeader = WindowsProgram(0x8664);
        farHeader.replace(0x3c, 2, QByteArray("\x00\x10", 2));
        farHeader.insert(0x40, QByteArray(0x1000 - 0x40, '\0'));
        const int native = int(ProgramKind::Native), windows = int(ProgramKind::Windows);
        QTest::newRow("32-bit") << "app.exe" << WindowsProgram(0x014c)
                                << int(ProgramKind::Windows32Bit);
        QTest::newRow("64-bit") << "APP" << WindowsProgram(0x8664)
                                << int(ProgramKind::Windows64Bit);
        QTest::newRow("PE header far in")
            << "app.exe" << farHeader << int(ProgramKind::Windows64Bit);
        QTest::newRow("16-bit") << "APP.EXE"
                                << WindowsProgram(0).replace(0x40, 4, QByteArray("NE\x05\x0a"))
                                << int(ProgramKind::Windows16Bit);
        QTest::newRow("another machine") << "app.exe" << WindowsProgram(0xaa64) << windows;
        QTest::newRow("no PE header") << "app.exe" << QByteArray("MZ, and then nothing") << windows;
        QTest::newRow("shorter than its header")
            << "app.exe" << WindowsProgram(0x8664).left(0x45) << windows;
        QTest::newRow(".BAT") << "RUN.BAT" << QByteArray("@echo off\r\n") << windows;
        QTest::newRow("empty .cmd") << "run.cmd" << QByteArray() << windows;
        QTest::newRow("script") << "app.exe" << QByteArray("#!/bin/sh\n") << native;
        QTest::newRow("not there") << "gone.exe" << QByteArray() << native;
    }
    void kindOfProgram() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        Sandbox sandbox;
        if (name != "gone.exe")
            Sandbox::write(sandbox.file(name), bytes);
        QCOMPARE(int(KindOf(sandbox.file(name))), kind);
    }

    // The prefix of a Windows program is the nearest folder above its file, reached through
    // its links, that holds drive_c and system.reg.
    void prefixOfProgram_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("ownPrefix");
        QTest::newRow("in a prefix") << "one/drive_c/App/app.exe"
                                     << "one";
        QTest::newRow("in the prefix's own folder") << "one/app.exe"
                                                    << "one";
        QTest::newRow("in a prefix within a prefix") << "one/drive_c/two/drive_c/app.exe"
                                                     << "one/drive_c/two";
        QTest::newRow("through a link") << "links/app.exe"
                                        << "one";
        QTest::newRow("drive_c without system.reg") << "bare/drive_c/app.exe"
                                                    << "";
        QTest::newRow("outside") << "apps/app.exe"
                                 << "";
        QTest::newRow("a script in a prefix") << "one/drive_c/run.sh"
                                              << "";
    }
    void prefixOfProgram() {
        QFETCH(QString, program);
        QFETCH(QString, ownPrefix);
        Sandbox sandbox;
        for (const QString prefix : {"one", "one/drive_c/two"}) {
            QVERIFY(QDir().mkpath(sandbox.path(prefix + "/drive_c")));
            Sandbox::write(sandbox.file(prefix + "/system.reg"), "registry");
        }
        QVERIFY(QDir().mkpath(sandbox.path("bare/drive_c")));
        QVERIFY(QDir().mkpath(sandbox.path("apps")));
        QVERIFY(QDir().mkpath(sandbox.path("links")));
        const QString file = sandbox.path(program);
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        if (program.startsWith("links/")) {
            Sandbox::write(sandbox.file("one/drive_c/linked.exe"), WindowsProgram(0x014c));
            QVERIFY(QFile::link(sandbox.path("one/drive_c/linked.exe"), file));
        } else {
            Sandbox::write(file.toStdString(), program.endsWith(".sh") ? QByteArray("#!/bin/sh\n")
                                                                       : WindowsProgram(0x014c));
        }
        const WinePlace place = PlaceOf(file.toStdString());
        const QString expected = ownPrefix.isEmpty()
                                     ? QString()
                                     : QFileInfo(sandbox.path(ownPrefix)).canonicalFilePath();
        QCOMPARE(QString::fromStdString(place.ownPrefix), expected);
    }

    // Found without regard to case; several spellings give the lower-case one, as Wine uses it.
    void nameInFolder_data() {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("found");
        QTest::newRow("not held") << QStringList{"readme"} << "Wsock32.dll";
        QTest::newRow("as given") << QStringList{"Wsock32.dll"} << "Wsock32.dll";
        QTest::newRow("lower case") << QStringList{"wsock32.dll"} << "wsock32.dll";
        QTest::newRow("capitals") << QStringList{"WSOCK32.DLL"} << "WSOCK32.DLL";
        QTest::newRow("lower case before the others")
            << QStringList{"Wsock32.dll", "wsock32.dll", "WSOCK32.DLL"} << "wsock32.dll";
        QTest::newRow("given spelling before another")
            << QStringList{"WSOCK32.DLL", "Wsock32.dll"} << "Wsock32.dll";
        QTest::newRow("similar names do not count")
            << QStringList{"wsock32.dll.bak", "wsock32.dl", "xwsock32.dll"} << "Wsock32.dll";
    }
    void nameInFolder() {
        QFETCH(QStringList, present);
        QFETCH(QString, found);
        Sandbox sandbox;
        for (const QString& name : present)
            Sandbox::write(sandbox.systemFolder() + "/" + name.toStdString(), "x");
        QCOMPARE(QString::fromStdString(NameInFolder(sandbox.systemFolder(), "Wsock32.dll")),
                 found);
        QCOMPARE(NameInFolder(sandbox.file("gone"), "Wsock32.dll"), std::string("Wsock32.dll"));
    }

    // With no window to show it, the message is written to standard error, its title on one
    // line and its text below, and the default button's answer is given.
};

QTEST_GUILESS_MAIN(TestSystemFolder)
#include "test_system_folder.moc"

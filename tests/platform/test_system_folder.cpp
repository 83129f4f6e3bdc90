// The System folder: from the setting or the Wine prefix, and the files found in it.

#include "platform/settings.h"
#include "platform/system_folder.h"
#include "sandbox.h"

#include <QtTest>

using namespace platform;

class TestSystemFolder : public QObject {
    Q_OBJECT

  private slots:
    void systemFolderFromSetting() {
        Sandbox sandbox;
        char buffer[255];
        QCOMPARE(GetSystemDirectoryA(buffer, sizeof buffer),
                 unsigned(sandbox.systemFolder().size()));
        QCOMPARE(std::string(buffer), sandbox.systemFolder());
    }

    // Without the setting: the folder a 32-bit program of the Wine prefix sees. The prefix is
    // "home/.wine" without WINEPREFIX, "wine" with it; "-" stands for no System folder.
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
        DeleteSetting(kAppKey, "Options", "SystemFolder");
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
        const unsigned length = GetSystemDirectoryA(buffer, sizeof buffer);
        if (systemFolder == "-") {
            QCOMPARE(length, 0u);
            QCOMPARE(std::string(buffer), std::string("untouched"));
        } else {
            QCOMPARE(std::string(buffer), sandbox.file(systemFolder));
            QCOMPARE(length, unsigned(std::strlen(buffer)));
        }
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

// The platform stand-ins: the settings store, files with their numbered errors and the
// read-only rule, the System folder and the message box without a display.

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/system_folder.h"
#include "sandbox.h"

#include <QtTest>

#include <sys/stat.h>

using namespace platform;

// Exercises the platform calls against real files inside a Sandbox that each test touching
// settings or files creates for itself. Settings are saved and read back, and also checked as text
// in the INI file behind them. File calls report failure through a returned error number, with 0
// for success, so most checks compare that number and then look at what is on disk. The System
// folder lookup reads a setting first and the Wine prefix after it.
class TestPlatform : public QObject {
    Q_OBJECT

  private slots:
    void settingValueComesBackExactly_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("path with blanks and semicolon") << " C:\\My Files ; old\\CONF.DAT  ";
        QTest::newRow("equals and quotes") << "a=b \"c\" # not a comment";
        // A stored empty value is not a missing one: reading it has to give the empty string, not
        // the caller's "NONE.".
        QTest::newRow("empty") << "";
        QTest::newRow("brackets") << "[Configs]";
    }
    void settingValueComesBackExactly() {
        QFETCH(QString, value);
        Sandbox sandbox;
        const std::string text = value.toStdString();
        QCOMPARE(SaveSetting(kAppKey, "Configs", "Default", text), 0);
        // Saving to a second section must leave the first section's value as it was.
        QCOMPARE(SaveSetting(kAppKey, "RecentFiles", "1", "other"), 0);
        QCOMPARE(GetSetting(kAppKey, "Configs", "Default", "NONE."), text);
        QCOMPARE(GetSetting(kAppKey, "RecentFiles", "1", ""), std::string("other"));
    }

    void settingsFileLayout() {
        Sandbox sandbox;
        QCOMPARE(SaveSetting(kAppKey, "Configs", "Default", "/home/u/a.dat"), 0);
        QCOMPARE(SettingsFilePath(kAppKey), sandbox.file("config/QIL.ini"));
        const QByteArray text = Sandbox::read(SettingsFilePath(kAppKey));
        // The test saves only under Configs, yet the Options section has to be in the file too: a
        // save keeps the entries already there.
        QVERIFY(text.contains("[Options]\nSystemFolder="));
        QVERIFY(text.contains("[Configs]\nDefault=/home/u/a.dat\n"));
    }

    void missingSettingGivesCallersDefault() {
        Sandbox sandbox;
        QCOMPARE(GetSetting(kAppKey, "Configs", "Default", "NONE."), std::string("NONE."));
        QCOMPARE(GetSetting(kAppKey, "Nowhere", "x", "d"), std::string("d"));
        QCOMPARE(DeleteSetting(kAppKey, "Options", "SystemFolder"), 0);
        QCOMPARE(GetSetting(kAppKey, "Options", "SystemFolder", "gone"), std::string("gone"));
    }

    void lineBreakInValueIsRefused() {
        Sandbox sandbox;
        // Written as it is, this value would take two lines, and the second would read back as a
        // separate key b with the value c. The save is refused as a whole, so the key stays unset.
        QCOMPARE(SaveSetting(kAppKey, "Configs", "Default", "a\nb=c"), int(ErrPathFileAccess));
        QCOMPARE(GetSetting(kAppKey, "Configs", "Default", "NONE."), std::string("NONE."));
    }

    void iniParsesHandWrittenFile() {
        const auto doc = IniDocument::Parse("; comment\r\n[options]\r\n  ShowSplash = False\r\n"
                                            "junk line\n[Configs]\nDefault=\n");
        // Section and key names match in any case, and blanks before the key are dropped, but the
        // blank after the equals sign belongs to the value.
        QCOMPARE(doc.Get("Options", "showsplash").value_or("?"), std::string(" False"));
        QCOMPARE(doc.Get("Configs", "Default").value_or("?"), std::string());
        // A line without an equals sign yields no key, and parsing carries on with the section
        // after it.
        QVERIFY(!doc.Get("Configs", "junk line").has_value());
    }

    void readOnlyRule() {
        Sandbox sandbox;
        const std::string file = sandbox.file("system/Winsock.dll");
        const std::string source = sandbox.file("source.dll");
        Sandbox::write(file, "old");
        Sandbox::write(source, "new");
        // GetAttr returns the error number and hands the attributes back through this argument; -1
        // cannot be mistaken for the expected result.
        int attributes = -1;

        QCOMPARE(GetAttr(file, attributes), 0);
        QCOMPARE(attributes, int(vbArchive));
        QCOMPARE(SetAttr(file, vbArchive + vbReadOnly), 0);
        QCOMPARE(GetAttr(file, attributes), 0);
        QCOMPARE(attributes, int(vbArchive + vbReadOnly));

        // The read-only attribute blocks both deleting the file and copying over it, and the
        // refused copy must leave the old contents whole.
        QCOMPARE(Kill(file), int(ErrPathFileAccess));
        QCOMPARE(FileCopy(source, file), int(ErrPathFileAccess));
        QCOMPARE(Sandbox::read(file), QByteArray("old"));

        // vbNormal clears the read-only attribute, after which the same copy and delete succeed.
        QCOMPARE(SetAttr(file, vbNormal), 0);
        QCOMPARE(FileCopy(source, file), 0);
        QCOMPARE(Sandbox::read(file), QByteArray("new"));
        QCOMPARE(Kill(file), 0);
        QVERIFY(!FileExists(file));
    }

    void numberedErrors() {
        Sandbox sandbox;
        const std::string source = sandbox.file("source.dll");
        Sandbox::write(source, "x");
        QCOMPARE(Kill(sandbox.file("none")), int(ErrFileNotFound));
        QCOMPARE(FileCopy(sandbox.file("none"), sandbox.file("t")), int(ErrFileNotFound));
        // A missing source is "file not found", but a missing folder on the target side is "path
        // not found".
        QCOMPARE(FileCopy(source, sandbox.file("no/such/t")), int(ErrPathNotFound));
        // The target is an existing folder, which is refused as an access error; the copy is not
        // placed inside it.
        QCOMPARE(FileCopy(source, sandbox.file("system")), int(ErrPathFileAccess));
        QCOMPARE(ChDir(sandbox.file("no/such")), int(ErrPathNotFound));
        QCOMPARE(MkDir(sandbox.file("system")), int(ErrPathFileAccess));
        int attributes = 0;
        QCOMPARE(GetAttr(sandbox.file("none"), attributes), int(ErrFileNotFound));
        QCOMPARE(GetAttr(sandbox.file("system"), attributes), 0);
        QCOMPARE(attributes, int(vbDirectory));
    }

    void copyLeavesNoTemporaryFile() {
        Sandbox sandbox;
        Sandbox::write(sandbox.file("a"), QByteArray(100000, 'a'));
        QCOMPARE(FileCopy(sandbox.file("a"), sandbox.file("system/b")), 0);
        QCOMPARE(Sandbox::read(sandbox.file("system/b")), QByteArray(100000, 'a'));
        QCOMPARE(QDir(sandbox.path("system")).entryList(QDir::Files), QStringList{"b"});
    }

    void systemFolderSources() {
        Sandbox sandbox;
        char buffer[255];
        // The result is the path's length without the terminating null, as in the Windows call.
        QCOMPARE(GetSystemDirectoryA(buffer, sizeof buffer),
                 unsigned(sandbox.systemFolder().size()));
        QCOMPARE(std::string(buffer), sandbox.systemFolder());

        // Without the setting, the Wine prefix's system32 when it exists, and otherwise nothing.
        DeleteSetting(kAppKey, "Options", "SystemFolder");
        qputenv("WINEPREFIX", sandbox.path("wine").toLocal8Bit());
        // The prefix folder has not been made yet, so the length is 0.
        QCOMPARE(GetSystemDirectoryA(buffer, sizeof buffer), 0u);
        QVERIFY(QDir().mkpath(sandbox.path("wine/drive_c/windows/system32")));
        // The same call now finds the folder just created, so the earlier empty result must not be
        // remembered.
        QVERIFY(GetSystemDirectoryA(buffer, sizeof buffer) > 0);
        QCOMPARE(std::string(buffer), sandbox.file("wine/drive_c/windows/system32"));
        qunsetenv("WINEPREFIX");
    }

    void messageWithoutDisplayGoesToStandardError() {
        // The icon part of the style has no effect on the answer: Yes/No and Yes/No/Cancel both
        // give vbYes, whichever icon is added.
        QCOMPARE(DefaultAnswer(vbOKOnly + vbInformation), int(vbOK));
        QCOMPARE(DefaultAnswer(vbYesNo + vbQuestion), int(vbYes));
        QCOMPARE(DefaultAnswer(vbYesNoCancel + vbExclamation), int(vbYes));

        ScriptedMsgBox script({vbNo});
        QCOMPARE(MsgBox("text", vbYesNo, "Title", "QIL.HLP", 12), int(vbNo));
        QCOMPARE(script.shown.size(), size_t(1));
        QCOMPARE(script.shown[0].helpContext, 12);
        QCOMPARE(script.shown[0].helpFile, std::string("QIL.HLP"));
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"

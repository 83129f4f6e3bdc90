// Configuration files: the bytes on disk, reading back, the version gate and the conversion,
// and damaged files.

#include "core/config_file.h"
#include "core/config_scan.h"
#include "core/field_reader.h"
#include "core/quoted_fields.h"
#include "core/winsock_store.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/upper_case.h"
#include "sandbox.h"

#include <QtTest>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace core;
using platform::vbNo;
using platform::vbYes;

namespace {

const std::vector<ApplicationEntry> kTwoApplications = {
    {"Mail", "C:\\MAIL\\MAIL.EXE", "C:\\MAIL\\WINSOCK.DLL", "001", ""},
    {"Browser", "C:\\WEB\\WEB.EXE", "C:\\WEB\\WINSOCK.DLL", "002", "C:\\WEB\\WSOCK32.DLL"},
};

const QByteArray kTwoApplicationsBytes =
    "\"Home dial-up\",\"VER: 1.1.001\"\r\n"
    "\"Mail\",\"C:\\MAIL\\MAIL.EXE\",\"C:\\MAIL\\WINSOCK.DLL\",\"001\",\"\"\r\n"
    "\"Browser\",\"C:\\WEB\\WEB.EXE\",\"C:\\WEB\\WINSOCK.DLL\",\"002\",\"C:\\WEB\\WSOCK32."
    "DLL\"\r\n";

const QByteArray kOldThreeApplications =
    "\"Old set\"\r\n"
    "\"Mail\",\"C:\\MAIL\\MAIL.EXE\",\"C:\\MAIL\\W.DLL\",\"001\"\r\n"
    "\"Web, fast\",\"C:\\WEB\\WEB.EXE\",\"C:\\WEB\\W.DLL\",\"002\"\r\n"
    "\"News\",\"C:\\NEWS\\N.EXE\",\"C:\\NEWS\\W.DLL\",\"7\"\r\n";

// Read as the current layout, its records would give names like "C:\A1.EXE".
const QByteArray kOldFourApplications = "\"Four\"\r\n"
                                        "\"A1\",\"C:\\A1.EXE\",\"C:\\A1\\W.DLL\",\"001\"\r\n"
                                        "\"A2\",\"C:\\A2.EXE\",\"C:\\A2\\W.DLL\",\"002\"\r\n"
                                        "\"A3\",\"C:\\A3.EXE\",\"C:\\A3\\W.DLL\",\"003\"\r\n"
                                        "\"A4\",\"C:\\A4.EXE\",\"C:\\A4\\W.DLL\",\"004\"\r\n";

} // namespace

class TestConfigFile : public QObject {
    Q_OBJECT

  private slots:
    void writesTheExactBytes() {
        Sandbox sandbox;
        const std::string path = sandbox.file("home.dat");
        QCOMPARE(WriteConfigFile(path, "Home dial-up", kTwoApplications), 0);
        QCOMPARE(Sandbox::read(path), kTwoApplicationsBytes);
        // Saving twice gives the same bytes, and no temporary file is left beside it.
        QCOMPARE(WriteConfigFile(path, "Home dial-up", kTwoApplications), 0);
        QCOMPARE(Sandbox::read(path), kTwoApplicationsBytes);
        QCOMPARE(QDir(sandbox.dir.path()).entryList(QDir::Files), QStringList{"home.dat"});
    }

    // A configuration kept elsewhere and reached through a link: saving keeps the link, and
    // the file it leads to holds the new bytes.
    void savingThroughALinkKeepsTheLink() {
        Sandbox sandbox;
        QVERIFY(QDir().mkpath(sandbox.path("kept")));
        const std::string kept = sandbox.file("kept/home.dat");
        QCOMPARE(WriteConfigFile(kept, "old", {}), 0);
        QVERIFY(QFile::link(sandbox.path("kept/home.dat"), sandbox.path("home.dat")));
        QCOMPARE(WriteConfigFile(sandbox.file("home.dat"), "Home dial-up", kTwoApplications), 0);
        QVERIFY(QFileInfo(sandbox.path("home.dat")).isSymLink());
        QCOMPARE(Sandbox::read(kept), kTwoApplicationsBytes);
        QCOMPARE(ReadConfigFile(sandbox.file("home.dat")).entries, kTwoApplications);
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no applications")
            << "Empty" << 0 << QByteArray("\"Empty\",\"VER: 1.1.001\"\r\n");
        QTest::newRow("empty name") << "" << 0 << QByteArray("\"\",\"VER: 1.1.001\"\r\n");
        QTest::newRow("commas inside fields") << "Home, work" << 2 << QByteArray();
        QTest::newRow("two applications") << "Home dial-up" << 2 << kTwoApplicationsBytes;
    }
    void roundTrip() {
        QFETCH(QString, name);
        QFETCH(int, count);
        QFETCH(QByteArray, bytes);
        Sandbox sandbox;
        ScriptedMsgBox script;
        std::vector<ApplicationEntry> entries(kTwoApplications.begin(),
                                              kTwoApplications.begin() + count);
        if (name.contains(','))
            entries[0].name = "Mail, home", entries[1].command = "C:\\A,B\\WEB.EXE";
        const std::string path = sandbox.file("c.dat");
        QCOMPARE(WriteConfigFile(path, name.toStdString(), entries), 0);
        if (!bytes.isEmpty())
            QCOMPARE(Sandbox::read(path), bytes);

        const ConfigReading reading = ReadConfigFile(path);
        QCOMPARE(reading.error, 0);
        QVERIFY(!reading.cutShort);
        QCOMPARE(reading.name, name.toStdString());
        QVERIFY(reading.entries == entries);
        QVERIFY(script.shown.empty());
    }

    // Far more than one block of the reader: fields of every length straddle the block ends.
    void largeConfigurationReadsBackWhole() {
        Sandbox sandbox;
        std::vector<ApplicationEntry> entries;
        for (int i = 0; i < 700; ++i) {
            const std::string n = std::to_string(i);
            entries.push_back({"App " + n + std::string(i % 97, 'x'), "/opt/app" + n + "/run",
                               "/opt/app" + n + "/" + std::string(i % 31, 'w') + ".dll",
                               QByteArray::number(i % 999 + 1).rightJustified(3, '0').toStdString(),
                               i % 3 ? "" : "/opt/w32/" + n + ".dll"});
        }
        const std::string path = sandbox.file("large.dat");
        QCOMPARE(WriteConfigFile(path, "Large", entries), 0);
        QVERIFY(QFileInfo(sandbox.path("large.dat")).size() > 3 * 16 * 1024);
        const ConfigReading reading = ReadConfigFile(path);
        QCOMPARE(reading.error, 0);
        QVERIFY(!reading.cutShort);
        QVERIFY(reading.entries == entries);
        const CommandLookup lookup = FindCommandInConfig(path, "/OPT/APP699/RUN");
        QCOMPARE(lookup.result, LookupResult::Found);
        QCOMPARE(lookup.storeId, entries.back().storeId);
    }

    // A StoreId of another length names no stored copy, but a save keeps its text: cut or
    // padded, "0012" would name the copies of StoreId 001.
    void storeIdOfAnotherLengthIsKeptThroughASave_data() {
        QTest::addColumn<QByteArray>("storeId");
        QTest::newRow("four digits") << QByteArray("0012");
        QTest::newRow("one digit") << QByteArray("7");
        QTest::newRow("a trailing blank") << QByteArray("001 ");
        QTest::newRow("empty") << QByteArray("");
    }
    void storeIdOfAnotherLengthIsKeptThroughASave() {
        QFETCH(QByteArray, storeId);
        Sandbox sandbox;
        const std::string path = sandbox.file("c.dat");
        const QByteArray bytes = "\"n\",\"VER: 1.1.001\"\r\n\"a\",\"b\",\"c\",\"" + storeId +
                                 "\",\"\"\r\n\"d\",\"e\",\"f\",\"002\",\"\"\r\n";
        Sandbox::write(path, bytes);
        const ConfigReading reading = ReadConfigFile(path);
        QVERIFY(reading.Ok());
        QCOMPARE(QByteArray::fromStdString(reading.entries[0].storeId), storeId);
        QVERIFY(!IsValidStoreId(reading.entries[0].storeId));
        QCOMPARE(WriteConfigFile(path, reading.name, reading.entries), 0);
        QCOMPARE(Sandbox::read(path), bytes);
    }

    void failedWriteKeepsOldFile() {
        Sandbox sandbox;
        const std::string path = sandbox.file("c.dat");
        QCOMPARE(WriteConfigFile(path, "Home dial-up", kTwoApplications), 0);
        QCOMPARE(platform::SetAttr(path, platform::vbReadOnly), 0);
        QCOMPARE(WriteConfigFile(path, "other", {}), int(platform::ErrPathFileAccess));
        QCOMPARE(Sandbox::read(path), kTwoApplicationsBytes);
        QCOMPARE(WriteConfigFile(sandbox.file("no/such/c.dat"), "x", {}),
                 int(platform::ErrPathNotFound));
    }

    // A field the format cannot carry is refused, and nothing is written: neither a new file
    // nor a change to the old one.
    void unwritableFieldsAreRefused_data() {
        QTest::addColumn<int>("field"); // 0 the configuration's name, 1 to 5 an entry's fields
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("quote in a command") << 2 << QByteArray("/opt/x\"y");
        QTest::newRow("CR LF in a name") << 1 << QByteArray("Mail\r\nhome");
        QTest::newRow("LF in the configuration's name") << 0 << QByteArray("Home\ndial-up");
        QTest::newRow("CR in a winsock source") << 3 << QByteArray("/opt/w\r.dll");
        QTest::newRow("quote in a StoreId") << 4 << QByteArray("0\"1");
        QTest::newRow("quote alone as wsock32 source") << 5 << QByteArray("\"");
    }
    void unwritableFieldsAreRefused() {
        QFETCH(int, field);
        QFETCH(QByteArray, text);
        Sandbox sandbox;
        std::string name = "Home dial-up";
        std::vector<ApplicationEntry> entries = kTwoApplications;
        ApplicationEntry& e = entries[1];
        std::string* const fields[] = {&name,      &e.name,         &e.command, &e.winsockSource,
                                       &e.storeId, &e.wsock32Source};
        *fields[field] = text.toStdString();
        QVERIFY(!IsWritableField(text.toStdString()));

        const std::string fresh = sandbox.file("new.dat");
        QCOMPARE(WriteConfigFile(fresh, name, entries), int(platform::ErrInvalidArgument));
        QCOMPARE(QDir(sandbox.dir.path()).entryList(QDir::Files), QStringList());

        const std::string saved = sandbox.file("home.dat");
        QCOMPARE(WriteConfigFile(saved, "Home dial-up", kTwoApplications), 0);
        QCOMPARE(WriteConfigFile(saved, name, entries), int(platform::ErrInvalidArgument));
        QCOMPARE(Sandbox::read(saved), kTwoApplicationsBytes);
        QCOMPARE(QDir(sandbox.dir.path()).entryList(QDir::Files), QStringList{"home.dat"});
    }

    void versionGate_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("asked");
        QTest::newRow("current") << QByteArray("\"n\",\"VER: 1.1.001\"\r\n") << false;
        // The gate respects case; the version check itself reads it as 1.1.001 and stays silent.
        QTest::newRow("lower case version field")
            << QByteArray("\"n\",\"ver: 1.1.001\"\r\n") << false;
        QTest::newRow("1.0.001 without applications") << QByteArray("\"n\"\r\n") << true;
        QTest::newRow("1.0.001 with applications") << kOldThreeApplications << true;
        QTest::newRow("later version") << QByteArray("\"n\",\"VER: 2.0.000\"\r\n") << true;
    }
    void versionGate() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, asked);
        Sandbox sandbox;
        ScriptedMsgBox script({vbNo});
        const std::string path = sandbox.file("c.dat");
        Sandbox::write(path, bytes);
        // Only the question is looked at here.
        static_cast<void>(ReadConfigFile(path));
        QCOMPARE(script.shown.size(), size_t(asked ? 1 : 0));
        QCOMPARE(Sandbox::read(path), bytes); // No leaves every byte as it was
        if (asked) {
            const platform::Message& m = script.shown[0];
            QCOMPARE(m.title, std::string("Incorrect Version"));
            QCOMPARE(m.style, 36);
            QCOMPARE(m.helpContext, 0);
            QVERIFY(QByteArray::fromStdString(m.text).startsWith(
                "This configuration file version is not supported by this version of Quillet. "
                "You can convert this version to the current version. Conversion alows you to "
                "expeirence new features that come with new versions of Quillet.\r\n"
                "Would you like to convert this configuration file to the new version?\r\n\r\n"
                "NOTE: If you choose not to convert now, errors will occur."));
        }
    }

    // Only a current or converted file is read. Every other outcome of the gate is a failed
    // read that says which it was, with no name and no entries, and the file as it was.
    void gateRefusalFailsTheRead_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("gate");
        QTest::addColumn<int>("error");
        QTest::newRow("1.0.001, No")
            << kOldFourApplications << int(vbNo) << false << int(VersionCheck::Declined) << 0;
        QTest::newRow("1.0.001 read-only, Yes")
            << kOldFourApplications << int(vbYes) << true << int(VersionCheck::Failed)
            << int(platform::ErrPathFileAccess);
        QTest::newRow("unknown version, Yes")
            << QByteArray("\"n\",\"VER: 9.9.999\"\r\n\"a\",\"b\",\"c\",\"001\",\"\"\r\n")
            << int(vbYes) << false << int(VersionCheck::UnknownVersion) << 0;
        QTest::newRow("unknown version, No")
            << QByteArray("\"n\",\"VER: 9.9.999\"\r\n") << int(vbNo) << false
            << int(VersionCheck::Declined) << 0;
    }
    void gateRefusalFailsTheRead() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, answer);
        QFETCH(bool, readOnly);
        QFETCH(int, gate);
        QFETCH(int, error);
        Sandbox sandbox;
        ScriptedMsgBox script({answer});
        const std::string path = sandbox.file("c.dat");
        Sandbox::write(path, bytes);
        if (readOnly)
            QCOMPARE(platform::SetAttr(path, platform::vbReadOnly), 0);
        const ConfigReading reading = ReadConfigFile(path);
        QCOMPARE(script.shown.size(), size_t(1));
        QVERIFY(!reading.Ok());
        QCOMPARE(int(reading.gate), gate);
        QCOMPARE(reading.error, error);
        QCOMPARE(reading.name, std::string());
        QVERIFY(reading.entries.empty());
        QCOMPARE(Sandbox::read(path), bytes);
    }

    void conversionOnYes() {
        Sandbox sandbox;
        ScriptedMsgBox script({vbYes});
        const std::string path = sandbox.file("old.dat");
        Sandbox::write(path, kOldThreeApplications);
        const ConfigReading reading = ReadConfigFile(path);
        QCOMPARE(Sandbox::read(path),
                 QByteArray("\"Old set\",\"VER: 1.1.001\"\r\n"
                            "\"Mail\",\"C:\\MAIL\\MAIL.EXE\",\"C:\\MAIL\\W.DLL\",\"001\",\"\"\r\n"
                            "\"Web, fast\",\"C:\\WEB\\WEB.EXE\",\"C:\\WEB\\W.DLL\",\"002\",\"\"\r\n"
                            "\"News\",\"C:\\NEWS\\N.EXE\",\"C:\\NEWS\\W.DLL\",\"7\",\"\"\r\n"));
        QVERIFY(reading.Ok());
        QCOMPARE(reading.gate, VersionCheck::Converted);
        QCOMPARE(reading.error, 0);
        QCOMPARE(reading.name, std::string("Old set"));
        QCOMPARE(reading.entries.size(), size_t(3));
        QCOMPARE(reading.entries[1].name, std::string("Web, fast"));
        // A file converted once is not offered again.
        static_cast<void>(ReadConfigFile(path));
        QCOMPARE(script.shown.size(), size_t(1));
    }

    void conversionWithoutApplications() {
        Sandbox sandbox;
        ScriptedMsgBox script({vbYes});
        const std::string path = sandbox.file("old.dat");
        Sandbox::write(path, "\"Nothing yet\"\r\n");
        QCOMPARE(CheckConfigVersion(path).outcome, VersionCheck::Converted);
        QCOMPARE(Sandbox::read(path), QByteArray("\"Nothing yet\",\"VER: 1.1.001\"\r\n"));
    }

    // Only a file whose header and records have the older layout, as the field reader sees them,
    // is offered the conversion. A file that Quillstart reads as current is left alone without a
    // question; regrouping its fields four at a time would scramble it. Anything else is damage,
    // never rewritten.
    void versionCheckOutcomes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("asked");
        const QByteArray records =
            kTwoApplicationsBytes.mid(kTwoApplicationsBytes.indexOf('\n') + 1);
        const int current = int(VersionCheck::Current);
        const int damaged = int(VersionCheck::Damaged);
        QTest::newRow("unknown version, Yes")
            << QByteArray("\"n\",\"VER: 9.9.999\"\r\n") << int(vbYes)
            << int(VersionCheck::UnknownVersion) << true;
        QTest::newRow("empty file")
            << QByteArray() << int(vbYes) << int(VersionCheck::Failed) << false;
        QTest::newRow("version field on a line of its own")
            << "\"n\"\r\n\"ver: 1.1.001\"\r\n" + records << int(vbYes) << current << false;
        QTest::newRow("blank after the comma")
            << "\"n\", \"ver: 1.1.001\"\r\n" + records << int(vbYes) << current << false;
        QTest::newRow("unquoted name")
            << "n,\"ver: 1.1.001\"\r\n" + records << int(vbYes) << current << false;
        QTest::newRow("name alone, then current records")
            << "\"n\"\r\n" + records << int(vbYes) << damaged << false;
        QTest::newRow("old file cut mid-record")
            << QByteArray("\"n\"\r\n\"a\",\"b\",\"c\",\"001\"\r\n\"d\",\"e\"") << int(vbYes)
            << damaged << false;
        QTest::newRow("old record over two lines")
            << QByteArray("\"n\"\r\n\"a\",\"b\"\r\n\"c\",\"001\"\r\n") << int(vbYes) << damaged
            << false;
        QTest::newRow("old name with a quote open across a line end")
            << QByteArray("\"Home\r\ndial-up\"\r\n") << int(vbYes) << damaged << false;
        // An unquoted old field may hold a quote, which the current layout cannot carry.
        QTest::newRow("old field holding a quote")
            << QByteArray("\"n\"\r\n\"a\",b\"c,\"d\",\"001\"\r\n") << int(vbYes)
            << int(VersionCheck::Failed) << true;
        QTest::newRow("old file, No")
            << QByteArray("\"n\"\r\n") << int(vbNo) << int(VersionCheck::Declined) << true;
    }
    void versionCheckOutcomes() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, answer);
        QFETCH(int, outcome);
        QFETCH(bool, asked);
        Sandbox sandbox;
        ScriptedMsgBox script({answer});
        const std::string path = sandbox.file("c.dat");
        Sandbox::write(path, bytes);
        QCOMPARE(int(CheckConfigVersion(path).outcome), outcome);
        QCOMPARE(script.shown.size(), size_t(asked ? 1 : 0));
        QCOMPARE(Sandbox::read(path), bytes);
    }

    // Each file read by both programs' code gives one answer: the same entry for the command,
    // or none, or a refusal. Quillstart has one message for every header that is not current,
    // Old Configuration Version; Quilldesk asks to convert the older layout and another version
    // ("old", answered No here), and calls anything else damaged.
    void oneReadingForBothPrograms_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("answer"); // found, not registered, cut short, old, damaged
        QTest::addColumn<QByteArray>("storeId");
        const QByteArray records =
            kTwoApplicationsBytes.mid(kTwoApplicationsBytes.indexOf('\n') + 1);
        const QByteArray header = "\"n\",\"VER: 1.1.001\"\r\n";
        const QByteArray web = "C:\\WEB\\WEB.EXE";
        const auto entry = [](const QByteArray& command, const QByteArray& storeId) {
            return "\"a\",\"" + command + "\",\"w\",\"" + storeId + "\",\"\"\r\n";
        };
        QTest::newRow("version field on a line of its own")
            << "\"n\"\r\n\"ver: 1.1.001\"\r\n" + records << web << "found" << QByteArray("002");
        QTest::newRow("blank after the comma")
            << "\"n\", \"ver: 1.1.001\"\r\n" + records << web << "found" << QByteArray("002");
        QTest::newRow("unquoted name")
            << "n,\"ver: 1.1.001\"\r\n" + records << web << "found" << QByteArray("002");
        QTest::newRow("false version field")
            << "\"\",\"VER:_1.1.001\"\r\n" + records << web << "damaged" << QByteArray();
        QTest::newRow("header with a quote left open")
            << "x\",\"123451.1.001\r\n" + records << web << "damaged" << QByteArray();
        QTest::newRow("older layout")
            << kOldThreeApplications << QByteArray("C:\\MAIL\\MAIL.EXE") << "old" << QByteArray();
        QTest::newRow("another version")
            << "\"n\",\"VER: 2.0.000\"\r\n" + records << web << "old" << QByteArray();
        QTest::newRow("older layout with a five-field record")
            << "\"n\"\r\n" + entry(web, "001") << web << "damaged" << QByteArray();
        // A StoreId of another length is given as read by both programs, and names no stored
        // copy in either.
        QTest::newRow("StoreId of four digits")
            << header + entry(web, "0012") << web << "found" << QByteArray("0012");
        QTest::newRow("StoreId with a trailing blank")
            << header + entry(web, "001 ") << web << "found" << QByteArray("001 ");
        QTest::newRow("StoreId of one digit")
            << header + entry(web, "7") << web << "found" << QByteArray("7");
        // The end-of-file mark of Windows 95 editors leaves nothing out.
        QTest::newRow("Ctrl-Z at the end") << header + entry("C:\\MAIL.EXE", "001") + "\x1a" << web
                                           << "not registered" << QByteArray();
        QTest::newRow("Ctrl-Z after the entry found")
            << header + entry(web, "002") + "\x1a" << web << "found" << QByteArray("002");
        const QByteArray longName(int(kLongestRecord), 'x');
        QTest::newRow("record over the bound")
            << header + "\"" + longName + "\",\"C:\\L.EXE\",\"w\",\"001\",\"\"\r\n" +
                   entry(web, "002")
            << web << "cut short" << QByteArray();
        QTest::newRow("blank lines before a record")
            << header + QByteArray(int(kLongestRecord), '\n') + entry(web, "002") << web << "found"
            << QByteArray("002");
        QTest::newRow("case beyond ASCII, UTF-8")
            << header + entry("C:\\J\xc3\xb6rg M\xc3\xbcller\\RUN.EXE", "003")
            << QByteArray("c:\\J\xc3\x96RG M\xc3\x9cLLER\\run.exe") << "found" << QByteArray("003");
        QTest::newRow("case beyond ASCII, Windows-1252")
            << header + entry("C:\\J\xf6rg M\xfcller\\RUN.EXE", "004")
            << QByteArray("C:\\J\xd6RG M\xdcLLER\\RUN.EXE") << "found" << QByteArray("004");
        // The two spellings of one command, as a Windows 95 file and a terminal or a desktop
        // entry give them, with the separators and the case of a drive-letter path beside.
        QTest::newRow("Windows-1252 recorded, UTF-8 given")
            << header + entry("C:\\Programme\\R\xe9sum\xe9\\RESUME.EXE", "004")
            << QByteArray("C:\\Programme\\R\xc3\xa9sum\xc3\xa9\\RESUME.EXE") << "found"
            << QByteArray("004");
        QTest::newRow("UTF-8 recorded, Windows-1252 given")
            << header + entry("C:\\Programme\\R\xc3\xa9sum\xc3\xa9\\RESUME.EXE", "005")
            << QByteArray("c:/programme/r\xc9sum\xc9/resume.exe") << "found" << QByteArray("005");
        QTest::newRow("the first of the two spellings")
            << header + entry("/opt/Caf\xc3\xa9/run", "006") + entry("/opt/Caf\xe9/run", "007")
            << QByteArray("/opt/CAF\xc9/RUN") << "found" << QByteArray("006");
        QTest::newRow("another letter in the other encoding")
            << header + entry("C:\\J\xf6rg\\RUN.EXE", "004")
            << QByteArray("C:\\J\xc3\xa4rg\\RUN.EXE") << "not registered" << QByteArray();
    }
    void oneReadingForBothPrograms() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, command);
        QFETCH(QString, answer);
        QFETCH(QByteArray, storeId);
        Sandbox sandbox;
        ScriptedMsgBox script({vbNo});
        const std::string path = sandbox.file("c.dat");
        Sandbox::write(path, bytes);

        const Answers answers = BothAnswers(path, command.toStdString());
        QCOMPARE(answers.desk, answer);
        QCOMPARE(answers.start == "old" && answer == "damaged" ? "damaged" : answers.start, answer);
        QCOMPARE(QByteArray::fromStdString(answers.deskStoreId), storeId);
        QCOMPARE(QByteArray::fromStdString(answers.startStoreId), storeId);
        QCOMPARE(script.shown.size(), size_t(answer == "old" ? 1 : 0));
        QCOMPARE(Sandbox::read(path), bytes);
    }

    // Quilldesk writes nothing that Quillstart cannot read: the longest record is written and
    // read back by both, one byte more is refused and nothing is written.
    void recordsPastTheBoundAreNotWritten_data() {
        QTest::addColumn<int>("field"); // 0 the configuration's name, 1 an entry's command
        QTest::addColumn<int>("extra"); // bytes past the longest record
        QTest::newRow("longest header") << 0 << 0;
        QTest::newRow("header a byte longer") << 0 << 1;
        QTest::newRow("longest record") << 1 << 0;
        QTest::newRow("record a byte longer") << 1 << 1;
    }
    void recordsPastTheBoundAreNotWritten() {
        QFETCH(int, field);
        QFETCH(int, extra);
        Sandbox sandbox;
        ScriptedMsgBox script;
        std::string name = "n";
        std::vector<ApplicationEntry> entries = kTwoApplications;
        ApplicationEntry& e = entries[0];
        // Three bytes a field for its quotes and comma, or the line end's first byte.
        const size_t others = field == 0 ? std::string(kVersionField).size() + 6
                                         : e.name.size() + e.winsockSource.size() +
                                               e.storeId.size() + e.wsock32Source.size() + 15;
        (field == 0 ? name : e.command) = std::string(kLongestRecord - others + size_t(extra), 'c');
        const std::string path = sandbox.file("c.dat");
        if (extra > 0) {
            QCOMPARE(WhatCannotBeWritten(name, entries), Unwritable::TooLong);
            QCOMPARE(WriteConfigFile(path, name, entries), int(platform::ErrInvalidArgument));
            QVERIFY(!QFile::exists(QString::fromStdString(path)));
            return;
        }
        QCOMPARE(WhatCannotBeWritten(name, entries), Unwritable::None);
        QCOMPARE(WriteConfigFile(path, name, entries), 0);
        const ConfigReading reading = ReadConfigFile(path);
        QVERIFY(reading.Ok());
        QVERIFY(!reading.cutShort);
        QCOMPARE(reading.name, name);
        QVERIFY(reading.entries == entries);
        for (const ApplicationEntry& entry : entries) {
            const CommandLookup lookup = FindCommandInConfig(path, entry.command);
            QCOMPARE(lookup.result, LookupResult::Found);
            QCOMPARE(lookup.storeId, entry.storeId);
        }
    }

    // Upper-casing reads each text in its own encoding: UTF-8, or Windows-1252 for other 8-bit
    // text; the two spellings of one text are the same.
    void upperCaseOfTheTextsEncoding_data() {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("ASCII") << QByteArray("c:\\web.exe") << QByteArray("C:\\WEB.EXE") << true;
        QTest::newRow("ASCII, another letter")
            << QByteArray("C:\\WEB.EXE") << QByteArray("C:\\WEB.EXF") << false;
        QTest::newRow("UTF-8 umlauts") << QByteArray("J\xc3\xb6rg M\xc3\xbcller")
                                       << QByteArray("J\xc3\x96RG M\xc3\x9cLLER") << true;
        QTest::newRow("UTF-8 Greek and Cyrillic")
            << QByteArray("\xcf\x83\xd0\xb6") << QByteArray("\xce\xa3\xd0\x96") << true;
        QTest::newRow("UTF-8 dotless i, shorter upper-cased")
            << QByteArray("F\xc4\xb1LE") << QByteArray("FILE") << true;
        QTest::newRow("UTF-8 sharp s has no single upper case") << QByteArray("STRA\xc3\x9f"
                                                                              "E")
                                                                << QByteArray("STRASSE") << false;
        QTest::newRow("UTF-8 alpha with ypogegrammeni, a simple upper case of one letter")
            << QByteArray("\xe1\xbe\x80\xe1\xbe\xb3") << QByteArray("\xe1\xbe\x88\xe1\xbe\xbc")
            << true;
        QTest::newRow("UTF-8 omega with ypogegrammeni and eta with it")
            << QByteArray("\xe1\xbf\xb3\xe1\xbf\x83") << QByteArray("\xe1\xbf\xbc\xe1\xbf\x8c")
            << true;
        QTest::newRow("Windows-1252 umlauts")
            << QByteArray("J\xf6rg M\xfcller") << QByteArray("J\xd6RG M\xdcLLER") << true;
        QTest::newRow("Windows-1252 s caron, oe, z caron, y diaeresis")
            << QByteArray("\x9a\x9c\x9e\xff") << QByteArray("\x8a\x8c\x8e\x9f") << true;
        QTest::newRow("Windows-1252 division and multiplication signs")
            << QByteArray("\xf7") << QByteArray("\xd7") << false;
        QTest::newRow("one letter in each encoding")
            << QByteArray("J\xf6rg") << QByteArray("J\xc3\xb6rg") << true;
        QTest::newRow("each encoding, upper-cased in the other")
            << QByteArray("R\xe9sum\xe9") << QByteArray("R\xc3\x89SUM\xc3\x89") << true;
        QTest::newRow("Windows-1252 euro and its UTF-8")
            << QByteArray("\x80 5") << QByteArray("\xe2\x82\xac 5") << true;
        QTest::newRow("Windows-1252 micro sign, UTF-8 capital mu")
            << QByteArray("\xb5") << QByteArray("\xce\x9c") << true;
        QTest::newRow("UTF-8 ending in the Windows-1252 bytes of the same letter")
            << QByteArray("\xc2\xb5") << QByteArray("\xb5") << true;
        QTest::newRow("the bytes of a UTF-8 letter in a text that is not UTF-8")
            << QByteArray("\xc3\xa9\xff") << QByteArray("\xc3\x83\xc2\xa9\xc3\xbf") << true;
        QTest::newRow("other letters in each encoding")
            << QByteArray("J\xf6rg") << QByteArray("J\xc3\xa4rg") << false;
    }
    void upperCaseOfTheTextsEncoding() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, same);
        QCOMPARE(platform::SameUpperCase(a.toStdString(), b.toStdString()), same);
        QCOMPARE(platform::SameUpperCase(b.toStdString(), a.toStdString()), same);
    }

    void readerReportsTrouble() {
        Sandbox sandbox;
        ScriptedMsgBox script({vbNo});
        QCOMPARE(ReadConfigFile(sandbox.file("none.dat")).error, int(platform::ErrFileNotFound));
        Sandbox::write(sandbox.file("empty.dat"), "");
        QCOMPARE(ReadConfigFile(sandbox.file("empty.dat")).error, int(platform::ErrInputPastEnd));

        Sandbox::write(sandbox.file("cut.dat"),
                       kTwoApplicationsBytes + "\"Third\",\"C:\\T.EXE\",\"C:");
        const ConfigReading cut = ReadConfigFile(sandbox.file("cut.dat"));
        QCOMPARE(cut.error, 0);
        QVERIFY(cut.cutShort);
        QVERIFY(cut.entries == kTwoApplications);
    }

    // Damaged or hostile files end the reading without a crash or a hang.
    void hostileFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("truncated header") << QByteArray("\"Home dial");
        QTest::newRow("unbalanced quotes")
            << QByteArray("\"n\",\"VER: 1.1.001\"\r\n\"a\",\"b\r\n\"c\",d\"\r\n");
        QByteArray noise;
        for (int i = 0; i < 65536; ++i)
            noise += char((i * 7919 + 13) % 256);
        QTest::newRow("binary noise") << noise;
        QTest::newRow("very long line") << "\"n\",\"VER: 1.1.001\"\r\n\"" +
                                               QByteArray(4 * 1024 * 1024, 'x') +
                                               "\",\"b\",\"c\",\"001\",\"\"\r\n";
        QTest::newRow("only commas and line ends") << QByteArray(",,,\r\n\r\n,\n\r,,");
        QTest::newRow("nul bytes") << QByteArray("\"n\0\",\"VER: 1.1.001\"\r\n\0\0\0", 24);
    }
    void hostileFiles() {
        QFETCH(QByteArray, bytes);
        Sandbox sandbox;
        ScriptedMsgBox script({vbYes, vbYes});
        const std::string path = sandbox.file("bad.dat");
        Sandbox::write(path, bytes);
        const ConfigReading reading = ReadConfigFile(path);
        QVERIFY(script.shown.size() <= 1);
        for (const ApplicationEntry& entry : reading.entries)
            QCOMPARE(entry.storeId.size(), size_t(3));
        const CommandLookup lookup = FindCommandInConfig(path, "C:\\T.EXE");
        QVERIFY(lookup.result != LookupResult::Found);
    }

    void launcherLookup_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("storeId");
        QTest::newRow("exact") << kTwoApplicationsBytes << "C:\\WEB\\WEB.EXE"
                               << int(LookupResult::Found) << "002";
        QTest::newRow("ignores case")
            << kTwoApplicationsBytes << "c:\\web\\web.exe" << int(LookupResult::Found) << "002";
        QTest::newRow("whole text only") << kTwoApplicationsBytes << "C:\\WEB\\WEB.EXE -x"
                                         << int(LookupResult::NotRegistered) << "";
        QTest::newRow("first of two wins")
            << kTwoApplicationsBytes + "\"Again\",\"C:\\WEB\\WEB.EXE\",\"w\",\"003\",\"\"\r\n"
            << "C:\\WEB\\WEB.EXE" << int(LookupResult::Found) << "002";
        QTest::newRow("lower case version passes")
            << QByteArray("\"n\",\"ver: 1.1.001\"\r\n\"a\",\"X\",\"w\",\"004\",\"\"\r\n") << "x"
            << int(LookupResult::Found) << "004";
        QTest::newRow("old version")
            << kOldThreeApplications << "C:\\MAIL\\MAIL.EXE" << int(LookupResult::OldVersion) << "";
        QTest::newRow("header only old")
            << QByteArray("\"n\"\r\n") << "a" << int(LookupResult::OldVersion) << "";
        QTest::newRow("empty file") << QByteArray() << "a" << int(LookupResult::OldVersion) << "";
        // The match comes before the damage, so later records are never read.
        QTest::newRow("match before damage")
            << kTwoApplicationsBytes + "\"bro"
            << "C:\\MAIL\\MAIL.EXE" << int(LookupResult::Found) << "001";
    }
    void launcherLookup() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, command);
        QFETCH(int, result);
        QFETCH(QString, storeId);
        Sandbox sandbox;
        const std::string path = sandbox.file("default.dat");
        Sandbox::write(path, bytes);
        const CommandLookup lookup = FindCommandInConfig(path, command.toStdString());
        QCOMPARE(int(lookup.result), result);
        QCOMPARE(QString::fromStdString(lookup.storeId), storeId);
    }

    // The launcher takes a record in the usual form whole; every other form falls to the field
    // reader. Either way the records come out exactly as field by field reading gives them.
    void usualRecordsReadAsFieldByField_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("usualRecords"); // how many of them have the usual form
        const QByteArray usual = "\"a\",\"C:\\A.EXE\",\"w\",\"001\",\"x\"";
        QTest::newRow("CR LF") << usual + "\r\n" + usual + "\r\n" << 2;
        QTest::newRow("LF") << usual + "\n" + usual + "\n" << 2;
        QTest::newRow("CR") << usual + "\r" + usual + "\r" << 2;
        QTest::newRow("no line end at the end") << usual + "\r\n" + usual << 1;
        QTest::newRow("empty fields") << QByteArray("\"\",\"\",\"\",\"\",\"\"\r\n") + usual + "\n"
                                      << 2;
        QTest::newRow("fields holding commas and blanks")
            << QByteArray("\",\",\" , \",\",,\",\"001\",\"a, b\"\r\n") + usual + "\n"
            << 2;
        QTest::newRow("longer than sixteen bytes")
            << "\"" + QByteArray(40, 'n') + "\",\"" + QByteArray(17, 'c') + "\",\"" +
                   QByteArray(16, 'w') + "\",\"001\",\"" + QByteArray(15, 'x') + "\"\r\n" + usual
            << 1;
        QTest::newRow("blank before a field")
            << "\"a\", \"b\",\"c\",\"001\",\"x\"\r\n" + usual + "\n"
            << 1;
        QTest::newRow("text after a closing quote")
            << "\"a\"z,\"b\",\"c\",\"001\",\"x\"\n" + usual + "\n"
            << 1;
        QTest::newRow("a byte between a closing quote and the next field")
            << "\"a\"x\"b\",\"c\",\"001\",\"x\"\r\n" + usual + "\n"
            << 0;
        QTest::newRow("sixth field") << "\"a\",\"b\",\"c\",\"001\",\"x\",\"y\"\r\n" + usual + "\n"
                                     << 0;
        QTest::newRow("record over two lines")
            << "\"a\",\"b\",\"c\"\r\n\"001\",\"x\"\r\n" + usual + "\n"
            << 1;
        QTest::newRow("unquoted field") << "\"a\",b,\"c\",\"001\",\"x\"\r\n" + usual + "\n" << 1;
        QTest::newRow("quote open at the line end")
            << "\"a\",\"b\",\"c\",\"001\",\"x\r\n" + usual + "\n"
            << 0;
        QTest::newRow("quote open at the end") << usual + "\r\n\"a\",\"b\",\"c\",\"001\",\"x" << 1;
        QTest::newRow("blank lines between") << usual + "\r\n\r\n  \r\n" + usual + "\n" << 1;
        QTest::newRow("usual record after a sixth field on its line")
            << "\"a\",\"b\",\"c\",\"001\",\"x\"," + usual + "\r\n"
            << 1;
    }
    void usualRecordsReadAsFieldByField() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, usualRecords);
        int takenWhole = 0;
        ReadUsualAndPlain(bytes, takenWhole);
        QCOMPARE(takenWhole, usualRecords);
    }

    // The quick reading classifies sixty-four bytes at a time: a long run of usual records, each
    // field and record end falling at another place in those blocks, some fields holding a tab,
    // is read as field by field, each record taken whole; so is the same run with one of its
    // bytes in the middle made a quote, a line end or a letter, wherever that byte is.
    void usualRecordsAnywhereInTheBlocks() {
        QByteArray bytes;
        const char* const lineEnds[] = {"\r\n", "\n", "\r"};
        for (int i = 0; i < 120; ++i)
            bytes += "\"" + QByteArray(i * 7 % 71, i % 4 ? 'n' : '\t') + "\",\"" +
                     QByteArray(i * 13 % 67, 'c') + "\",\"" + QByteArray(i % 5, 'w') +
                     "\",\"001\",\"" + QByteArray(i * 3 % 29, 'x') + "\"" + lineEnds[i % 3];
        int takenWhole = 0;
        ReadUsualAndPlain(bytes, takenWhole);
        QCOMPARE(takenWhole, 120);
        const int middle = bytes.indexOf('\n', bytes.size() / 2) + 1;
        for (int at = middle; at < middle + 200; ++at)
            for (const char fault : {'"', '\r', '\n', ',', 'q'}) {
                QByteArray faulty = bytes;
                faulty[at] = fault;
                ReadUsualAndPlain(faulty, takenWhole);
                if (QTest::currentTestFailed())
                    QFAIL(qPrintable(QString("byte %1 made %2").arg(at).arg(int(fault))));
            }
    }

    // Quillstart looks through a window of quoted fields at once. Whenever it takes a window so,
    // the fields are the ones FieldReader takes, from the same places: in the form Quilldesk
    // writes, with each kind of line end, a field's delimiter on its own line and blank lines,
    // and with any byte in any place changed.
    void quotedFieldsReadAsFieldByField() {
        if (!QuotedFields::Available())
            QSKIP("this processor has no AVX2: Quillstart reads every window field by field");
        QByteArray bytes;
        const char* const delimiters[] = {"\r\n", "\n", "\r", ",\r\n", "\r\n\r\n"};
        for (int i = 0; i < 40; ++i)
            bytes += "\"" + QByteArray(i * 7 % 71, 'n') + "\",\"" + QByteArray(i * 13 % 67, '\t') +
                     "\",\"\",\"001\",\"" + QByteArray(i * 3 % 29, '\xe9') + "\"" +
                     delimiters[i % 5];
        QVERIFY(ReadQuotedAndPlain(bytes));
        int taken = 0;
        for (int at = 0; at < bytes.size(); ++at) {
            for (const char fault : {'"', '\r', '\n', ',', ' ', 'q', '\0'}) {
                QByteArray faulty = bytes;
                faulty[at] = fault;
                taken += ReadQuotedAndPlain(faulty);
                if (QTest::currentTestFailed())
                    QFAIL(qPrintable(QString("byte %1 made %2").arg(at).arg(int(fault))));
            }
            taken += ReadQuotedAndPlain(QByteArray(bytes).remove(at, 1));
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QString("byte %1 taken out").arg(at)));
        }
        // Most changes leave quoted fields alone, read this way; many others are not.
        QVERIFY(taken > bytes.size());
        QVERIFY(taken < 8 * bytes.size());
    }

    // Quillstart's answer is Quilldesk's for a file of several windows, whatever one byte of it
    // is: near the first window's end, in the record looked for and in the one after.
    void quickLookupGivesQuilldesksAnswer() {
        Sandbox sandbox;
        ScriptedMsgBox script;
        const std::string path = sandbox.file("default.dat");
        QByteArray bytes = "\"Dial-up\",\"VER: 1.1.001\"\r\n";
        for (int i = 0; bytes.size() < 20 * 1024; ++i)
            bytes += "\"App " + QByteArray::number(i) + "\",\"C:\\APPS\\" + QByteArray::number(i) +
                     ".EXE\",\"C:\\W.DLL\",\"" + QByteArray::number(i % 900 + 100) + "\",\"\"" +
                     (i % 2 ? "\r\n" : "\n");
        const int found = bytes.indexOf("C:\\APPS\\400.EXE");
        const int windowEnd = bytes.lastIndexOf('\n', 16 * 1024 - 1) + 1;
        const std::string command = "c:\\apps\\400.exe";
        const auto same = [&](const QByteArray& file) {
            Sandbox::write(path, file);
            const Answers answers = BothAnswers(path, command);
            return answers.desk == answers.start && answers.deskStoreId == answers.startStoreId;
        };
        QVERIFY(same(bytes));
        QVERIFY(found > windowEnd);
        QCOMPARE(BothAnswers(path, command).startStoreId, std::string("500"));
        for (const int from : {windowEnd - 70, found - 40, int(bytes.size()) - 60})
            for (int at = from; at < from + 70 && at < bytes.size(); ++at)
                for (const char fault : {'"', '\r', '\n', ',', ' ', '\x1a'}) {
                    QByteArray faulty = bytes;
                    faulty[at] = fault;
                    if (!same(faulty))
                        QFAIL(qPrintable(QString("byte %1 made %2").arg(at).arg(int(fault))));
                }
        QVERIFY(script.shown.empty());
    }

  private:
    // What each program makes of the file for the command: found, not registered, cut short,
    // old (Quillstart's one answer for every header that is not current) or damaged, and the
    // StoreId found.
    struct Answers {
        QString desk, start;
        std::string deskStoreId, startStoreId;
    };
    static Answers BothAnswers(const std::string& path, const std::string& command) {
        Answers answers;
        const ConfigReading desk = ReadConfigFile(path);
        answers.desk = desk.gate == VersionCheck::Declined  ? "old"
                       : desk.gate == VersionCheck::Damaged ? "damaged"
                       : desk.cutShort                      ? "cut short"
                                                            : "not registered";
        if (desk.Ok())
            for (const ApplicationEntry& e : desk.entries)
                if (SameCommand(e.command, command)) {
                    answers.desk = "found";
                    answers.deskStoreId = e.storeId;
                    break;
                }
        const CommandLookup start = FindCommandInConfig(path, command);
        answers.start = start.result == LookupResult::Found        ? "found"
                        : start.result == LookupResult::OldVersion ? "old"
                        : start.cutShort                           ? "cut short"
                                                                   : "not registered";
        answers.startStoreId = start.storeId;
        return answers;
    }

    // Reads the bytes with NextUsualRecord, and Next after a record that is not usual, beside
    // Next alone; both take the same fields from the same places. takenWhole counts the records
    // NextUsualRecord took.
    // When QuotedFields takes the bytes, FieldReader takes the same fields from the same places,
    // and no more; gives whether QuotedFields took them.
    static bool ReadQuotedAndPlain(const QByteArray& bytes) {
        const std::string_view text(bytes.constData(), size_t(bytes.size()));
        QuotedFields quoted;
        if (!quoted.Read(text))
            return false;
        FieldReader plain(text);
        std::string_view expected;
        size_t index = 0;
        for (; plain.Next(expected); ++index) {
            [&] {
                QVERIFY(index < quoted.Count());
                QCOMPARE(quoted.Field(index).data(), expected.data());
                QCOMPARE(quoted.Field(index).size(), expected.size());
            }();
            if (QTest::currentTestFailed())
                return true;
        }
        [&] {
            QVERIFY(!plain.Damaged());
            QCOMPARE(index, quoted.Count());
        }();
        return true;
    }

    static void ReadUsualAndPlain(const QByteArray& bytes, int& takenWhole) {
        const std::string_view text(bytes.constData(), size_t(bytes.size()));
        FieldReader quick(text), plain(text);
        takenWhole = 0;
        for (;;) {
            std::string_view taken[5], expected[5];
            int got = 0;
            if (quick.NextUsualRecord(taken, 5)) {
                got = 5;
                ++takenWhole;
            }
            while (got < 5 && quick.Next(taken[got]))
                ++got;
            int want = 0;
            while (want < 5 && plain.Next(expected[want]))
                ++want;
            QCOMPARE(got, want);
            QCOMPARE(quick.Damaged(), plain.Damaged());
            for (int i = 0; i < got; ++i) {
                QCOMPARE(taken[i].data(), expected[i].data());
                QCOMPARE(taken[i].size(), expected[i].size());
            }
            if (got < 5)
                break;
        }
    }

  private slots:

    // Quillstart reads the configuration a block at a time: a record that straddles a block's
    // end, runs on across lines there or follows a line longer than a block is found as if the
    // whole file had been read.
    void launcherLookupAcrossBlocks_data() {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("fillerLength"); // of the line before the record, about
        const QByteArray usual = "\"t\",\"C:\\T.EXE\",\"w\",\"007\",\"\"";
        QTest::newRow("CR LF") << QByteArray("\r\n") << usual << 16 * 1024;
        QTest::newRow("LF") << QByteArray("\n") << usual << 16 * 1024;
        QTest::newRow("CR") << QByteArray("\r") << usual << 16 * 1024;
        QTest::newRow("over two lines")
            << QByteArray("\r\n") << QByteArray("\"t\",\"C:\\T.EXE\",\r\n\"w\",\"007\",\"\"")
            << 16 * 1024;
        QTest::newRow("unquoted, with blanks")
            << QByteArray("\r\n") << QByteArray(" t , C:\\T.EXE ,w, 007 ,x") << 16 * 1024;
        QTest::newRow("after a line longer than a block")
            << QByteArray("\r\n") << usual << 40 * 1024;
    }
    void launcherLookupAcrossBlocks() {
        QFETCH(QByteArray, lineEnd);
        QFETCH(QByteArray, record);
        QFETCH(int, fillerLength);
        Sandbox sandbox;
        const std::string path = sandbox.file("default.dat");
        const QByteArray header = "\"n\",\"VER: 1.1.001\"" + lineEnd;
        const QByteArray fillerRest = "\",\"C:\\F.EXE\",\"w\",\"001\",\"\"" + lineEnd;
        for (int shift = -48; shift <= 48; ++shift) {
            const int nameLength =
                fillerLength + shift - int(header.size()) - 1 - int(fillerRest.size());
            const QByteArray bytes = header + "\"" + QByteArray(nameLength, 'f') + fillerRest +
                                     record + lineEnd + "\"u\",\"C:\\U.EXE\",\"w\",\"002\",\"\"" +
                                     lineEnd;
            Sandbox::write(path, bytes);
            const CommandLookup lookup = FindCommandInConfig(path, "c:\\t.exe");
            QCOMPARE(lookup.result, LookupResult::Found);
            QCOMPARE(QString::fromStdString(lookup.storeId), QString("007"));
            QVERIFY(!lookup.cutShort);
            QCOMPARE(FindCommandInConfig(path, "C:\\U.EXE").storeId, std::string("002"));
            QCOMPARE(FindCommandInConfig(path, "C:\\NONE.EXE").result, LookupResult::NotRegistered);
        }
    }

    // Quilldesk reads the configuration a window of lines at a time too: a record that straddles
    // a window's end, runs on across lines there or follows a line longer than a window is read
    // as if the whole file had been, and so is a header longer than a window.
    void readingAcrossWindows_data() {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("fillerLength"); // of the line before the record, about
        QTest::addColumn<QString>("lastField");
        const QByteArray usual = "\"t\",\"C:\\T.EXE\",\"w\",\"007\",\"\"";
        QTest::newRow("CR LF") << QByteArray("\r\n") << usual << 16 * 1024 << "";
        QTest::newRow("LF") << QByteArray("\n") << usual << 16 * 1024 << "";
        QTest::newRow("CR") << QByteArray("\r") << usual << 16 * 1024 << "";
        QTest::newRow("over two lines")
            << QByteArray("\r\n") << QByteArray("\"t\",\"C:\\T.EXE\",\r\n\"w\",\"007\",\"\"")
            << 16 * 1024 << "";
        QTest::newRow("unquoted, with blanks")
            << QByteArray("\r\n") << QByteArray(" t , C:\\T.EXE ,w, 007 ,x") << 16 * 1024 << "x";
        QTest::newRow("after a line longer than a window")
            << QByteArray("\r\n") << usual << 40 * 1024 << "";
    }
    void readingAcrossWindows() {
        QFETCH(QByteArray, lineEnd);
        QFETCH(QByteArray, record);
        QFETCH(int, fillerLength);
        QFETCH(QString, lastField);
        Sandbox sandbox;
        const std::string path = sandbox.file("large.dat");
        const QByteArray header = "\"n\",\"VER: 1.1.001\"" + lineEnd;
        const QByteArray fillerRest = "\",\"C:\\F.EXE\",\"w\",\"001\",\"\"" + lineEnd;
        for (int shift = -48; shift <= 48; ++shift) {
            const int nameLength =
                fillerLength + shift - int(header.size()) - 1 - int(fillerRest.size());
            Sandbox::write(path, header + "\"" + QByteArray(nameLength, 'f') + fillerRest + record +
                                     lineEnd + "\"u\",\"C:\\U.EXE\",\"w\",\"002\",\"\"" + lineEnd);
            const ConfigReading reading = ReadConfigFile(path);
            QVERIFY(reading.Ok());
            QVERIFY(!reading.cutShort);
            QCOMPARE(reading.name, std::string("n"));
            const std::vector<ApplicationEntry> expected = {
                {std::string(size_t(nameLength), 'f'), "C:\\F.EXE", "w", "001", ""},
                {"t", "C:\\T.EXE", "w", "007", lastField.toStdString()},
                {"u", "C:\\U.EXE", "w", "002", ""}};
            QVERIFY(reading.entries == expected);
        }
    }
    // A header over two lines, its first line about a window long.
    void headerAcrossWindows() {
        Sandbox sandbox;
        ScriptedMsgBox script({vbNo});
        const std::string path = sandbox.file("long.dat");
        const QByteArray records =
            kTwoApplicationsBytes.mid(kTwoApplicationsBytes.indexOf('\n') + 1);
        for (int shift = -48; shift <= 48; ++shift) {
            const QByteArray name(16 * 1024 + shift, 'n');
            Sandbox::write(path, "\"" + name + "\",\r\n\"VER: 1.1.001\"\r\n" + records);
            const ConfigReading reading = ReadConfigFile(path);
            QVERIFY(reading.Ok());
            QCOMPARE(reading.name, name.toStdString());
            QVERIFY(reading.entries == kTwoApplications);
        }
        QVERIFY(script.shown.empty());
    }

    void launcherLookupCannotRead() {
        Sandbox sandbox;
        QCOMPARE(FindCommandInConfig(sandbox.file("none.dat"), "a").result,
                 LookupResult::CannotRead);
        // Neither a folder nor a pipe is read: a pipe with no writer would wait for ever.
        QCOMPARE(FindCommandInConfig(sandbox.file("config"), "a").result, LookupResult::CannotRead);
        QCOMPARE(::mkfifo(sandbox.file("pipe.dat").c_str(), 0600), 0);
        QCOMPARE(FindCommandInConfig(sandbox.file("pipe.dat"), "a").result,
                 LookupResult::CannotRead);
        Sandbox::write(sandbox.file("cut.dat"), kTwoApplicationsBytes + "\"x\",\"C:\\Y");
        const CommandLookup cut = FindCommandInConfig(sandbox.file("cut.dat"), "C:\\Y");
        QCOMPARE(cut.result, LookupResult::NotRegistered);
        QVERIFY(cut.cutShort);
    }

    // Hostile and huge configurations.

    // A line's end is looked for only as far as the line goes: lines ended by CR alone hold no
    // line feed to stop at, and looking for one through the rest of the file on every line made
    // reading them quadratic. Here the rest of the file lies in a page that cannot be read.
    void lineEndIsLookedForOnlyAsFarAsTheLine() {
        const size_t page = size_t(::sysconf(_SC_PAGESIZE));
        void* const mapped =
            ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        QVERIFY(mapped != MAP_FAILED);
        char* const bytes = static_cast<char*>(mapped);
        const QByteArray lines = "\"n\",\"VER: 1.1.001\"\r\"a\",\"b\",\"c\",\"001\",\"\"\r";
        std::memset(bytes, 'x', page);
        std::memcpy(bytes, lines.constData(), size_t(lines.size()));
        QCOMPARE(::mprotect(bytes + page, page, PROT_NONE), 0);

        FieldReader reader(std::string_view(bytes, 2 * page));
        std::string fields[7];
        for (std::string& field : fields)
            QVERIFY(reader.Next(field));
        QCOMPARE(fields[1], std::string(kVersionField));
        QCOMPARE(fields[6], std::string());
        QVERIFY(reader.Position() == bytes + lines.size());
        ::munmap(mapped, 2 * page);
    }

    // Quilldesk reads only a regular file within the bound, opened without blocking; anything
    // else is refused unread, and the reading says why. A pipe with no writer would have been
    // waited on for ever, a device read without end, a huge file read whole.
    void readerRefusesWhatIsNoFileWithinTheBound_data() {
        QTest::addColumn<QString>("nonFile");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("sparseSize");
        QTest::addColumn<int>("refused");
        const int notRegular = int(ConfigRefusal::NotRegularFile);
        QTest::newRow("pipe") << "pipe" << QByteArray() << qint64(0) << notRegular;
        QTest::newRow("link to /dev/zero") << "device" << QByteArray() << qint64(0) << notRegular;
        QTest::newRow("folder") << "folder" << QByteArray() << qint64(0) << notRegular;
        QTest::newRow("a byte over the bound")
            << "" << kTwoApplicationsBytes << kConfigFileBound + 1 << int(ConfigRefusal::TooLarge);
        QTest::newRow("header and a 2 GB open field")
            << "" << QByteArray("\"n\",\"VER: 1.1.001\"\r\n\"") << (qint64(2) << 30)
            << int(ConfigRefusal::TooLarge);
    }
    void readerRefusesWhatIsNoFileWithinTheBound() {
        QFETCH(QString, nonFile);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, sparseSize);
        QFETCH(int, refused);
        Sandbox sandbox;
        ScriptedMsgBox script;
        const std::string path = sandbox.file("hostile.dat");
        if (nonFile.isEmpty())
            Sandbox::writeSparse(path, bytes, sparseSize);
        else
            Sandbox::putNonFile(path, nonFile);
        const ConfigReading reading = ReadConfigFile(path);
        QCOMPARE(reading.error, int(platform::ErrPathFileAccess));
        QCOMPARE(int(reading.refused), refused);
        QVERIFY(reading.name.empty());
        QVERIFY(script.shown.empty());
        const VersionCheckResult check = CheckConfigVersion(path);
        QCOMPARE(check.outcome, VersionCheck::Failed);
        QCOMPARE(check.error, int(platform::ErrPathFileAccess));
    }

    // Quillstart reads a record of up to kLongestRecord bytes up to its line end, the line end's
    // first byte included; a longer one is damage and ends the scan, whatever follows. A huge file
    // then costs no more memory than that: sparse files of 2 GB, made by growing the file, are read
    // no further.
    void launcherLookupStopsAtARecordTooLong_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("sparseSize"); // the file runs on in zero bytes to this size
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("cutShort");
        const QByteArray header = "\"n\",\"VER: 1.1.001\"\r\n";
        const QByteArray wanted = "\"t\",\"C:\\T.EXE\",\"w\",\"007\",\"\"\r\n";
        const auto record = [](qsizetype length) {
            const QByteArray rest = "\",\"C:\\L.EXE\",\"w\",\"001\",\"\"\n";
            return "\"" + QByteArray(length - 1 - rest.size(), 'x') + rest;
        };
        const qint64 twoGB = qint64(2) << 30;
        QTest::newRow("longest record") << header + record(kLongestRecord) + wanted << qint64(0)
                                        << int(LookupResult::Found) << false;
        QTest::newRow("a byte longer") << header + record(kLongestRecord + 1) + wanted << qint64(0)
                                       << int(LookupResult::NotRegistered) << true;
        QTest::newRow("header a byte longer")
            << "\"" + QByteArray(kLongestRecord - 17, 'n') + "\",\"VER: 1.1.001\"\n" + wanted
            << qint64(0) << int(LookupResult::OldVersion) << false;
        // Blank lines before a record are no part of it.
        QTest::newRow("blank lines before the record")
            << header + QByteArray(int(kLongestRecord), '\n') + wanted << qint64(0)
            << int(LookupResult::Found) << false;
        QTest::newRow("2 GB of zero bytes")
            << QByteArray() << twoGB << int(LookupResult::OldVersion) << false;
        QTest::newRow("header and a 2 GB line")
            << header + "\"" << twoGB << int(LookupResult::NotRegistered) << true;
    }
    void launcherLookupStopsAtARecordTooLong() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, sparseSize);
        QFETCH(int, result);
        QFETCH(bool, cutShort);
        Sandbox sandbox;
        const std::string path = sandbox.file("huge.dat");
        Sandbox::writeSparse(path, bytes, std::max<qint64>(sparseSize, bytes.size()));
        const CommandLookup lookup = FindCommandInConfig(path, "C:\\T.EXE");
        QCOMPARE(int(lookup.result), result);
        QCOMPARE(lookup.cutShort, cutShort);
    }
};

QTEST_GUILESS_MAIN(TestConfigFile)
#include "test_config_file.moc"

// The settings store: values that come back exactly, the file's layout, and hostile and damaged
// files: QIL.ini that is no regular file, too large or unreadable, hand-edited lines, and the keys
// and values a write must refuse.

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/settings.h"
#include "platform/wine/system_folder.h"
#include "sandbox.h"

#include <QProcess>
#include <QtTest>

#include <optional>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// Both keys that the hostile-file test asks for are set here, so a read that gives the caller's
// default shows that the file was not taken. The final line feed lets padding appended to it start
// a line of its own, which then begins with ';' and is a comment.
const char* const kHeldSettings = "[Options]\nSystemFolder=/sys32\n[Configs]\nDefault=/a.dat\n";

// Root reads every file whatever its mode; a user's file-system identity makes a mode count.
class AsUser {
  public:
    // setfsuid changes only the identity used for file access and leaves the effective user at 0.
    // A test run by an ordinary user changes nothing, since modes already count for that user.
    AsUser() {
        if (::geteuid() == 0)
            ::setfsuid(kNobody);
    }
    // geteuid still gives 0 here because the constructor did not touch it, so the same test
    // decides whether there is an identity to restore.
    ~AsUser() {
        if (::geteuid() == 0)
            ::setfsuid(0);
    }

  private:
    static constexpr uid_t kNobody = 65534;
};

// What a QIL.ini is, to compare before and after a refused write.
QByteArray Describe(const std::string& path) {
    // lstat describes a link itself and not its target, so a link that a write had replaced by a
    // plain file would show as a difference.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return "missing";
    // The octal mode holds the file type as well as the permissions: a regular file with mode 0200
    // gives "100200", a named pipe with mode 0600 gives "10600".
    QByteArray text = QByteArray::number(info.st_mode, 8);
    if (S_ISLNK(info.st_mode))
        return text + " -> " + QFile::symLinkTarget(QString::fromStdString(path)).toLocal8Bit();
    // Only a regular file is opened, because opening a pipe without a writer would block. If the
    // open fails, the mode alone is compared.
    if (S_ISREG(info.st_mode)) {
        QFile file(QString::fromStdString(path));
        if (file.open(QIODevice::ReadOnly))
            return text + " " + file.readAll();
    }
    return text;
}

} // namespace

// Each test builds its own Sandbox, which leaves a QIL.ini with SystemFolder already set, so a
// test may unlink, rename or overwrite it at once. Qt Test runs each private slot as a test and
// feeds it the rows of the slot with the same name plus "_data".
class TestSettings : public QObject {
    Q_OBJECT

  private slots:
    void settingValueComesBackExactly_data() {
        QTest::addColumn<QString>("value");
        // Blanks at both ends must survive and the semicolon must not start a comment, so a value
        // can be neither trimmed nor cut.
        QTest::newRow("path with blanks and semicolon") << " C:\\My Files ; old\\CONF.DAT  ";
        QTest::newRow("equals and quotes") << "a=b \"c\" # not a comment";
        // An empty value is still a setting: reading it must give "" and not the default "NONE.".
        QTest::newRow("empty") << "";
        QTest::newRow("brackets") << "[Configs]";
    }
    void settingValueComesBackExactly() {
        QFETCH(QString, value);
        Sandbox sandbox;
        const std::string text = value.toStdString();
        QCOMPARE(SaveSetting(kAppKey, "Configs", "Default", text), 0);
        // This second write goes through the file that already holds the first value, so the value
        // has to survive being read and written again, not just stored once.
        QCOMPARE(SaveSetting(kAppKey, "RecentFiles", "1", "other"), 0);
        QCOMPARE(GetSetting(kAppKey, "Configs", "Default", "NONE."), text);
        QCOMPARE(GetSetting(kAppKey, "RecentFiles", "1", ""), std::string("other"));
    }

    void settingsFileLayout() {
        Sandbox sandbox;
        QCOMPARE(SaveSetting(kAppKey, "Configs", "Default", "/home/u/a.dat"), 0);
        QCOMPARE(SettingsFilePath(kAppKey), sandbox.file("config/QIL.ini"));
        const QByteArray text = Sandbox::read(SettingsFilePath(kAppKey));
        // SystemFolder was in the file before the save, so finding it here shows that a write to
        // [Configs] keeps the other section.
        QVERIFY(text.contains("[Options]\nSystemFolder="));
        QVERIFY(text.contains("[Configs]\nDefault=/home/u/a.dat\n"));
    }

    // A settings file kept elsewhere and linked into the configuration folder stays linked.
    void settingsFileBehindALink() {
        Sandbox sandbox;
        const QString settings = QString::fromStdString(SettingsFilePath(kAppKey));
        // The real file moves away first and a link takes its old name, so the save below meets a
        // link where it expects QIL.ini.
        QVERIFY(QFile::rename(settings, sandbox.path("kept.ini")));
        QVERIFY(QFile::link(sandbox.path("kept.ini"), settings));
        QCOMPARE(SaveSetting(kAppKey, "Configs", "Default", "/home/u/a.dat"), 0);
        // Renaming a new file over the settings path would turn the link into a plain file. The
        // link must remain and the new text must arrive in kept.ini.
        QVERIFY(QFileInfo(settings).isSymLink());
        QVERIFY(Sandbox::read(sandbox.file("kept.ini")).contains("Default=/home/u/a.dat"));
        QCOMPARE(GetSetting(kAppKey, "Options", "SystemFolder", ""), sandbox.systemFolder());
    }

    void missingSettingGivesCallersDefault() {
        Sandbox sandbox;
        QCOMPARE(GetSetting(kAppKey, "Configs", "Default", "NONE."), std::string("NONE."));
        QCOMPARE(GetSetting(kAppKey, "Nowhere", "x", "d"), std::string("d"));
        // Deleting a key that exists makes it missing like the others, so the next read falls back
        // to the caller's default.
        QCOMPARE(DeleteSetting(kAppKey, "Options", "SystemFolder"), 0);
        QCOMPARE(GetSetting(kAppKey, "Options", "SystemFolder", "gone"), std::string("gone"));
    }

    void lineBreakInValueIsRefused() {
        Sandbox sandbox;
        // Stored as it is, this value would become two lines, "Default=a" and "b=c", and the
        // second would read as a setting nobody saved.
        QCOMPARE(SaveSetting(kAppKey, "Configs", "Default", "a\nb=c"), int(ErrPathFileAccess));
        QCOMPARE(GetSetting(kAppKey, "Configs", "Default", "NONE."), std::string("NONE."));
    }

    void iniParsesHandWrittenFile() {
        // Line ends are mixed on purpose, the section and key differ in case from the names asked
        // for, and the key has blanks around it.
        const auto doc = IniDocument::Parse("; comment\r\n[options]\r\n  ShowSplash = False\r\n"
                                            "junk line\n[Configs]\nDefault=\n");
        // Blanks around the key are dropped, but the value is everything after the equals sign up
        // to the line end, so its leading blank stays while the CR goes.
        QCOMPARE(doc.Get("Options", "showsplash").value_or("?"), std::string(" False"));
        // "Default=" is present with an empty value, so value_or must not put "?" in its place.
        QCOMPARE(doc.Get("Configs", "Default").value_or("?"), std::string());
        QVERIFY(!doc.Get("Configs", "junk line").has_value());
    }

    // Each counts as missing for reading and is never replaced by a write.
    void hostileSettingsFile_data() {
        // The kind tells the test how to build the file: a text that begins with '/' is the target
        // of a link, "fifo", "folder" and "large" are named cases, and what is left, "0200", is a
        // file with that mode.
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("link to an endless device") << "/dev/zero";
        QTest::newRow("folder") << "folder";
        QTest::newRow("file over the bound") << "large";
        QTest::newRow("file that only its owner may write") << "0200";
        QTest::newRow("read gives an I/O error") << "/proc/self/mem";
    }
    void hostileSettingsFile() {
        QFETCH(QString, kind);
        Sandbox sandbox;
        const std::string path = SettingsFilePath(kAppKey);
        // The sandbox's own file has to go first, since mkfifo, mkdir and symlink all fail when
        // the name is taken.
        QVERIFY(::unlink(path.c_str()) == 0);
        if (kind == "fifo") {
            QVERIFY(::mkfifo(path.c_str(), 0600) == 0);
        } else if (kind == "folder") {
            QVERIFY(::mkdir(path.c_str(), 0700) == 0);
        } else if (kind.startsWith('/')) {
            QVERIFY(::symlink(kind.toLocal8Bit().constData(), path.c_str()) == 0);
        } else if (kind == "large") {
            QByteArray bytes = kHeldSettings;
            // The held settings take 55 bytes, so kSettingsFileBound + 1 - 55 semicolons bring the
            // file to exactly one byte over the bound. Its first lines are still valid settings,
            // so only its size can make them count as missing.
            bytes += QByteArray(kSettingsFileBound + 1 - bytes.size(), ';');
            Sandbox::write(path, bytes);
        } else {
            Sandbox::write(path, kHeldSettings);
            QVERIFY(::chmod(path.c_str(), 0200) == 0);
            // The writes must stay open to that user, so that only the reading can fail.
            QVERIFY(::chmod(sandbox.dir.path().toLocal8Bit(), 0755) == 0);
            QVERIFY(::chmod(sandbox.path("config").toLocal8Bit(), 0777) == 0);
        }
        // Taken before the identity changes, so that this call and the one after the block see the
        // file with the same rights.
        const QByteArray before = Describe(path);

        {
            // The optional holds the guard only for the row that needs it, and the inner block
            // ends its life before the file is described again. Under root, describing it while
            // the guard lived would miss the contents and report a change that did not happen.
            std::optional<AsUser> user;
            if (kind == "0200")
                user.emplace();
            QCOMPARE(GetSetting(kAppKey, "Configs", "Default", "NONE."), std::string("NONE."));
            QCOMPARE(SaveSetting(kAppKey, "Configs", "Default", "/b.dat"), int(ErrPathFileAccess));
            QCOMPARE(DeleteSetting(kAppKey, "Options", "SystemFolder"), int(ErrPathFileAccess));
        }
        QCOMPARE(Describe(path), before);
        // A refused write must leave no temporary file or other entry behind. Hidden names are
        // listed for that reason, and the System filter is needed for QDir to list a named pipe.
        QCOMPARE(
            QDir(sandbox.path("config"))
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
            QStringList{"QIL.ini"});
    }

    void fileAtTheBoundIsRead() {
        Sandbox sandbox;
        QByteArray bytes = kHeldSettings;
        // Here the padding brings the file to exactly kSettingsFileBound bytes. With the "large"
        // row, one byte longer, this fixes the bound as inclusive.
        bytes += QByteArray(kSettingsFileBound - bytes.size(), ';');
        Sandbox::write(SettingsFilePath(kAppKey), bytes);
        QCOMPARE(GetSetting(kAppKey, "Configs", "Default", "NONE."), std::string("/a.dat"));
    }

    // Lines read across the reader's blocks: one that straddles a block's end, and a value
    // longer than a block.
    void linesAcrossBlocks_data() {
        // The padding is the number of dashes in a comment line ahead of the key. The header takes
        // 10 bytes, the semicolon and the line feed one each, so "Default=" starts at byte padding
        // + 12.
        QTest::addColumn<int>("padding");
        QTest::addColumn<int>("valueLength");
        QTest::newRow("key cut by the first block's end") << 16384 - 30 << 10;
        // With 16344 dashes the value starts at byte 16364, so 20 of its 100 bytes lie before byte
        // 16384 and 80 after it.
        QTest::newRow("value cut by the first block's end") << 16384 - 40 << 100;
        // 40000 bytes are more than twice 16384, so the value has to be joined from more than two
        // pieces.
        QTest::newRow("value longer than two blocks") << 100 << 40000;
    }
    void linesAcrossBlocks() {
        QFETCH(int, padding);
        QFETCH(int, valueLength);
        Sandbox sandbox;
        const QByteArray value(valueLength, 'v');
        // The key Last shows that reading picks up correctly after the long line. It has no line
        // feed after it, so the last line must count without one.
        Sandbox::write(SettingsFilePath(kAppKey), "[Configs]\n;" + QByteArray(padding, '-') +
                                                      "\nDefault=" + value + "\nLast=1");
        QCOMPARE(GetSetting(kAppKey, "Configs", "Default", "NONE."), value.toStdString());
        QCOMPARE(GetSetting(kAppKey, "Configs", "Last", "NONE."), std::string("1"));
    }

    // A value ends where its CRs begin, and a write of another key leaves its line alone.
    void trailingCarriageReturns_data() {
        // The rows leave out the closing line feed, which the test adds. Only the run of CRs
        // directly before it is dropped.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("CR LF") << QByteArray("SystemFolder=/sys32\r") << "/sys32";
        QTest::newRow("three CRs") << QByteArray("SystemFolder=/sys32\r\r\r") << "/sys32";
        QTest::newRow("blanks before the CRs stay")
            << QByteArray("SystemFolder=/sys32 \r\r") << "/sys32 ";
        // Reading keeps a CR in the middle of a value, although SaveSetting refuses to store such
        // a value.
        QTest::newRow("a CR inside stays") << QByteArray("SystemFolder=/a\rb\r") << "/a\rb";
        QTest::newRow("nothing but CRs") << QByteArray("SystemFolder=\r\r") << "";
    }
    void trailingCarriageReturns() {
        QFETCH(QByteArray, line);
        QFETCH(QString, value);
        Sandbox sandbox;
        const std::string path = SettingsFilePath(kAppKey);
        Sandbox::write(path, "[Options]\r\n" + line + "\n");
        // The passes store False, True and False, so each one changes the file: the first adds
        // ShowSplash and the others replace it. The second and third reads therefore see
        // SystemFolder after a rewrite.
        for (int write = 0; write < 3; ++write) {
            QCOMPARE(GetSetting(kAppKey, "Options", "SystemFolder", "?"), value.toStdString());
            QCOMPARE(SaveSetting(kAppKey, "Options", "ShowSplash", write % 2 ? "True" : "False"),
                     0);
            // Reading drops the CRs, so the value alone would not show their loss; the bytes of
            // the line and of its CR LF header are compared as well.
            QVERIFY(Sandbox::read(path).startsWith("[Options]\r\n" + line + "\n"));
        }
    }

    // Keys that would not read back as written, and values the reader would change: each is
    // refused and the file stays as it was.
    void refusedSettings_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Written out, this would be the line "[k=]", which reads as a section header and would
        // move the lines after it to another section.
        QTest::newRow("key that opens a section header") << "[k"
                                                         << "]";
        QTest::newRow("key that opens a header, any value") << "[Configs"
                                                            << "x";
        QTest::newRow("key that is a comment") << ";k"
                                               << "v";
        QTest::newRow("key that is a hash comment") << "#k"
                                                    << "v";
        // Blanks around a key are dropped on reading, so this would come back as SystemFolder and
        // override the real entry.
        QTest::newRow("key with a leading blank") << " SystemFolder"
                                                  << "/elsewhere";
        QTest::newRow("key with a trailing blank") << "SystemFolder "
                                                   << "/elsewhere";
        QTest::newRow("key with a leading tab") << "\tk"
                                                << "v";
        QTest::newRow("key with a trailing CR") << "k\r"
                                                << "v";
        // A line is split at its first equals sign, so "k=x=v" would read as key "k" with value
        // "x=v".
        QTest::newRow("key with an equals sign") << "k=x"
                                                 << "v";
        QTest::newRow("key with a line feed") << "a\nb"
                                              << "v";
        QTest::newRow("empty key") << ""
                                   << "v";
        // Reading drops CRs at the end of a line, so the value would come back as "v".
        QTest::newRow("value ending in CR") << "k"
                                            << "v\r";
        // The text after the line feed would open a [Configs] section in the middle of [Options].
        QTest::newRow("value with a line feed") << "k"
                                                << "a\n[Configs]";
        QTest::newRow("value with a CR inside") << "k"
                                                << "a\rb";
    }
    void refusedSettings() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Sandbox sandbox;
        const std::string path = SettingsFilePath(kAppKey);
        const QByteArray before = Sandbox::read(path);
        QCOMPARE(SaveSetting(kAppKey, "Options", key.toStdString(), value.toStdString()),
                 int(ErrPathFileAccess));
        QCOMPARE(Sandbox::read(path), before);
        // SystemFolder is read again because the rows with blanks around that name would otherwise
        // show up here as "/elsewhere".
        QCOMPARE(GetSetting(kAppKey, "Options", "SystemFolder", "?"), sandbox.systemFolder());
    }

    void refusedSection() {
        Sandbox sandbox;
        // Between brackets this name would give the two lines "[Options]" and "[Configs]", and
        // Default would land in a section the caller did not name as such.
        QCOMPARE(SaveSetting(kAppKey, "Options]\n[Configs", "Default", "/x.dat"),
                 int(ErrPathFileAccess));
        QCOMPARE(GetSetting(kAppKey, "Configs", "Default", "NONE."), std::string("NONE."));
    }

    // A hand-edited file keeps every line that a write does not change.
    void writeKeepsOtherLines() {
        Sandbox sandbox;
        const std::string path = SettingsFilePath(kAppKey);
        // The text mixes line ends, has an entry before any header, and gives the Options section
        // twice in different case, the second time with only a line that is no entry.
        Sandbox::write(path, "; Quillet settings\r\n"
                             "Stray=before any section\n"
                             "\n"
                             "[Options]\r\n"
                             "  SystemFolder = /sys32\r\n"
                             "# the splash stays off\n"
                             "ShowSplash=False\n"
                             "\n"
                             "; the default configuration\n"
                             "[Configs]\n"
                             "Default=/a.dat\n"
                             "[options]\n"
                             "Junk line\n");
        QCOMPARE(SaveSetting(kAppKey, "Configs", "Default", "/b.dat"), 0);
        // A new key goes to the last section of that name, after its last entry or, as here, right
        // after its header, so Width stands before "Junk line". RecentFiles does not exist yet and
        // is added at the end after an empty line.
        QCOMPARE(SaveSetting(kAppKey, "Options", "Width", "640"), 0);
        QCOMPARE(SaveSetting(kAppKey, "RecentFiles", "1", "/b.dat"), 0);
        QCOMPARE(Sandbox::read(path), QByteArray("; Quillet settings\r\n"
                                                 "Stray=before any section\n"
                                                 "\n"
                                                 "[Options]\r\n"
                                                 "  SystemFolder = /sys32\r\n"
                                                 "# the splash stays off\n"
                                                 "ShowSplash=False\n"
                                                 "\n"
                                                 "; the default configuration\n"
                                                 "[Configs]\n"
                                                 "Default=/b.dat\n"
                                                 "[options]\n"
                                                 "Width=640\n"
                                                 "Junk line\n"
                                                 "\n"
                                                 "[RecentFiles]\n"
                                                 "1=/b.dat\n"));
        // Only the entry's own line goes; the comment above it stays, even though it speaks of the
        // deleted key.
        QCOMPARE(DeleteSetting(kAppKey, "Options", "ShowSplash"), 0);
        QVERIFY(!Sandbox::read(path).contains("ShowSplash"));
        QVERIFY(Sandbox::read(path).contains("# the splash stays off\n"));
        QCOMPARE(GetSetting(kAppKey, "Options", "SystemFolder", "?"), std::string(" /sys32"));
    }

    // A key given twice reads as its last line; a write changes that line and a delete takes both.
    void keyGivenTwice() {
        Sandbox sandbox;
        const std::string path = SettingsFilePath(kAppKey);
        Sandbox::write(path, "[Configs]\nDefault=/a.dat\n[Options]\nSystemFolder=/s\n"
                             "[CONFIGS]\ndefault=/b.dat\n");
        // Names are compared without regard to case, so both sections and both spellings of the
        // key count as one setting.
        QCOMPARE(GetSetting(kAppKey, "configs", "DEFAULT", "NONE."), std::string("/b.dat"));
        // The changed line takes the caller's spelling, "Default" for "default", while its header
        // [CONFIGS] and the earlier line stay as they were.
        QCOMPARE(SaveSetting(kAppKey, "Configs", "Default", "/c.dat"), 0);
        QCOMPARE(Sandbox::read(path), QByteArray("[Configs]\nDefault=/a.dat\n[Options]\n"
                                                 "SystemFolder=/s\n[CONFIGS]\nDefault=/c.dat\n"));
        // If only the last line went, the next read would bring back "/a.dat" from the first. The
        // headers stay although [CONFIGS] is then empty.
        QCOMPARE(DeleteSetting(kAppKey, "Configs", "Default"), 0);
        QCOMPARE(GetSetting(kAppKey, "Configs", "Default", "NONE."), std::string("NONE."));
        QCOMPARE(Sandbox::read(path),
                 QByteArray("[Configs]\n[Options]\nSystemFolder=/s\n[CONFIGS]\n"));
    }

    // A line that begins with '[' but is no header is read as an entry of its own section only.
    void bracketKeyOfAnotherSection() {
        // The first "[k" line stands before any header and the second under [Other], so neither
        // belongs to [Configs], the last section.
        IniDocument document =
            IniDocument::Parse("[k=before any section\n[Other]\n[k=1\n[Configs]\n");
        QVERIFY(!document.Get("Configs", "[k").has_value());
        QCOMPARE(document.Get("Other", "[k"), std::optional<std::string>("1"));
        // Remove returns false when it finds nothing to take out, and the document must then
        // format to the same text it was parsed from.
        QVERIFY(!document.Remove("Configs", "[k"));
        QCOMPARE(document.Format(),
                 std::string("[k=before any section\n[Other]\n[k=1\n[Configs]\n"));
    }

    // A value may hold any byte: SystemFolder set to one NUL is a setting, not a missing key, so
    // the Wine prefix does not take its place.
    void valueHoldingNulIsSet() {
        Sandbox sandbox;
        const QString prefix = sandbox.path("wine");
        // The prefix gets a real system32 folder, so that the fallback would have a path to give
        // if the setting were taken as missing.
        QVERIFY(QDir().mkpath(prefix + "/drive_c/windows/system32"));
        qputenv("WINEPREFIX", prefix.toLocal8Bit());
        // The NUL is appended as a character, because a string literal holding it would be cut off
        // at that point.
        Sandbox::write(SettingsFilePath(kAppKey),
                       QByteArray("[Options]\nSystemFolder=") + '\0' + '\n');
        QCOMPARE(FindSetting(kAppKey, "Options", "SystemFolder"),
                 std::optional<std::string>(std::string(1, '\0')));
        // The filler tells an empty result that was written from a buffer that was left untouched.
        char buffer[4096] = "unchanged";
        GetSystemDirectoryA(buffer, sizeof buffer, {});
        // Unset before the buffer is compared, since a failing QCOMPARE returns from the test and
        // would leave the variable set for the tests after it.
        qunsetenv("WINEPREFIX");
        QCOMPARE(QByteArray(buffer), QByteArray());
        QVERIFY(!FindSetting(kAppKey, "Options", "Missing").has_value());
    }

    // Several changes to one section, in their order, in one replace of the file; one value that
    // cannot be stored refuses them all, and changes that change nothing write nothing.
    void changeSettingsInOneReplace() {
        Sandbox sandbox;
        const std::string path = SettingsFilePath(kAppKey);
        Sandbox::write(path, "[RecentFiles]\n1=/a.dat\n2=/b.dat\n[Configs]\nDefault=/d.dat\n");
        // Applied in order: 2 is replaced where it stands, 1 is deleted, 3 is added after 2, and 1
        // is added anew at the end. That gives the order 2, 3, 1. A nullopt stands for a delete.
        QCOMPARE(ChangeSettings(
                     kAppKey, "RecentFiles",
                     {{"2", "/a.dat"}, {"1", std::nullopt}, {"3", "/b.dat"}, {"1", "/c.dat"}}),
                 0);
        const QByteArray changed("[RecentFiles]\n2=/a.dat\n3=/b.dat\n1=/c.dat\n"
                                 "[Configs]\nDefault=/d.dat\n");
        QCOMPARE(Sandbox::read(path), changed);
        // The change to 2 is valid and comes first, but must not reach the file when 3 is refused
        // for its line feed.
        QCOMPARE(ChangeSettings(kAppKey, "RecentFiles", {{"2", "/e.dat"}, {"3", "/f\n.dat"}}),
                 int(ErrPathFileAccess));
        QCOMPARE(Sandbox::read(path), changed);
        struct stat before {
        }, after{};
        QCOMPARE(::stat(path.c_str(), &before), 0);
        // Neither key exists, so deleting them succeeds without a change to store.
        QCOMPARE(ChangeSettings(kAppKey, "RecentFiles", {{"4", std::nullopt}, {"5", std::nullopt}}),
                 0);
        QCOMPARE(::stat(path.c_str(), &after), 0);
        // Replacing the file by a new one would give the path another inode, so the same number
        // shows that nothing was swapped in.
        QCOMPARE(after.st_ino, before.st_ino);
    }

    // Two programs that write at once, each storing its own keys, lose none of each other's,
    // while a reader beside them always finds one whole file.
    void twoWritersLoseNothing() {
        Sandbox sandbox;
        constexpr int kKeys = 200;
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            // The children inherit the sandbox's settings path, so both write to the same QIL.ini
            // as the reader in the parent.
            writers[w] = ::fork();
            QVERIFY(writers[w] >= 0);
            if (writers[w] == 0) {
                // A child reports through its exit status alone, which the parent checks below. It
                // leaves by _exit, so the Sandbox destructor and the rest of the test run do not
                // happen in the child as well.
                int failed = 0;
                for (int k = 0; k < kKeys; ++k)
                    failed += SaveSetting(kAppKey, "Writers", Key(w, k), "value " + Key(w, k)) != 0;
                ::_exit(failed == 0 ? 0 : 1);
            }
        }
        int ended = 0, reads = 0;
        for (int status = 0; ended < 2; ++reads) {
            // SystemFolder was there before the writers began, so an empty, partial or missing
            // file would show here as a wrong value.
            QCOMPARE(GetSetting(kAppKey, "Options", "SystemFolder", ""), sandbox.systemFolder());
            // WNOHANG keeps the loop reading while the children work; a waiting call would leave
            // the reader idle during the writes.
            const pid_t child = ::waitpid(-1, &status, WNOHANG);
            if (child > 0) {
                QVERIFY(WIFEXITED(status));
                QCOMPARE(WEXITSTATUS(status), 0);
                ++ended;
            }
        }
        QVERIFY(reads > 0);
        int lost = 0;
        // Counted after both writers have ended: 400 keys in all, each with its own name in its
        // value, so a mixed-up entry counts as lost too.
        for (int w = 0; w < 2; ++w)
            for (int k = 0; k < kKeys; ++k)
                lost += GetSetting(kAppKey, "Writers", Key(w, k), "") != "value " + Key(w, k);
        QCOMPARE(lost, 0);
    }

    // Readers take no lock: while a writer holds it, the built Quillstart still reads the
    // settings and ends, finding no default.
    void quillstartReadsWhileAWriterHoldsTheLock() {
        Sandbox sandbox;
        // Declared after the sandbox, so it is destroyed before the folder it locks. If reading
        // needed the lock, the child would hang until RunQuillstart gives up on it.
        const FolderLock writer(sandbox.file("config"));
        QProcess process;
        RunQuillstart(sandbox, process);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().startsWith("Quillet - No Default Configuration\n"));
    }

    // The built Quillstart with a named pipe as QIL.ini ends at once, finding no default.
    void quillstartDoesNotWaitOnPipe() {
        Sandbox sandbox;
        const std::string path = SettingsFilePath(kAppKey);
        QVERIFY(::unlink(path.c_str()) == 0);
        // A plain open for reading blocks on a pipe that has no writer, and none is ever started
        // here, so a careless reader would run into the time limit.
        QVERIFY(::mkfifo(path.c_str(), 0600) == 0);
        QProcess process;
        RunQuillstart(sandbox, process);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().startsWith("Quillet - No Default Configuration\n"));
    }

  private:
    // The writer's number is part of the key, such as "w1k17", so the two writers' keys do not
    // overlap.
    static std::string Key(int writer, int k) {
        return "w" + std::to_string(writer) + "k" + std::to_string(k);
    }

    // Runs the built Quillstart /N on the sandbox's settings, without a display, to its end.
    static void RunQuillstart(const Sandbox& sandbox, QProcess& process) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These are removed so that the outcome does not depend on the desktop or the Qt platform
        // setting of whoever runs the tests; messages are then checked on standard error.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        environment.insert("XDG_CONFIG_HOME", sandbox.path("config"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUILLSTART_PATH), {"/N", sandbox.path("program/app.exe")});
        // Up to 20 seconds are allowed. A child that is still running is killed before the check,
        // because a failing QVERIFY returns at once and would skip the kill.
        const bool ended = process.waitForFinished(20000);
        if (!ended)
            process.kill();
        // QVERIFY returns only from this helper, so the calling test goes on to its own checks
        // with the failure already recorded.
        QVERIFY(ended);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"

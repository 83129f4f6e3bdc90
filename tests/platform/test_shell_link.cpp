// Shortcuts: where the desktop entry goes, what it holds, and that the desktop's own launcher
// hands the command to Quillstart unchanged.

#include "platform/files.h"
#include "platform/shell_link.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using platform::fCreateShellLink;

// Calls fCreateShellLink on a throwaway folder tree and checks its result, 1 for an entry written
// and 0 for a refusal, together with what is then on disk. Qt Test runs init and cleanup around
// each data row, so a row starts with a new tree and with the data and desktop folders pointed
// into it. Tests that change HOME put it back before they compare, because a failed QCOMPARE or
// QVERIFY returns from the test at once. The launcher test goes furthest: it starts the written
// entry through gio and reads back what the started program received.
class TestShellLink : public QObject {
    Q_OBJECT

    QTemporaryDir* dir = nullptr;

    // Where an entry with an empty folder argument goes. It holds as long as XDG_DATA_HOME is what
    // init set; the tests that change or unset that variable build their own paths.
    QString menu() const { return dir->filePath("data/applications"); }
    QString desktop() const { return dir->filePath("Desktop"); }

    // Lists files at any depth, hidden ones too, so an entry in the wrong folder or a leftover
    // temporary file fails a comparison just as a missing entry does. Folders are not listed. The
    // iterator promises no order, which does not matter while the callers expect one file at most.
    QStringList allFiles() const {
        QStringList files;
        QDirIterator it(dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    // A file that cannot be opened reads as empty, so a missing entry shows up as a wrong value in
    // the caller's comparison.
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Gives the raw value of the first line that starts with the key and an equals sign, with the
    // format's escapes left in. The equals sign is part of the match, so "Name" does not find a
    // longer key that begins the same way. A missing key and an empty value both give an empty
    // array.
    static QByteArray Key(const QByteArray& entry, const QByteArray& key) {
        for (const QByteArray& line : entry.split('\n'))
            if (line.startsWith(key + '='))
                return line.mid(key.size() + 1);
        return {};
    }

  private slots:
    // The groups Internet/Mail and Desktop/Tools are made beforehand because a group that does not
    // exist is refused. The environment belongs to the whole process: the two variables set here
    // are set afresh for the next row, but HOME and XDG_CONFIG_HOME are not, so a test that
    // changes those must restore them itself.
    void init() {
        dir = new QTemporaryDir;
        QDir(dir->path()).mkpath("data/applications/Internet/Mail");
        QDir(dir->path()).mkpath("Desktop/Tools");
        qputenv("XDG_DATA_HOME", dir->filePath("data").toLocal8Bit());
        qputenv("XDG_DESKTOP_DIR", desktop().toLocal8Bit());
    }
    // Deleting the QTemporaryDir also removes the folder and everything in it.
    void cleanup() {
        delete dir;
        dir = nullptr;
    }

    void folderIsTakenFromTheMenuOrTheDesktop_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("where");
        QTest::newRow("start menu") << ""
                                    << "data/applications";
        QTest::newRow("groups") << "Internet\\Mail"
                                << "data/applications/Internet/Mail";
        QTest::newRow("groups with slashes") << "Internet/Mail"
                                             << "data/applications/Internet/Mail";
        // "..\..\Desktop" is the spelling that means the user's desktop. In this tree, two steps
        // up from data/applications would reach the same folder;
        // desktopIsTheOneTheUsersFoldersName tells the two apart by putting the desktop elsewhere.
        QTest::newRow("desktop") << "..\\..\\Desktop"
                                 << "Desktop";
        QTest::newRow("desktop group") << "..\\..\\Desktop\\Tools"
                                       << "Desktop/Tools";
    }
    void folderIsTakenFromTheMenuOrTheDesktop() {
        QFETCH(QString, folder);
        QFETCH(QString, where);
        QCOMPARE(fCreateShellLink(folder.toStdString(), "Mail", "/opt/q/Quillstart", "mail.exe"),
                 1);
        // The whole tree is compared, so the entry must be in the right folder and also be the
        // only file written.
        QCOMPARE(allFiles(), QStringList{dir->filePath(where + "/Mail.desktop")});
    }

    void refusedWithoutWritingAnything_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        // The name becomes the file name of the entry, so an empty one, the two dot names and
        // anything with either kind of separator are refused.
        QTest::newRow("empty name") << ""
                                    << "";
        QTest::newRow("dot") << ""
                             << ".";
        QTest::newRow("dot dot") << ""
                                 << "..";
        QTest::newRow("slash in name") << ""
                                       << "../Mail";
        QTest::newRow("backslash in name") << "Internet"
                                           << "..\\Mail";
        QTest::newRow("group leading out") << "..\\Other"
                                           << "Mail";
        // Starts in a group that exists but ends above the menu folder: Internet, back to
        // applications, then up to data. Looking at the first part of the path alone would let it
        // through.
        QTest::newRow("group climbing back") << "Internet\\..\\.."
                                             << "Mail";
        // The desktop prefix is accepted, but what follows it must not climb back out.
        QTest::newRow("out of the desktop") << "..\\..\\Desktop\\.."
                                            << "Mail";
        QTest::newRow("missing group") << "Games"
                                       << "Mail";
    }
    void refusedWithoutWritingAnything() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QCOMPARE(fCreateShellLink(folder.toStdString(), name.toStdString(), "/opt/q/Quillstart",
                                  "mail.exe"),
                 0);
        QCOMPARE(allFiles(), QStringList());
    }

    // A fresh account has no menu folder yet: it is made, with each missing folder above it,
    // for the owner alone; a group inside it must still exist.
    void freshAccountGetsItsMenuFolder_data() {
        // An empty dataHome means XDG_DATA_HOME is unset. The second column lists the folders the
        // call has to make, outermost first: the test takes the first to see whether anything was
        // made and the last as the parent of applications.
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QStringList>("made");
        QTest::newRow("data folder named") << "fresh/data" << QStringList{"fresh", "fresh/data"};
        // Without XDG_DATA_HOME the data folder is .local/share under HOME. The home folder itself
        // is not listed, as the test makes it.
        QTest::newRow("home alone") << "" << QStringList{"home/.local", "home/.local/share"};
    }
    void freshAccountGetsItsMenuFolder() {
        QFETCH(QString, dataHome);
        QFETCH(QStringList, made);
        QVERIFY(QDir(dir->path()).mkdir("home"));
        const QByteArray home = qgetenv("HOME");
        // HOME points into the temporary tree so that the fallback does not write into the real
        // home of whoever runs the tests.
        qputenv("HOME", dir->filePath("home").toLocal8Bit());
        if (dataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dir->filePath(dataHome).toLocal8Bit());
        const QString applications = made.back() + "/applications";
        made << applications;

        // The order of the two calls matters. The first asks for a group while there is no menu
        // folder, and must fail without leaving even the outermost folder behind; the second would
        // make those folders and hide such a trace. Results are kept in variables so that HOME is
        // restored before a comparison can return.
        const int missingGroup = fCreateShellLink("Internet", "Mail", "/opt/q/Quillstart", "m");
        const bool nothingMade = !QFileInfo::exists(dir->filePath(made.front()));
        const int result = fCreateShellLink("", "Mail", "/opt/q/Quillstart", "mail.exe");
        qputenv("HOME", home);
        QCOMPARE(missingGroup, 0);
        QVERIFY(nothingMade);
        QCOMPARE(result, 1);
        QVERIFY(QFile::exists(dir->filePath(applications + "/Mail.desktop")));
        // Equality, not a mask, is what proves the folders private: any group or other bit fails
        // it. Qt reports the rights of the current user beside those of the owner, and here they
        // are the same person, hence both sets of flags.
        for (const QString& folder : made)
            QCOMPARE(QFileInfo(dir->filePath(folder)).permissions(),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                         QFile::WriteUser | QFile::ExeUser);
    }

    // The desktop the user's folders name: the environment first, then the desktops' own file
    // user-dirs.dirs, then ~/Desktop. Each case has a home holding Desktop and Schreibtisch, and
    // /abs standing for an absolute folder outside it.
    void desktopIsTheOneTheUsersFoldersName_data() {
        // An empty environment means the variable is unset, and a null userDirs means there is no
        // user-dirs.dirs at all. The last column is relative to the temporary folder.
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QByteArray>("userDirs");
        QTest::addColumn<QString>("where");
        const QByteArray german = "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
        QTest::newRow("no file") << "" << QByteArray() << "home/Desktop";
        QTest::newRow("file over ~/Desktop") << "" << german << "home/Schreibtisch";
        QTest::newRow("as xdg-user-dirs writes it")
            << ""
            << QByteArray("# This file is written by xdg-user-dirs-update\n"
                          "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                          "  XDG_DESKTOP_DIR = \"$HOME/Schreibtisch\"  # comment\r\n"
                          "XDG_MUSIC_DIR=\"$HOME/Desktop\"\n")
            << "home/Schreibtisch";
        QTest::newRow("environment over file") << "/abs" << german << "abs";
        // A relative value counts as not set, so the choice passes on to the file and not straight
        // to ~/Desktop.
        QTest::newRow("relative environment ignored") << "Desktop" << german << "home/Schreibtisch";
        QTest::newRow("absolute in file")
            << "" << QByteArray("XDG_DESKTOP_DIR=\"/abs\"\n") << "abs";
        QTest::newRow("last line wins")
            << "" << QByteArray("XDG_DESKTOP_DIR=\"/abs\"\n") + german << "home/Schreibtisch";
        // In the file this reads $HOME/Sch\"reib\$tisch; with the escapes undone the folder is
        // Sch"reib$tisch, which the test makes beforehand.
        QTest::newRow("escaped characters")
            << "" << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Sch\\\"reib\\$tisch\"\n")
            << "home/Sch\"reib$tisch";
        // xdg-user-dirs looks for $HOME or a slash before it undoes the escapes.
        QTest::newRow("escaped dollar")
            << "" << QByteArray("XDG_DESKTOP_DIR=\"\\$HOME/Schreibtisch\"\n") << "home/Desktop";
        QTest::newRow("escaped slash")
            << "" << QByteArray("XDG_DESKTOP_DIR=\"\\/abs\"\n") << "home/Desktop";
        QTest::newRow("commented out") << "" << QByteArray("#") + german << "home/Desktop";
        QTest::newRow("another key's prefix")
            << "" << QByteArray("XDG_DESKTOP_DIRS=\"$HOME/Schreibtisch\"\n") << "home/Desktop";
        QTest::newRow("relative in file")
            << "" << QByteArray("XDG_DESKTOP_DIR=\"Schreibtisch\"\n") << "home/Desktop";
        QTest::newRow("no closing quote")
            << "" << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\n") << "home/Desktop";
        // $HOME counts only when a slash follows it, so this line is passed over and ~/Desktop is
        // used.
        QTest::newRow("$HOMEX is no home")
            << "" << QByteArray("XDG_DESKTOP_DIR=\"$HOMESchreibtisch\"\n") << "home/Desktop";
    }
    void desktopIsTheOneTheUsersFoldersName() {
        QFETCH(QString, environment);
        QFETCH(QByteArray, userDirs);
        QFETCH(QString, where);
        const QString abs = dir->filePath("abs");
        // Every folder a row might lead to exists in every row. A wrong choice therefore shows as
        // an entry in the wrong place, and not as the refusal a missing desktop gives.
        for (const QString& folder :
             {QString("home/Desktop"), QString("home/Schreibtisch"), QString("home/.config"),
              QString("abs"), QString("home/Sch\"reib$tisch")})
            QVERIFY(QDir(dir->path()).mkpath(folder));
        // The file object goes out of scope at the end of this block, which flushes and closes it
        // before fCreateShellLink runs. The /abs in the text is replaced by the real path, which
        // is known only at run time.
        if (!userDirs.isNull()) {
            QFile file(dir->filePath("home/.config/user-dirs.dirs"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(userDirs.replace("/abs", abs.toLocal8Bit()));
        }
        const QByteArray home = qgetenv("HOME");
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", dir->filePath("home").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir->filePath("home/.config").toLocal8Bit());
        if (environment.isEmpty())
            qunsetenv("XDG_DESKTOP_DIR");
        else
            qputenv("XDG_DESKTOP_DIR", (environment == "/abs" ? abs : environment).toLocal8Bit());
        const int result = fCreateShellLink("..\\..\\Desktop", "Mail", "/opt/q/Quillstart", "m");
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);
        QCOMPARE(result, 1);
        // The filter leaves out user-dirs.dirs, which lies in the same tree.
        QCOMPARE(allFiles().filter(".desktop"),
                 QStringList{dir->filePath(where + "/Mail.desktop")});
    }

    // Unlike the menu folder, a desktop that is named but missing is not created: the call fails
    // and the folder stays absent.
    void missingDesktopIsNotMade() {
        QVERIFY(QDir(desktop()).removeRecursively());
        QCOMPARE(fCreateShellLink("..\\..\\Desktop", "Mail", "/opt/q/Quillstart", "mail.exe"), 0);
        QVERIFY(!QFileInfo::exists(desktop()));
    }

    // Desktops start an entry from the desktop only when it may be executed.
    void desktopEntryMayBeExecuted_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("executable");
        QTest::newRow("start menu") << ""
                                    << "data/applications/Mail.desktop" << false;
        QTest::newRow("desktop") << "..\\..\\Desktop"
                                 << "Desktop/Mail.desktop" << true;
        QTest::newRow("desktop group") << "..\\..\\Desktop\\Tools"
                                       << "Desktop/Tools/Mail.desktop" << true;
    }
    void desktopEntryMayBeExecuted() {
        QFETCH(QString, folder);
        QFETCH(QString, entry);
        QFETCH(bool, executable);
        QCOMPARE(fCreateShellLink(folder.toStdString(), "Mail", "/opt/q/Quillstart", "mail.exe"),
                 1);
        const QFile::Permissions permissions = QFileInfo(dir->filePath(entry)).permissions();
        QVERIFY(permissions & QFile::ReadOwner);
        QVERIFY(permissions & QFile::WriteOwner);
        QCOMPARE(bool(permissions & QFile::ExeOwner), executable);
    }

    // What the format cannot carry gives no entry rather than one that cannot start.
    void textTheFormatCannotCarryIsRefused_data() {
        // The columns are bytes, not QString, because converting to QString would replace the
        // malformed sequences these rows are about.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("command");
        const QByteArray quillstart = "/opt/q/Quillstart";
        QTest::newRow("Latin-1 command")
            << QByteArray("Mail") << quillstart << QByteArray("C:\\CAF\xc9\\MAIL.EXE");
        // The length is given because the text would otherwise end at the NUL and become a plain
        // "mail". The 7 bytes are "mail", the NUL and "-x".
        QTest::newRow("NUL in command")
            << QByteArray("Mail") << quillstart << QByteArray("mail\0-x", 7);
        QTest::newRow("escape in command")
            << QByteArray("Mail") << quillstart << QByteArray("mail \x1b[0m");
        QTest::newRow("delete in command")
            << QByteArray("Mail") << quillstart << QByteArray("mail\x7f");
        // These three bytes would decode to U+D800, half of a surrogate pair, which UTF-8 does not
        // allow.
        QTest::newRow("surrogate in command")
            << QByteArray("Mail") << quillstart << QByteArray("mail \xed\xa0\x80");
        // C0 AF is a two-byte spelling of 2F, the slash. UTF-8 allows only the shortest form.
        QTest::newRow("overlong slash in command")
            << QByteArray("Mail") << quillstart << QByteArray("mail\xc0\xaf");
        QTest::newRow("command cut in a sequence")
            << QByteArray("Mail") << quillstart << QByteArray("caf\xc3");
        // Decodes to 110000 hexadecimal, one past the last code point.
        QTest::newRow("past U+10FFFF")
            << QByteArray("Mail") << quillstart << QByteArray("\xf4\x90\x80\x80");
        QTest::newRow("Latin-1 name")
            << QByteArray("Caf\xe9") << quillstart << QByteArray("mail.exe");
        // Tabs and line feeds are refused in a name only; in a command they must reach the
        // program, as the row "line breaks and tabs" below shows.
        QTest::newRow("tab in name")
            << QByteArray("Mail\tNews") << quillstart << QByteArray("mail.exe");
        QTest::newRow("line feed in name")
            << QByteArray("Mail\nNews") << quillstart << QByteArray("mail.exe");
        QTest::newRow("hidden name") << QByteArray(".Mail") << quillstart << QByteArray("mail.exe");
        QTest::newRow("Latin-1 target")
            << QByteArray("Mail") << QByteArray("/opt/\xe9/Quillstart") << QByteArray("mail.exe");
    }
    void textTheFormatCannotCarryIsRefused() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, command);
        QCOMPARE(
            fCreateShellLink("", name.toStdString(), target.toStdString(), command.toStdString()),
            0);
        QCOMPARE(allFiles(), QStringList());
    }

    // With neither variable there is no place for the menu folder, so the call must report
    // failure. XDG_DATA_HOME is left unset here because init sets it again.
    void noHomeAndNoDataFolderGivesNoShortcut() {
        const QByteArray home = qgetenv("HOME");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("HOME");
        const int result = fCreateShellLink("", "Mail", "/opt/q/Quillstart", "mail.exe");
        qputenv("HOME", home);
        QCOMPARE(result, 0);
    }

    void entryNamesTheApplicationAndQuilletsIcon() {
        // The program folder is overridden for this one call and reset before the comparisons, so
        // a failure here does not carry over into later tests. The Icon expected below lies in
        // that folder.
        platform::OverrideProgramFolder("/opt/my q");
        const int made =
            fCreateShellLink("", "Mail 'n' News", "/opt/my q/Quillstart", "C:\\MAIL.EXE");
        platform::OverrideProgramFolder({});
        QCOMPARE(made, 1);
        const QByteArray entry = read(menu() + "/Mail 'n' News.desktop");
        QVERIFY(entry.startsWith("[Desktop Entry]\n"));
        QCOMPARE(Key(entry, "Type"), "Application");
        QCOMPARE(Key(entry, "Name"), "Mail 'n' News");
        QCOMPARE(Key(entry, "Icon"), "/opt/my q/quilldesk.png");
        // The whole command is one quoted argument. Its single backslash is doubled for the
        // quoting in Exec and doubled again for the escapes of a string value, so the file holds
        // four, written as eight in this literal.
        QCOMPARE(Key(entry, "Exec"), "\"/opt/my q/Quillstart\" \"C:\\\\\\\\MAIL.EXE\"");
    }

    void sameNameIsReplaced() {
        QFile old(menu() + "/Mail.desktop");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[Desktop Entry]\nName=Old\n");
        old.close();
        QCOMPARE(fCreateShellLink("", "Mail", "/opt/q/Quillstart", "new.exe"), 1);
        QCOMPARE(Key(read(menu() + "/Mail.desktop"), "Exec"), "\"/opt/q/Quillstart\" \"new.exe\"");
        // One file in the tree means that replacing the entry left neither a temporary file nor a
        // copy of the old one.
        QCOMPARE(allFiles(), QStringList{menu() + "/Mail.desktop"});
    }

    void readOnlyEntryIsNotReplaced() {
        QFile old(menu() + "/Mail.desktop");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // Only the file is made read-only, its folder stays writable. Renaming a new file over it
        // would therefore still work, so the call has to respect the file's own permissions.
        QVERIFY(old.setPermissions(QFile::ReadOwner));
        QCOMPARE(fCreateShellLink("", "Mail", "/opt/q/Quillstart", "new.exe"), 0);
        QCOMPARE(read(menu() + "/Mail.desktop"), "old");
    }

    // The entry is started as the desktop starts it; a stand-in for Quillstart records the
    // arguments it was given and the WINEPREFIX it was started with, which the entry sets when
    // it is given one. Each entry also passes desktop-file-validate.
    void desktopLauncherHandsOnTheCommandUnchanged_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("prefix");
        QTest::newRow("plain") << QByteArray("App") << QByteArray("C:\\NETSCAPE\\NETSCAPE.EXE")
                               << QByteArray();
        QTest::newRow("quotes and blanks")
            << QByteArray("App") << QByteArray("\"/opt/my mail/mail\" -x 'a b'  two  blanks")
            << QByteArray();
        // In Exec a percent sign starts a field code, so each one has to be written so that the
        // launcher gives it back as a plain percent sign, including the lone one at the end.
        QTest::newRow("field codes")
            << QByteArray("App") << QByteArray("mail %f %U %% %") << QByteArray();
        // The final backslash is the hard part: not escaped, it would take the closing quote of
        // the argument with it.
        QTest::newRow("shell") << QByteArray("App")
                               << QByteArray(
                                      "$HOME `id` $(id) ; | & > < * ? ~ # \\ \\\\ \\\" end\\")
                               << QByteArray();
        QTest::newRow("line breaks and tabs")
            << QByteArray("App") << QByteArray(" lead\ttab\nline\r") << QByteArray();
        // An empty command must still arrive as one empty argument, not as none.
        QTest::newRow("empty") << QByteArray("App") << QByteArray("") << QByteArray();
        QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xe2\x98\x95")
                               << QByteArray(
                                      "/opt/caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80")
                               << QByteArray();
        // U+0085 and U+FFFE are well-formed UTF-8 and are carried, in contrast to the ASCII
        // control characters refused above.
        QTest::newRow("C1 control as UTF-8")
            << QByteArray("Next\xc2\x85Line") << QByteArray("mail \xc2\x85 \xef\xbf\xbe")
            << QByteArray();
        QTest::newRow("name of reserved characters")
            << QByteArray(" [Mail] = \"%s\"; $x #") << QByteArray("mail.exe") << QByteArray();
        QTest::newRow("prefix") << QByteArray("App") << QByteArray("C:\\NEWS\\NEWS.EXE")
                                << QByteArray("/home/me/.wine-news");
        QTest::newRow("prefix of reserved characters")
            << QByteArray("App") << QByteArray("C:\\NEWS\\NEWS.EXE")
            << QByteArray("/home/it's a \"w\" $HOME `id` %f \\x \xc3\xa9 = ;");
    }
    void desktopLauncherHandsOnTheCommandUnchanged() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, prefix);
        // The started program inherits this environment. Were the variable left set, a row without
        // a prefix would record the tester's own value and not "none".
        qunsetenv("WINEPREFIX");
        const QString gio = QStandardPaths::findExecutable("gio");
        QVERIFY2(!gio.isEmpty(), "gio (libglib2.0-bin) is needed to start the entry");
        const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
        QVERIFY2(!validate.isEmpty(), "desktop-file-validate (desktop-file-utils) is needed");

        // GLib looks for the program before it expands field codes, so a percent sign in
        // Quillstart's own folder cannot be started; every other character can.
        const QString folder = dir->filePath("it's a \"q\" $folder\\x");
        QVERIFY(QDir().mkpath(folder));
        const QString record = dir->filePath("arguments");
        const QString standIn = folder + "/Quillstart";
        QFile script(standIn);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Records the number of arguments, the arguments and WINEPREFIX, each ended by a NUL
        // because a command may itself hold line breaks. ${WINEPREFIX-none} gives "none" only when
        // the variable is unset. The text goes to a .new file that is then renamed, so the record
        // appears only once it is complete.
        script.write("#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" \"${WINEPREFIX-none}\" > \"" +
                     record.toLocal8Bit() + ".new\" && mv \"" + record.toLocal8Bit() + ".new\" \"" +
                     record.toLocal8Bit() + "\"\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // A null prefix passes no variable at all, which is what the "none" in the final
        // comparison stands for.
        const std::vector<std::string> environment =
            prefix.isNull() ? std::vector<std::string>{}
                            : std::vector<std::string>{"WINEPREFIX=" + prefix.toStdString()};
        QCOMPARE(fCreateShellLink("", name.toStdString(), standIn.toStdString(),
                                  command.toStdString(), environment),
                 1);
        const QString entry = menu() + "/" + QString::fromUtf8(name) + ".desktop";
        QProcess validation;
        validation.start(validate, {entry});
        QVERIFY(validation.waitForFinished(30000));
        const QByteArray said =
            validation.readAllStandardOutput() + validation.readAllStandardError();
        // The validator's output is searched for "error" as well as its exit code checked;
        // warnings alone do not fail the row.
        QVERIFY2(validation.exitCode() == 0 && !said.contains("error"), said.constData());

        QProcess launch;
        launch.start(gio, {"launch", entry});
        QVERIFY(launch.waitForFinished(30000));
        QCOMPARE(launch.exitCode(), 0);
        // The end of gio does not mean the program it started has finished, so the record is
        // waited for.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        // For the row "empty" the record is "1", NUL, NUL, "none", NUL. The leading 1 shows that
        // the command came as a single argument and was not split at its blanks.
        QCOMPARE(read(record), "1" + QByteArray(1, '\0') + command + '\0' +
                                   (prefix.isNull() ? QByteArray("none") : prefix) + '\0');
    }
};

// Needs no display, as it sets up a QCoreApplication. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestShellLink)
#include "test_shell_link.moc"

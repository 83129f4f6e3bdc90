// Windows paths as Wine resolves them: made whole as Wine makes them, through the prefix's
// dosdevices links, each part's text matched without regard to case.

#include "platform/wine/windows_path.h"
#include "sandbox.h"

#include <QtTest>

#include <unistd.h>

using namespace platform;

// Runs NativePath on paths as Windows programs write them, against a Wine prefix built in a
// temporary folder, and compares the result with the host path expected. The table in
// nativePath_data feeds nativePath, which builds the same folders, files and drive links afresh
// for each row, so a row may rely on names that are there and on names left out. Two further tests
// cover the choice of prefix and its owner. WINEPREFIX and HOME are changed for the whole process,
// so they are set after the Sandbox is made and put back before it goes.
class TestWindowsPath : public QObject {
    Q_OBJECT

  private slots:
    // "=" stands for the path given unchanged, "-" for no path; any other result lies under the
    // sandbox. The prefix's own folder holds a blank and a non-ASCII letter; the paths are bytes,
    // as a configuration or a terminal gives them, and the names in the prefix are UTF-8.
    void nativePath_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("native");
        // Expected names are relative to the sandbox, whose temporary folder is only known once
        // nativePath runs; Sandbox::file joins the two there.
        const QString c = "prefix ü/drive_c/";
        const QString web = c + "Apps/Web Browser/WEB.EXE";
        QTest::newRow("as written")
            << QByteArray("C:\\Program Files\\Web\\Web.exe") << c + "Program Files/Web/Web.exe";
        QTest::newRow("other case")
            << QByteArray("C:\\PROGRAM FILES\\WEB\\WEB.EXE") << c + "Program Files/Web/Web.exe";
        QTest::newRow("slashes, lower-case drive")
            << QByteArray("c:/program files/web/web.exe") << c + "Program Files/Web/Web.exe";
        QTest::newRow("mixed and doubled separators")
            << QByteArray("C:\\Program Files/web\\\\Web.exe") << c + "Program Files/Web/Web.exe";
        QTest::newRow("dot and dot-dot")
            << QByteArray("C:\\TOOLS\\..\\Program Files\\.\\Web\\web.exe")
            << c + "Program Files/Web/Web.exe";
        // The prefix holds both Mixed and mixed. The exact spelling has to win over a match that
        // ignores case, or the two folders could not be told apart.
        QTest::newRow("its own spelling before another")
            << QByteArray("C:\\Mixed\\x") << c + "Mixed/x";
        QTest::newRow("its own spelling, lower case")
            << QByteArray("C:\\mixed\\x") << c + "mixed/x";
        // Only the last part may be missing. It keeps the spelling given, New.dll, while the
        // folders before it take theirs from the disk: tools becomes TOOLS.
        QTest::newRow("a file yet to be made")
            << QByteArray("C:\\tools\\web\\New.dll") << c + "TOOLS/web/New.dll";
        // TOOLS has no NEW, and more parts follow it, so the result is empty even though TOOLS/web
        // exists.
        QTest::newRow("a missing folder names nothing after it")
            << QByteArray("C:\\TOOLS\\NEW\\web\\SETUP.EXE") << "-";
        // Gone is itself an entry in drive_c, a link whose target is not there. The path through
        // it is still returned, unlike the one through NEW, which has no entry at all.
        QTest::newRow("a link that leads nowhere, passed as a missing file")
            << QByteArray("C:\\Gone\\x") << c + "Gone/x";
        QTest::newRow("a file is no folder") << QByteArray("C:\\TOOLS\\web\\WEB.EXE\\x") << "-";

        // The byte 0xE9 followed by "s" is not valid UTF-8, so this part can only be read as
        // Windows-1252, where 0xE9 is é. The result is UTF-8 again, as the names on disk are.
        QTest::newRow("Windows-1252 parts") << QByteArray("C:\\Programme\\R\xe9sum\xe9\\RESUME.EXE")
                                            << c + "Programme/Résumé/RESUME.EXE";
        QTest::newRow("Windows-1252 parts, other case")
            << QByteArray("C:\\PROGRAMME\\R\xc9SUM\xc9\\resume.exe")
            << c + "Programme/Résumé/RESUME.EXE";
        QTest::newRow("the same parts in UTF-8")
            << QString("C:\\Programme\\Résumé\\RESUME.EXE").toUtf8()
            << c + "Programme/Résumé/RESUME.EXE";
        QTest::newRow("Windows-1252 letters beyond Latin-1: s caron, oe, euro sign")
            << QByteArray("C:\\\x8a\x9c\x80\\X") << c + "Šœ€/x";
        QTest::newRow("a Windows-1252 file yet to be made gets its UTF-8 name")
            << QByteArray("C:\\Programme\\R\xe9sum\xe9\\CAF\xc9.TXT")
            << c + "Programme/Résumé/CAFÉ.TXT";
        QTest::newRow("case beyond ASCII, UTF-8")
            << QString("C:\\MÜLLER\\APP.EXE").toUtf8() << c + "Müller/APP.EXE";
        QTest::newRow("case beyond ASCII, Windows-1252")
            << QByteArray("C:\\M\xdcLLER\\APP.EXE") << c + "Müller/APP.EXE";
        QTest::newRow("case beyond Latin: Greek with its accent")
            << QString("C:\\ΣΟΦΊΑ\\APP.EXE").toUtf8() << c + "Σοφία/app.exe";
        // "\xc3\xa9" is "é" in UTF-8 and "Ã©" in Windows-1252.
        QTest::newRow("valid UTF-8 and Windows-1252 alike: the UTF-8 name first")
            << QByteArray("C:\\Both\\\xc3\xa9\\x") << c + "Both/é/x";
        // Old holds no é, so the bytes C3 A9 are read a second time as Windows-1252, which gives Ã
        // and ©, and that folder exists. In the row before, Both holds both names and the UTF-8
        // reading wins.
        QTest::newRow("valid UTF-8 and Windows-1252 alike: the Windows-1252 name when no other")
            << QByteArray("C:\\Old\\\xc3\xa9\\x") << c + "Old/Ã©/x";
        QTest::newRow("valid UTF-8 and Windows-1252 alike, other case")
            << QByteArray("C:\\OLD\\\xc3\x83\xc2\xa9\\X") << c + "Old/Ã©/x";

        // The prefix also holds WEB.EXE. with its dot, so this row fails if the name is looked up
        // before the dot is dropped.
        QTest::newRow("trailing dot, though a file with it exists")
            << QByteArray("C:\\Apps\\Web Browser\\WEB.EXE.") << web;
        QTest::newRow("trailing dots and blanks")
            << QByteArray("C:\\Apps\\Web Browser\\web.exe . .") << web;
        QTest::newRow("one dot from a part before a separator")
            << QByteArray("C:\\Apps.\\Web Browser\\WEB.EXE") << web;
        // One dot goes from a part before a separator: Ordner.. becomes Ordner., and a folder of
        // just that name is made for this row.
        QTest::newRow("two dots before a separator keep one")
            << QByteArray("C:\\Ordner..\\x") << c + "Ordner./x";
        QTest::newRow("a blank before a separator stays")
            << QByteArray("C:\\Apps \\Web Browser\\WEB.EXE") << "-";
        // One dot goes from the three, and the two left are not folded away as a step up. If they
        // were, the path would become C:\Apps\Web Browser\WEB.EXE, which exists, and the result
        // would not be empty.
        QTest::newRow("three dots before a separator leave a dot-dot")
            << QByteArray("C:\\Apps\\...\\Apps\\Web Browser\\WEB.EXE") << "-";
        QTest::newRow("a separator after a file name names no file")
            << QByteArray("C:\\Apps\\Web Browser\\WEB.EXE\\") << web + "/";
        QTest::newRow("a separator after a folder")
            << QByteArray("C:\\apps\\web browser\\") << c + "Apps/Web Browser/";
        // Dots at the very end are all dropped, which leaves an empty last part: the folder with
        // its separator.
        QTest::newRow("dots alone at the end leave the folder")
            << QByteArray("C:\\Apps\\Web Browser\\...") << c + "Apps/Web Browser/";
        QTest::newRow("Win32 form \\\\?\\")
            << QByteArray("\\\\?\\C:\\Apps\\Web Browser\\web.exe") << web;
        // This form is taken literally, so the dot stays and the result names the other file,
        // WEB.EXE. with its dot. For the same reason the next three rows, with a slash, a dot-dot
        // and a doubled separator, give no path.
        QTest::newRow("\\\\?\\ keeps the trailing dot")
            << QByteArray("\\\\?\\c:\\Apps\\Web Browser\\WEB.EXE.") << web + ".";
        QTest::newRow("\\\\?\\ takes no slash")
            << QByteArray("\\\\?\\C:\\Apps/Web Browser\\WEB.EXE") << "-";
        QTest::newRow("\\\\?\\ takes no dot-dot")
            << QByteArray("\\\\?\\C:\\Apps\\..\\Apps\\Web Browser\\WEB.EXE") << "-";
        QTest::newRow("\\\\?\\ takes no doubled separator")
            << QByteArray("\\\\?\\C:\\Apps\\\\Web Browser\\WEB.EXE") << "-";
        // Unlike the question-mark form, this one is tidied like a plain path: the dot-dot is
        // folded, the slash accepted and the last dot dropped.
        QTest::newRow("Win32 form \\\\.\\, made whole")
            << QByteArray("\\\\.\\C:\\Apps\\..\\apps/Web Browser\\WEB.EXE.") << web;

        QTest::newRow("the drive's root") << QByteArray("C:\\") << "prefix ü/drive_c/";
        QTest::newRow("above the drive's root") << QByteArray("C:\\..") << "prefix ü/drive_c/";
        // The result names the folder the link leads to, not dosdevices/d: inside the prefix.
        QTest::newRow("a drive linked elsewhere")
            << QByteArray("D:\\DATA\\F.TXT") << "elsewhere/Data/f.txt";
        QTest::newRow("a drive not mapped") << QByteArray("Q:\\APP.EXE") << "-";
        QTest::newRow("a drive whose link leads nowhere") << QByteArray("E:\\APP.EXE") << "-";
        // From here on the paths do not begin with a drive letter, a colon and a separator, so
        // they come back byte for byte. That differs from an empty result, which means a drive
        // path that could not be resolved.
        QTest::newRow("native") << QByteArray("/usr/bin/app") << "=";
        QTest::newRow("relative") << QByteArray("APPS\\WEB.EXE") << "=";
        QTest::newRow("drive-relative") << QByteArray("C:APP.EXE") << "=";
        QTest::newRow("a digit is no drive") << QByteArray("1:\\APP.EXE") << "=";
        QTest::newRow("a device path is no drive path") << QByteArray("\\\\.\\NUL") << "=";
    }
    void nativePath() {
        QFETCH(QByteArray, path);
        QFETCH(QString, native);
        // The Sandbox constructor unsets WINEPREFIX, so it has to come before the ScopedVariable
        // that sets it below.
        Sandbox sandbox;
        const QString prefix = sandbox.path("prefix ü");
        for (const char* file :
             {"drive_c/Program Files/Web/Web.exe", "drive_c/TOOLS/web/WEB.EXE", "drive_c/Mixed/x",
              "drive_c/mixed/x", "elsewhere/Data/f.txt", "drive_c/Programme/Résumé/RESUME.EXE",
              "drive_c/Šœ€/x", "drive_c/Müller/APP.EXE", "drive_c/Σοφία/app.exe",
              "drive_c/Both/é/x", "drive_c/Both/Ã©/x", "drive_c/Old/Ã©/x",
              "drive_c/Apps/Web Browser/WEB.EXE", "drive_c/Apps/Web Browser/WEB.EXE.",
              "drive_c/Ordner./x"}) {
            const QString name = QString::fromUtf8(file);
            // Names that begin with drive_c go into the prefix, the others straight into the
            // sandbox, outside the prefix, where the D: link points.
            const QString target =
                name.startsWith("drive_c") ? prefix + "/" + name : sandbox.path(name);
            // Sandbox::write opens the file but makes no folders, so they have to exist first.
            QVERIFY(QDir().mkpath(QFileInfo(target).path()));
            Sandbox::write(target.toStdString(), "file");
        }
        QVERIFY(QDir().mkpath(prefix + "/dosdevices"));
        // A relative link target counts from the folder that holds the link, so this one leads
        // from dosdevices to the drive_c beside it.
        QVERIFY(QFile::link("../drive_c", prefix + "/dosdevices/c:"));
        QVERIFY(QFile::link(sandbox.path("elsewhere"), prefix + "/dosdevices/d:"));
        QVERIFY(QFile::link(sandbox.path("gone"), prefix + "/dosdevices/e:"));
        QVERIFY(QFile::link("nowhere", prefix + "/drive_c/Gone"));
        const ScopedVariable winePrefix("WINEPREFIX", prefix.toUtf8());
        const std::string expected = native == "="   ? path.toStdString()
                                     : native == "-" ? std::string()
                                                     : sandbox.file(native);
        QCOMPARE(QByteArray::fromStdString(NativePath(path.toStdString())),
                 QByteArray::fromStdString(expected));
    }

    // The prefix is Wine's: $WINEPREFIX, or ~/.wine when that is unset.
    void theHomePrefixWithoutWineprefix() {
        Sandbox sandbox;
        QVERIFY(QDir().mkpath(sandbox.path("home/.wine/drive_c/Web")));
        QVERIFY(QDir().mkpath(sandbox.path("home/.wine/dosdevices")));
        QVERIFY(QFile::link("../drive_c", sandbox.path("home/.wine/dosdevices/c:")));
        const ScopedVariable home("HOME", sandbox.path("home").toUtf8());
        // A null QByteArray makes ScopedVariable unset the variable, which is the case under test.
        const ScopedVariable winePrefix("WINEPREFIX", QByteArray());
        // WEB.EXE is not made, so it keeps its spelling, while WEB is found as Web.
        QCOMPARE(NativePath("C:\\WEB\\WEB.EXE"), sandbox.file("home/.wine/drive_c/Web/WEB.EXE"));
    }

    // Another user's prefix maps no drive for this one, as Wine would not run in it.
    void anotherUsersPrefixMapsNoDrive() {
        if (::getuid() != 0)
            QSKIP("giving the prefix to another user needs root");
        Sandbox sandbox;
        const QString prefix = sandbox.path("prefix");
        QVERIFY(QDir().mkpath(prefix + "/drive_c/Web"));
        QVERIFY(QDir().mkpath(prefix + "/dosdevices"));
        QVERIFY(QFile::link("../drive_c", prefix + "/dosdevices/c:"));
        const ScopedVariable winePrefix("WINEPREFIX", prefix.toUtf8());
        // The same path resolves first while the prefix still belongs to this user, so the empty
        // result below can only come from the change of owner.
        QCOMPARE(NativePath("C:\\WEB\\WEB.EXE"), sandbox.file("prefix/drive_c/Web/WEB.EXE"));
        // Only the prefix folder itself changes hands, not what is in it. Root can still remove it
        // all when the sandbox ends.
        QCOMPARE(::chown(prefix.toUtf8().constData(), 4242, 4242), 0);
        QCOMPARE(NativePath("C:\\WEB\\WEB.EXE"), std::string());
    }
};

QTEST_GUILESS_MAIN(TestWindowsPath)
#include "test_windows_path.moc"

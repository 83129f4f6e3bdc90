// Windows paths as Wine resolves them: through the prefix's dosdevices links, each part matched
// without regard to case.

#include "platform/wine/windows_path.h"
#include "sandbox.h"

#include <QtTest>

#include <unistd.h>

using namespace platform;

class TestWindowsPath : public QObject {
    Q_OBJECT

  private slots:
    // "=" stands for the path given unchanged, "-" for no path; any other result lies under the
    // sandbox. The prefix's own folder holds a blank and a non-ASCII letter.
    void nativePath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("native");
        const QString c = "prefix ü/drive_c/";
        QTest::newRow("as written")
            << "C:\\Program Files\\Web\\Web.exe" << c + "Program Files/Web/Web.exe";
        QTest::newRow("other case")
            << "C:\\PROGRAM FILES\\WEB\\WEB.EXE" << c + "Program Files/Web/Web.exe";
        QTest::newRow("slashes, lower-case drive")
            << "c:/program files/web/web.exe" << c + "Program Files/Web/Web.exe";
        QTest::newRow("mixed and doubled separators")
            << "C:\\Program Files/web\\\\Web.exe" << c + "Program Files/Web/Web.exe";
        QTest::newRow("dot and dot-dot")
            << "C:\\APPS\\..\\Program Files\\.\\Web\\web.exe" << c + "Program Files/Web/Web.exe";
        QTest::newRow("its own spelling before another") << "C:\\Mixed\\x" << c + "Mixed/x";
        QTest::newRow("its own spelling, lower case") << "C:\\mixed\\x" << c + "mixed/x";
        QTest::newRow("a file yet to be made")
            << "C:\\apps\\web\\New.dll" << c + "APPS/web/New.dll";
        QTest::newRow("a missing folder, and all after it as written")
            << "C:\\APPS\\NEW\\web\\SETUP.EXE" << c + "APPS/NEW/web/SETUP.EXE";
        QTest::newRow("the drive's root") << "C:\\"
                                          << "prefix ü/drive_c";
        QTest::newRow("a drive linked elsewhere") << "D:\\DATA\\F.TXT"
                                                  << "elsewhere/Data/f.txt";
        QTest::newRow("a drive not mapped") << "Q:\\APP.EXE"
                                            << "-";
        QTest::newRow("a drive whose link leads nowhere") << "E:\\APP.EXE"
                                                          << "-";
        QTest::newRow("native") << "/usr/bin/app"
                                << "=";
        QTest::newRow("relative") << "APPS\\WEB.EXE"
                                  << "=";
        QTest::newRow("drive-relative") << "C:APP.EXE"
                                        << "=";
        QTest::newRow("a digit is no drive") << "1:\\APP.EXE"
                                             << "=";
    }
    void nativePath() {
        QFETCH(QString, path);
        QFETCH(QString, native);
        Sandbox sandbox;
        const QString prefix = sandbox.path("prefix ü");
        for (const char* file : {"drive_c/Program Files/Web/Web.exe", "drive_c/APPS/web/WEB.EXE",
                                 "drive_c/Mixed/x", "drive_c/mixed/x", "elsewhere/Data/f.txt"}) {
            const QString name = file;
            const QString target =
                name.startsWith("drive_c") ? prefix + "/" + name : sandbox.path(name);
            QVERIFY(QDir().mkpath(QFileInfo(target).path()));
            Sandbox::write(target.toStdString(), "file");
        }
        QVERIFY(QDir().mkpath(prefix + "/dosdevices"));
        QVERIFY(QFile::link("../drive_c", prefix + "/dosdevices/c:"));
        QVERIFY(QFile::link(sandbox.path("elsewhere"), prefix + "/dosdevices/d:"));
        QVERIFY(QFile::link(sandbox.path("gone"), prefix + "/dosdevices/e:"));
        const ScopedVariable winePrefix("WINEPREFIX", prefix.toUtf8());
        const std::string expected = native == "="   ? path.toStdString()
                                     : native == "-" ? std::string()
                                                     : sandbox.file(native);
        QCOMPARE(NativePath(path.toStdString()), expected);
    }

    // The prefix is Wine's: $WINEPREFIX, or ~/.wine when that is unset.
    void theHomePrefixWithoutWineprefix() {
        Sandbox sandbox;
        QVERIFY(QDir().mkpath(sandbox.path("home/.wine/drive_c/Web")));
        QVERIFY(QDir().mkpath(sandbox.path("home/.wine/dosdevices")));
        QVERIFY(QFile::link("../drive_c", sandbox.path("home/.wine/dosdevices/c:")));
        const ScopedVariable home("HOME", sandbox.path("home").toUtf8());
        const ScopedVariable winePrefix("WINEPREFIX", QByteArray());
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
        QCOMPARE(NativePath("C:\\WEB\\WEB.EXE"), sandbox.file("prefix/drive_c/Web/WEB.EXE"));
        QCOMPARE(::chown(prefix.toUtf8().constData(), 4242, 4242), 0);
        QCOMPARE(NativePath("C:\\WEB\\WEB.EXE"), std::string());
    }
};

QTEST_GUILESS_MAIN(TestWindowsPath)
#include "test_windows_path.moc"

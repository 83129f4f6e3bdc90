// The settings store on hostile and damaged files: QIL.ini that is no regular file, too large or
// unreadable, hand-edited lines, and the keys and values a write must refuse.

#include "platform/errors.h"
#include "platform/settings.h"
#include "sandbox.h"

#include <QProcess>
#include <QtTest>

#include <optional>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

const char* const kHeldSettings = "[Options]\nSystemFolder=/sys32\n[Configs]\nDefault=/a.dat\n";

// Root reads every file whatever its mode; a user's file-system identity makes a mode count.
class AsUser {
  public:
    AsUser() {
        if (::geteuid() == 0)
            ::setfsuid(kNobody);
    }
    ~AsUser() {
        if (::geteuid() == 0)
            ::setfsuid(0);
    }

  private:
    static constexpr uid_t kNobody = 65534;
};

// What a QIL.ini is, to compare before and after a refused write.
QByteArray Describe(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return "missing";
    QByteArray text = QByteArray::number(info.st_mode, 8);
    if (S_ISLNK(info.st_mode))
        return text + " -> " + QFile::symLinkTarget(QString::fromStdString(path)).toLocal8Bit();
    if (S_ISREG(info.st_mode)) {
        QFile file(QString::fromStdString(path));
        if (file.open(QIODevice::ReadOnly))
            return text + " " + file.readAll();
    }
    return text;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

  private slots:
    // Each counts as missing for reading and is never replaced by a write.
    void hostileSettingsFile_data() {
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
        QVERIFY(::unlink(path.c_str()) == 0);
        if (kind == "fifo") {
            QVERIFY(::mkfifo(path.c_str(), 0600) == 0);
        } else if (kind == "folder") {
            QVERIFY(::mkdir(path.c_str(), 0700) == 0);
        } else if (kind.startsWith('/')) {
            QVERIFY(::symlink(kind.toLocal8Bit().constData(), path.c_str()) == 0);
        } else if (kind == "large") {
            QByteArray bytes = kHeldSettings;
            bytes += QByteArray(kSettingsFileBound + 1 - bytes.size(), ';');
            Sandbox::write(path, bytes);
        } else {
            Sandbox::write(path, kHeldSettings);
            QVERIFY(::chmod(path.c_str(), 0200) == 0);
            // The writes must stay open to that user, so that only the reading can fail.
            QVERIFY(::chmod(sandbox.dir.path().toLocal8Bit(), 0755) == 0);
            QVERIFY(::chmod(sandbox.path("config").toLocal8Bit(), 0777) == 0);
        }
        const QByteArray before = Describe(path);

        {
            std::optional<AsUser> user;
            if (kind == "0200")
                user.emplace();
            QCOMPARE(GetSetting(kAppKey, "Configs", "Default", "NONE."), std::string("NONE."));
            QCOMPARE(SaveSetting(kAppKey, "Configs", "Default", "/b.dat"), int(ErrPathFileAccess));
            QCOMPARE(DeleteSetting(kAppKey, "Options", "SystemFolder"), int(ErrPathFileAccess));
        }
        QCOMPARE(Describe(path), before);
        QCOMPARE(
            QDir(sandbox.path("config"))
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
            QStringList{"QIL.ini"});
    }

    void fileAtTheBoundIsRead() {
        Sandbox sandbox;
        QByteArray bytes = kHeldSettings;
        bytes += QByteArray(kSettingsFileBound - bytes.size(), ';');
        Sandbox::write(SettingsFilePath(kAppKey), bytes);
        QCOMPARE(GetSetting(kAppKey, "Configs", "Default", "NONE."), std::string("/a.dat"));
    }

    // The built Quillstart with a named pipe as QIL.ini ends at once, finding no default.
    void quillstartDoesNotWaitOnPipe() {
        Sandbox sandbox;
        const std::string path = SettingsFilePath(kAppKey);
        QVERIFY(::unlink(path.c_str()) == 0);
        QVERIFY(::mkfifo(path.c_str(), 0600) == 0);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        environment.insert("XDG_CONFIG_HOME", sandbox.path("config"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUILLSTART_PATH), {"/N", sandbox.path("program/app.exe")});
        const bool ended = process.waitForFinished(20000);
        if (!ended)
            process.kill();
        QVERIFY(ended);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().startsWith("Quillet - No Default Configuration\n"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"

// What reaches the disk before a save counts as done: a replaced configuration, settings file or
// store copy is flushed, and then its folder, so a power cut cannot bring back the old file; so
// is the swap's pair. Every fsync of the code under test passes through a link seam
// (-Wl,--wrap=fsync) that records what it flushed before the real call.

#include "core/config_file.h"
#include "core/winsock_store.h"
#include "platform/settings.h"
#include "sandbox.h"

#include <QtTest>

#include <climits>
#include <unistd.h>

using namespace core;
using namespace platform;

namespace {

QStringList flushed;
QString root;

// A flushed file as a path below the sandbox, with the random letters of a new file's name
// masked; a flushed folder ends in '/' and says when a new file still stands in it, which would
// mean it was flushed before the rename.
QString Record(int fd) {
    char link[PATH_MAX];
    const ssize_t length =
        ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link);
    const QString path = QString::fromLocal8Bit(link, length > 0 ? int(length) : 0);
    const QRegularExpression newFile("\\.~[A-Za-z0-9]{6}~$");
    const QString relative = QDir(root).relativeFilePath(path);
    if (!QFileInfo(path).isDir())
        return QString(relative).replace(newFile, ".~XXXXXX~");
    for (const QString& name : QDir(path).entryList(QDir::Files))
        if (newFile.match(name).hasMatch())
            return relative + "/ holding " + name;
    return relative + "/";
}

} // namespace

extern "C" int __real_fsync(int fd);
extern "C" int __wrap_fsync(int fd) {
    flushed << Record(fd);
    return __real_fsync(fd);
}

class TestFlush : public QObject {
    Q_OBJECT

  private slots:
    void savesAreFlushedWithTheirFolder_data() {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("settings file")
            << "setting" << QStringList{"config/QIL.ini.~XXXXXX~", "config/"};
        QTest::newRow("settings file behind a link")
            << "linked setting" << QStringList{"kept/QIL.ini.~XXXXXX~", "kept/"};
        QTest::newRow("configuration")
            << "configuration" << QStringList{"configs/Test.dat.~XXXXXX~", "configs/"};
        // A change of two files flushes its record too, and its folder before the record goes.
        QTest::newRow("store copies") << "store"
                                      << QStringList{"program/Winsock/Winsock.001.~XXXXXX~",
                                                     "program/Winsock/Wsock32.001.~XXXXXX~",
                                                     "program/Winsock/Quillet.~XXXXXX~",
                                                     "program/Winsock/ holding Quillet.~change~"};
        QTest::newRow("swap") << "swap"
                              << QStringList{
                                     "system/Winsock.dll.~XXXXXX~", "system/Wsock32.dll.~XXXXXX~",
                                     "system/Quillet.~XXXXXX~", "system/ holding Quillet.~change~"};
    }
    void savesAreFlushedWithTheirFolder() {
        QFETCH(QString, save);
        QFETCH(QStringList, expected);
        Sandbox box;
        root = box.dir.path();
        QVERIFY(QDir(root).mkpath("configs") && QDir(root).mkpath("kept"));
        QVERIFY(QDir(root).mkpath("program/Winsock"));
        Sandbox::write(box.file("winsock.dll"), "winsock");
        Sandbox::write(box.file("wsock32.dll"), "wsock32");
        if (save == "linked setting") {
            QVERIFY(QFile::rename(box.path("config/QIL.ini"), box.path("kept/QIL.ini")));
            QVERIFY(QFile::link(box.path("kept/QIL.ini"), box.path("config/QIL.ini")));
        }
        if (save == "swap")
            QCOMPARE(CopyToStore("001", box.file("winsock.dll"), box.file("wsock32.dll")), 0);

        flushed.clear();
        int error = -1;
        if (save == "setting" || save == "linked setting")
            error = SaveSetting(kAppKey, "Configs", "Default", "/home/u/a.dat");
        else if (save == "configuration")
            error = WriteConfigFile(box.file("configs/Test.dat"), "Test",
                                    {{"App", "/bin/app", "C:\\WINSOCK.DLL", "001", ""}});
        else if (save == "store")
            error = CopyToStore("001", box.file("winsock.dll"), box.file("wsock32.dll"));
        else
            error = SwapWinsock("001");
        QCOMPARE(error, 0);
        QCOMPARE(flushed, expected);
        if (save == "swap")
            QCOMPARE(Sandbox::read(box.systemFolder() + "/Winsock.dll"), QByteArray("winsock"));
    }
};

QTEST_GUILESS_MAIN(TestFlush)
#include "test_flush.moc"

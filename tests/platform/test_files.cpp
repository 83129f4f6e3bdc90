// The file stand-ins: numbered errors, the read-only rule, copying and replacing a file, and
// comparing two files.

#include "platform/descriptor.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "sandbox.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

QString LinkText(const QString& link) {
    char buffer[4096];
    const ssize_t length = ::readlink(link.toLocal8Bit().constData(), buffer, sizeof buffer);
    return length < 0 ? QString() : QString::fromLocal8Bit(buffer, length);
}

} // namespace

class TestFiles : public QObject {
    Q_OBJECT

  private slots:
    // A write cut off before left its new file beside the place (NAME.~XXXXXX~). The next write
    // of that name removes such leftovers once its own file is in place, unless a live writer
    // still holds one (its lock); another name's leftovers, and names of another form, stay. A
    // configuration is written this way, and so is the settings file, under its folder's lock.
    void aWriteRemovesTheDeadLeftoversOfItsName_data() {
        QTest::addColumn<bool>("settings");
        QTest::newRow("a configuration") << false;
        QTest::newRow("the settings file") << true;
    }
    void aWriteRemovesTheDeadLeftoversOfItsName() {
        QFETCH(bool, settings);
        Sandbox sandbox;
        const QString target =
            settings ? QString::fromStdString(SettingsFilePath(kAppKey)) : sandbox.path("a.dat");
        const QString folder = QFileInfo(target).path();
        for (const QString& name :
             {target + ".~dead01~", target + ".~live01~", folder + "/b.dat.~dead02~",
              target + ".~x~", target + ".~dead0~"})
            Sandbox::write(name.toStdString(), "cut off");
        const Descriptor live(::open((target + ".~live01~").toLocal8Bit(), O_RDONLY | O_CLOEXEC));
        QCOMPARE(::flock(live.Get(), LOCK_EX), 0);

        if (settings)
            QCOMPARE(SaveSetting(kAppKey, "Options", "Written", "yes"), 0);
        else
            QCOMPARE(WriteFileReplacing(target.toStdString(), "new"), 0);
        QVERIFY(!QFile::exists(target + ".~dead01~"));
        for (const QString& kept : {target + ".~live01~", folder + "/b.dat.~dead02~",
                                    target + ".~x~", target + ".~dead0~"})
            QVERIFY2(QFile::exists(kept), qPrintable(kept));
    }

    // One owner closes the descriptor, once: a move hands it on, and Release gives it up.
    void descriptorHasOneOwner() {
        const auto isOpen = [](int fd) { return ::fcntl(fd, F_GETFD) != -1; };
        int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        {
            platform::Descriptor first(fd);
            platform::Descriptor second(std::move(first));
            QVERIFY(!first.IsOpen());
            QCOMPARE(second.Get(), fd);
            platform::Descriptor third;
            third = std::move(second);
            QVERIFY(!second.IsOpen());
            QVERIFY(isOpen(fd));
        }
        QVERIFY(!isOpen(fd));

        fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        {
            platform::Descriptor held(fd);
            QCOMPARE(held.Release(), fd);
        }
        QVERIFY(isOpen(fd));
        platform::Descriptor again(fd);
        QCOMPARE(again.Close(), 0);
        QVERIFY(!again.IsOpen());
        QVERIFY(!isOpen(fd));
        QCOMPARE(again.Close(), 0);
    }

    void readOnlyRule() {
        Sandbox sandbox;
        const std::string file = sandbox.file("system/Winsock.dll");
        const std::string source = sandbox.file("source.dll");
        Sandbox::write(file, "old");
        Sandbox::write(source, "new");
        int attributes = -1;

        QCOMPARE(GetAttr(file, attributes), 0);
        QCOMPARE(attributes, int(vbArchive));
        QCOMPARE(SetAttr(file, vbArchive + vbReadOnly), 0);
        QCOMPARE(GetAttr(file, attributes), 0);
        QCOMPARE(attributes, int(vbArchive + vbReadOnly));

        QCOMPARE(Kill(file), int(ErrPathFileAccess));
        QCOMPARE(FileCopy(source, file), int(ErrPathFileAccess));
        QCOMPARE(Sandbox::read(file), QByteArray("old"));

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
        QCOMPARE(FileCopy(source, sandbox.file("no/such/t")), int(ErrPathNotFound));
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

    // Files changed as one: every change is made, or none. The store holds "a" (old A) and "b"
    // (old B); the changes copy new A over "a", copy new C to "c" and delete "b", and the case
    // spoils one of them first.
    void changeFilesMakesEveryChangeOrNone_data() {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<int>("error");
        QTest::newRow("nothing spoilt") << "" << 0;
        QTest::newRow("the file to delete is read-only") << "read-only b" << int(ErrPathFileAccess);
        QTest::newRow("a target is read-only") << "read-only a" << int(ErrPathFileAccess);
        QTest::newRow("a target is a folder") << "folder c" << int(ErrPathFileAccess);
        QTest::newRow("the last source has gone") << "no source C" << int(ErrFileNotFound);
    }
    void changeFilesMakesEveryChangeOrNone() {
        QFETCH(QString, spoil);
        QFETCH(int, error);
        Sandbox sandbox;
        const QString store = sandbox.path("system");
        const auto in = [&](const char* name) { return (store + "/" + name).toStdString(); };
        Sandbox::write(in("a"), "old A");
        Sandbox::write(in("b"), "old B");
        Sandbox::write(sandbox.file("new A"), "new A");
        Sandbox::write(sandbox.file("new C"), "new C");
        if (spoil.startsWith("read-only"))
            QCOMPARE(SetAttr(in(spoil.endsWith('a') ? "a" : "b"), vbReadOnly), 0);
        if (spoil == "folder c")
            QVERIFY(QDir(store).mkdir("c"));
        if (spoil == "no source C")
            QCOMPARE(Kill(sandbox.file("new C")), 0);

        QCOMPARE(ChangeFiles({{sandbox.file("new A"), in("a")},
                              {"", in("b")},
                              {sandbox.file("new C"), in("c")}}),
                 error);
        const QStringList left = QDir(store).entryList(QDir::Files);
        if (error == 0) {
            QCOMPARE(left, (QStringList{"a", "c"}));
            QCOMPARE(Sandbox::read(in("a")), QByteArray("new A"));
            QCOMPARE(Sandbox::read(in("c")), QByteArray("new C"));
        } else {
            QCOMPARE(left, (QStringList{"a", "b"}));
            QCOMPARE(Sandbox::read(in("a")), QByteArray("old A"));
            QCOMPARE(Sandbox::read(in("b")), QByteArray("old B"));
        }
    }

    // One file under any spelling of its path, a file yet to be made too; two files are two.
    void sameFile_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("the same spelling") << "dir/a.dat"
                                           << "dir/a.dat" << true;
        QTest::newRow("a dot") << "dir/a.dat"
                               << "dir/./a.dat" << true;
        QTest::newRow("two dots") << "dir/a.dat"
                                  << "dir/sub/../a.dat" << true;
        QTest::newRow("a doubled separator") << "dir/a.dat"
                                             << "dir//a.dat" << true;
        QTest::newRow("a link to it") << "dir/a.dat"
                                      << "link.dat" << true;
        QTest::newRow("a linked folder") << "dir/a.dat"
                                         << "folder/a.dat" << true;
        QTest::newRow("not there yet") << "dir/new.dat"
                                       << "dir/./new.dat" << true;
        QTest::newRow("another file") << "dir/a.dat"
                                      << "dir/b.dat" << false;
        QTest::newRow("another case") << "dir/a.dat"
                                      << "dir/A.dat" << false;
        QTest::newRow("no path") << ""
                                 << "" << false;
    }
    void sameFile() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        Sandbox sandbox;
        QVERIFY(QDir(sandbox.dir.path()).mkpath("dir/sub"));
        Sandbox::write(sandbox.file("dir/a.dat"), "a");
        Sandbox::write(sandbox.file("dir/b.dat"), "b");
        QCOMPARE(::symlink(sandbox.file("dir/a.dat").c_str(), sandbox.file("link.dat").c_str()), 0);
        QCOMPARE(::symlink(sandbox.file("dir").c_str(), sandbox.file("folder").c_str()), 0);
        const auto in = [&](const QString& path) {
            return path.isEmpty() ? std::string() : sandbox.file(path);
        };
        QCOMPARE(SameFile(in(a), in(b)), same);
        QCOMPARE(SameFile(in(b), in(a)), same);
    }

    // A file opened once is the one copied, from its start, whatever its name leads to by now
    // and wherever its offset stands: once by FileCopy, once as a change's source, which also
    // gives the new file exactly its mode, narrower than the one it replaces.
    void aCopyFromAnOpenFileCopiesThatFile() {
        Sandbox sandbox;
        const std::string source = sandbox.file("source");
        Sandbox::write(source, "the file opened");
        Descriptor opened(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
        char head[4];
        QCOMPARE(::read(opened.Get(), head, sizeof head), ssize_t(4));
        QCOMPARE(::unlink(source.c_str()), 0);
        Sandbox::write(sandbox.file("private"), "another file");
        QCOMPARE(::symlink(sandbox.file("private").c_str(), source.c_str()), 0);

        QCOMPARE(FileCopy(opened, sandbox.file("copy")), 0);
        QCOMPARE(Sandbox::read(sandbox.file("copy")), QByteArray("the file opened"));
        QVERIFY(SameContents(opened, sandbox.file("copy")));
        QVERIFY(!SameContents(opened, sandbox.file("private")));

        QCOMPARE(::chmod(sandbox.file("copy").c_str(), 0644), 0);
        const std::vector<FileChange> changes = {{"", sandbox.file("copy"), &opened, 0600},
                                                 {"", sandbox.file("new"), &opened, 0600}};
        QCOMPARE(ChangeFiles(changes), 0);
        for (const char* name : {"copy", "new"}) {
            QCOMPARE(Sandbox::read(sandbox.file(name)), QByteArray("the file opened"));
            struct stat info {};
            QCOMPARE(::stat(sandbox.file(name).c_str(), &info), 0);
            QCOMPARE(info.st_mode & 0777, mode_t(0600));
        }
        const Descriptor folder(::open(sandbox.file("").c_str(), O_RDONLY | O_DIRECTORY));
        QCOMPARE(FileCopy(folder, sandbox.file("copy")), int(ErrFileNotFound));
    }

    // A link to the file is kept, and the file it leads to gets the bytes, in its own folder;
    // nothing is left behind in either folder.
    void replacingWritesThroughLinks_data() {
        QTest::addColumn<QString>("link");   // the text of the link at system/Winsock.dll
        QTest::addColumn<QString>("target"); // where the bytes must end up
        QTest::addColumn<bool>("copy");      // FileCopy, or else WriteFileReplacing
        QTest::newRow("absolute link, copy") << "@/real/w.dll"
                                             << "real/w.dll" << true;
        QTest::newRow("absolute link, write") << "@/real/w.dll"
                                              << "real/w.dll" << false;
        QTest::newRow("relative link") << "../real/w.dll"
                                       << "real/w.dll" << false;
        QTest::newRow("link to a link") << "../real/hop"
                                        << "real/w.dll" << true;
        QTest::newRow("link to no file yet") << "../real/new.dll"
                                             << "real/new.dll" << false;
    }
    void replacingWritesThroughLinks() {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(bool, copy);
        Sandbox sandbox;
        QVERIFY(QDir().mkpath(sandbox.path("real")));
        Sandbox::write(sandbox.file("real/w.dll"), "old");
        QVERIFY(QFile::link("w.dll", sandbox.path("real/hop")));
        const QString linkText = link.startsWith('@') ? sandbox.dir.path() + link.mid(1) : link;
        const QString linkPath = sandbox.path("system/Winsock.dll");
        QVERIFY(::symlink(linkText.toLocal8Bit(), linkPath.toLocal8Bit()) == 0);
        Sandbox::write(sandbox.file("new.dll"), "new");

        const std::string path = linkPath.toStdString();
        QCOMPARE(copy ? FileCopy(sandbox.file("new.dll"), path) : WriteFileReplacing(path, "new"),
                 0);
        QCOMPARE(LinkText(linkPath), linkText);
        QCOMPARE(Sandbox::read(sandbox.file(target)), QByteArray("new"));
        QCOMPARE(QDir(sandbox.path("system")).entryList(QDir::Files | QDir::System),
                 QStringList{"Winsock.dll"});
        QStringList real = {"hop", "w.dll"};
        if (!real.contains(QFileInfo(target).fileName()))
            real.insert(1, QFileInfo(target).fileName());
        QCOMPARE(QDir(sandbox.path("real")).entryList(QDir::Files | QDir::System), real);
    }

    // A link that is not followed is replaced itself: a new regular file with the umask's mode
    // takes its name, and the file it led to keeps its bytes and its mode. The swap follows no
    // link; nothing follows another user's, who may plant one in a folder open to all.
    void replacingALinkItself_data() {
        QTest::addColumn<bool>("hers"); // the link belongs to another user
        QTest::addColumn<bool>("copy"); // FileCopy, or else WriteFileReplacing
        QTest::addColumn<bool>("followOwn");
        QTest::newRow("the user's link, no link followed") << false << true << false;
        QTest::newRow("her link, copy") << true << true << true;
        QTest::newRow("her link, write") << true << false << true;
        QTest::newRow("her link, no link followed") << true << true << false;
    }
    void replacingALinkItself() {
        QFETCH(bool, hers);
        QFETCH(bool, copy);
        QFETCH(bool, followOwn);
        Sandbox sandbox;
        const std::string real = sandbox.file("real.dll");
        Sandbox::write(real, "old");
        QVERIFY(::chmod(real.c_str(), 0640) == 0);
        const std::string link = sandbox.file("system/Winsock.dll");
        QVERIFY(::symlink(real.c_str(), link.c_str()) == 0);
        if (hers && ::lchown(link.c_str(), 4242, 4242) != 0)
            QSKIP("needs root, to give the link to another user");
        Sandbox::write(sandbox.file("new.dll"), "new");

        const mode_t umaskBefore = ::umask(022);
        const Links links = followOwn ? Links::FollowOwn : Links::ReplaceName;
        const int error = copy ? FileCopy(sandbox.file("new.dll"), link, Flush::Skip, links)
                               : WriteFileReplacing(link, "new");
        ::umask(umaskBefore);
        QCOMPARE(error, 0);
        struct stat info {};
        QVERIFY(::lstat(link.c_str(), &info) == 0 && !S_ISLNK(info.st_mode));
        QCOMPARE(Sandbox::read(link), QByteArray("new"));
        QVERIFY(::stat(link.c_str(), &info) == 0);
        QCOMPARE(int(info.st_mode & 0777), 0644);
        QCOMPARE(Sandbox::read(real), QByteArray("old"));
        QVERIFY(::stat(real.c_str(), &info) == 0);
        QCOMPARE(int(info.st_mode & 0777), 0640);
        QCOMPARE(QDir(sandbox.path("system")).entryList(QDir::Files | QDir::System),
                 QStringList{"Winsock.dll"});
    }

    // Attributes are never set through a link: the file it leads to keeps its mode.
    void attributesOfALinkAreRefused() {
        Sandbox sandbox;
        const std::string real = sandbox.file("real.dll");
        Sandbox::write(real, "old");
        QCOMPARE(SetAttr(real, vbReadOnly), 0);
        const std::string link = sandbox.file("system/Winsock.dll");
        QVERIFY(::symlink(real.c_str(), link.c_str()) == 0);
        QCOMPARE(SetAttr(link, vbNormal), int(ErrPathFileAccess));
        int attributes = 0;
        QCOMPARE(GetAttr(real, attributes), 0);
        QCOMPARE(attributes, int(vbArchive + vbReadOnly));
    }

    void replacingThroughLinkLoopIsRefused() {
        Sandbox sandbox;
        QVERIFY(QFile::link("b", sandbox.path("a")));
        QVERIFY(QFile::link("a", sandbox.path("b")));
        QCOMPARE(WriteFileReplacing(sandbox.file("a"), "x"), int(ErrPathNotFound));
        QCOMPARE(LinkText(sandbox.path("a")), QString("b"));
        QCOMPARE(QDir(sandbox.dir.path()).entryList(QDir::Files | QDir::System),
                 (QStringList{"a", "b"}));
    }

    // The replaced file keeps its mode whatever the umask; a new one gets the umask's.
    void replacingKeepsTheMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("copy");
        QTest::newRow("0664, write") << 0664 << false;
        QTest::newRow("0664, copy") << 0664 << true;
        QTest::newRow("0600") << 0600 << false;
        QTest::newRow("0775") << 0775 << true;
    }
    void replacingKeepsTheMode() {
        QFETCH(int, mode);
        QFETCH(bool, copy);
        Sandbox sandbox;
        const std::string source = sandbox.file("source.dll");
        const std::string file = sandbox.file("home.dat");
        Sandbox::write(source, "new");
        Sandbox::write(file, "old");
        QVERIFY(::chmod(file.c_str(), mode_t(mode)) == 0);
        const mode_t umaskBefore = ::umask(022);
        const int error = copy ? FileCopy(source, file) : WriteFileReplacing(file, "new");
        QCOMPARE(error, 0);
        QCOMPARE(WriteFileReplacing(sandbox.file("fresh.dat"), "new"), 0);
        ::umask(umaskBefore);
        struct stat info {};
        QVERIFY(::stat(file.c_str(), &info) == 0);
        QCOMPARE(int(info.st_mode & 0777), mode);
        QVERIFY(::stat(sandbox.file("fresh.dat").c_str(), &info) == 0);
        QCOMPARE(int(info.st_mode & 0777), 0644);
    }

    // The new file's name is one that no file had: a file that happens to have a name like it
    // is never touched.
    // A program that has the old library open goes on with it, the next one gets the new one,
    // and the old file does not stay behind under another name.
    void replacingLeavesTheOpenOldFileToItsReaderAndNothingBehind() {
        Sandbox sandbox;
        const std::string target = sandbox.file("system/Winsock.dll");
        Sandbox::write(target, "old library");
        const int reader = ::open(target.c_str(), O_RDONLY);
        QVERIFY(reader >= 0);
        Sandbox::write(sandbox.file("new.dll"), "new library");
        QCOMPARE(FileCopy(sandbox.file("new.dll"), target, Flush::Skip), 0);
        char held[32] = {};
        const ssize_t got = ::pread(reader, held, sizeof held - 1, 0);
        ::close(reader);
        QCOMPARE(QByteArray(held, int(got)), QByteArray("old library"));
        QCOMPARE(Sandbox::read(target), QByteArray("new library"));
        QCOMPARE(QDir(sandbox.path("system")).entryList(QDir::Files), QStringList({"Winsock.dll"}));
    }

    // A library picked from another file system (a memory file system, a stick) is copied whole:
    // the kernel copies only within one file system.
    void copyFromAnotherFileSystem() {
        Sandbox sandbox;
        QTemporaryDir elsewhere("/dev/shm/quillet-copy-XXXXXX");
        struct stat here {
        }, there{};
        if (!elsewhere.isValid() || ::stat(sandbox.dir.path().toLocal8Bit(), &here) != 0 ||
            ::stat(elsewhere.path().toLocal8Bit(), &there) != 0 || here.st_dev == there.st_dev)
            QSKIP("no second file system at /dev/shm");
        QByteArray library(200 * 1024, '\0');
        for (int i = 0; i < library.size(); ++i)
            library[i] = char(i * 7919 % 251);
        const std::string source = elsewhere.filePath("Winsock.dll").toStdString();
        Sandbox::write(source, library);
        const std::string target = sandbox.file("system/Winsock.dll");
        QCOMPARE(FileCopy(source, target), 0);
        QCOMPARE(Sandbox::read(target), library);
    }

    void replacingLeavesLookalikeNamesAlone() {
        Sandbox sandbox;
        const std::string file = sandbox.file("home.dat");
        const std::string lookalike = file + ".~" + std::to_string(::getpid()) + "~";
        Sandbox::write(lookalike, "someone's file");
        QCOMPARE(WriteFileReplacing(file, "new"), 0);
        QCOMPARE(Sandbox::read(lookalike), QByteArray("someone's file"));
        QCOMPARE(Sandbox::read(file), QByteArray("new"));
        QCOMPARE(QDir(sandbox.dir.path()).entryList(QDir::Files).size(), 2);
    }

    // Anything but a regular file is refused at once as a source, before it is opened: a pipe
    // would block the copy for good, a device might never end.
    void copyTakesOnlyRegularFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("character device") << "device";
        QTest::newRow("folder") << "folder";
        QTest::newRow("link to a pipe") << "link";
    }
    void copyTakesOnlyRegularFiles() {
        QFETCH(QString, kind);
        Sandbox sandbox;
        const std::string fifo = sandbox.file("pipe");
        QVERIFY(::mkfifo(fifo.c_str(), 0600) == 0);
        QVERIFY(QFile::link("pipe", sandbox.path("link")));
        const std::string source = kind == "fifo"     ? fifo
                                   : kind == "device" ? std::string("/dev/zero")
                                   : kind == "folder" ? sandbox.file("program")
                                                      : sandbox.file("link");
        const std::string target = sandbox.file("system/Winsock.dll");
        Sandbox::write(target, "old");

        // Should the copy block on the pipe after all, a writer set free ends it, and the test
        // fails instead of hanging.
        std::atomic<bool> setFree = false;
        std::jthread guard([&](std::stop_token stop) {
            std::mutex mutex;
            std::unique_lock lock(mutex);
            if (std::condition_variable_any().wait_for(lock, stop, std::chrono::seconds(10),
                                                       [&] { return stop.stop_requested(); }))
                return;
            setFree = true;
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        });
        QCOMPARE(FileCopy(source, target), int(ErrFileNotFound));
        guard.request_stop();
        guard.join();
        QVERIFY2(!setFree, "the copy blocked on its source");
        QCOMPARE(Sandbox::read(target), QByteArray("old"));
        QCOMPARE(QDir(sandbox.path("system")).entryList(QDir::Files), QStringList{"Winsock.dll"});
    }

    // Another holder keeps the lock past the bound: the wait ends there and leaves nothing of it
    // behind, no thread still waiting and no descriptor still open. Once the holder lets go, the
    // lock is had within the bound.
    void lockWaitEndsAtItsBoundWithNothingLeft() {
        Sandbox sandbox;
        const std::string folder = sandbox.file("system");
        const auto count = [](const char* listing) {
            return QDir(listing).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
        };
        Descriptor other(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        QCOMPARE(::flock(other.Get(), LOCK_EX), 0);
        const qsizetype threads = count("/proc/self/task");
        const qsizetype descriptors = count("/proc/self/fd");
        QElapsedTimer took;
        took.start();
        {
            const FolderLock lock(folder);
            QVERIFY(lock.WaitRanOut());
        }
        QVERIFY(took.elapsed() >= FolderLock::kWaitMs);
        QCOMPARE(count("/proc/self/task"), threads);
        QCOMPARE(count("/proc/self/fd"), descriptors);

        std::jthread letGo([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            other.Reset();
        });
        took.restart();
        const FolderLock lock(folder);
        QVERIFY(!lock.WaitRanOut());
        QVERIFY(took.elapsed() < FolderLock::kWaitMs);
        const Descriptor again(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        QCOMPARE(::flock(again.Get(), LOCK_EX | LOCK_NB), -1);
    }

    // A step behind two held locks waits its one bound in all, not one for each; a step inside
    // it has no more than what is left, and a step's end leaves the next step a bound of its own.
    void aStepWaitsOneBoundForAllItsLocks() {
        Sandbox sandbox;
        const std::string first = sandbox.file("system"), second = sandbox.file("program");
        const Descriptor heldFirst(::open(first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const Descriptor heldSecond(::open(second.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        QCOMPARE(::flock(heldFirst.Get(), LOCK_EX), 0);
        QCOMPARE(::flock(heldSecond.Get(), LOCK_EX), 0);
        constexpr int kBoundMs = 500;
        QElapsedTimer took;
        took.start();
        {
            const LockStep step(kBoundMs);
            QVERIFY(FolderLock(first).WaitRanOut());
            QVERIFY(FolderLock(second).WaitRanOut());
            const LockStep inner(FolderLock::kWaitMs);
            QCOMPARE(LockStep::LeftMs(), 0);
            QVERIFY(FolderLock(first).WaitRanOut());
        }
        const qint64 elapsed = took.elapsed();
        QVERIFY2(elapsed >= kBoundMs && elapsed < 2 * kBoundMs,
                 qPrintable(QString::number(elapsed) + " ms"));
        QCOMPARE(LockStep::LeftMs(), FolderLock::kWaitMs);
    }

    // The held-library check reads both files block by block: a difference anywhere, also
    // just before, at or after a block's end, makes them different.
    void sameContents_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("changedByte"); // -1: none
        QTest::addColumn<bool>("same");
        QTest::newRow("empty") << 0 << -1 << true;
        QTest::newRow("equal, one byte short of a block") << 16383 << -1 << true;
        QTest::newRow("equal, a block and one") << 16385 << -1 << true;
        QTest::newRow("equal library") << 81920 << -1 << true;
        QTest::newRow("first byte") << 40960 << 0 << false;
        QTest::newRow("last byte of the first block") << 40960 << 16383 << false;
        QTest::newRow("first byte of the second block") << 40960 << 16384 << false;
        QTest::newRow("last byte") << 40960 << 40959 << false;
        QTest::newRow("last byte, the file one block long") << 16384 << 16383 << false;
    }
    void sameContents() {
        QFETCH(int, size);
        QFETCH(int, changedByte);
        QFETCH(bool, same);
        Sandbox sandbox;
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 251);
        Sandbox::write(sandbox.file("a"), bytes);
        if (changedByte >= 0)
            bytes[changedByte] = static_cast<char>(bytes[changedByte] ^ 0x20);
        Sandbox::write(sandbox.file("b"), bytes);
        QCOMPARE(SameContents(sandbox.file("a"), sandbox.file("b")), same);
        QCOMPARE(SameContents(sandbox.file("b"), sandbox.file("a")), same);
    }

    // An open file is compared with the entry itself: a link there, even to a file with the same
    // bytes, holds none of them (the swap replaces such a link itself). Two paths are compared
    // with their links followed.
    void anOpenFileIsComparedWithTheEntryItself() {
        Sandbox sandbox;
        Sandbox::write(sandbox.file("library"), "the library");
        Sandbox::write(sandbox.file("copy"), "the library");
        QCOMPARE(::symlink(sandbox.file("copy").c_str(), sandbox.file("link").c_str()), 0);
        const Descriptor opened(::open(sandbox.file("library").c_str(), O_RDONLY | O_CLOEXEC));
        QVERIFY(SameContents(opened, sandbox.file("copy")));
        QVERIFY(!SameContents(opened, sandbox.file("link")));
        QVERIFY(SameContents(sandbox.file("library"), sandbox.file("link")));
    }

    // Only two regular files can hold the same library: a longer file is different even when it
    // begins with the other's bytes, and a pipe is refused without waiting for a writer.
    void sameContentsOfOtherThanTwoFiles() {
        Sandbox sandbox;
        Sandbox::write(sandbox.file("short"), QByteArray(16384, 'w'));
        Sandbox::write(sandbox.file("long"), QByteArray(16385, 'w'));
        QVERIFY(::mkfifo(sandbox.file("pipe").c_str(), 0600) == 0);
        QVERIFY(QDir(sandbox.path(".")).mkdir("folder"));
        QVERIFY(!SameContents(sandbox.file("short"), sandbox.file("long")));
        QVERIFY(!SameContents(sandbox.file("long"), sandbox.file("short")));
        QVERIFY(!SameContents(sandbox.file("short"), sandbox.file("missing")));
        QVERIFY(!SameContents(sandbox.file("missing"), sandbox.file("missing")));
        QVERIFY(!SameContents(sandbox.file("pipe"), sandbox.file("pipe")));
        QVERIFY(!SameContents(sandbox.file("folder"), sandbox.file("folder")));
        QVERIFY(SameContents(sandbox.file("short"), sandbox.file("short")));
    }

    // The programs' helpers and data: beside them in a build folder, in PREFIX/libexec/quillet
    // and PREFIX/share/quillet in the installed layout, the root folder's own for /bin.
    void programsFilesByLayout_data() {
        QTest::addColumn<QString>("programs");
        QTest::addColumn<QString>("helpers");
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("data");
        QTest::newRow("build folder") << "build/bin"
                                      << ""
                                      << "build/bin/qilmsgbox"
                                      << "build/bin/QIL.HLP";
        QTest::newRow("installed layout") << "usr/bin"
                                          << "usr/libexec/quillet"
                                          << "usr/libexec/quillet/qilmsgbox"
                                          << "usr/share/quillet/QIL.HLP";
        QTest::newRow("helpers' folder of another layout") << "opt/bin"
                                                           << "opt/libexec"
                                                           << "opt/bin/qilmsgbox"
                                                           << "opt/bin/QIL.HLP";
    }
    void programsFilesByLayout() {
        QFETCH(QString, programs);
        QFETCH(QString, helpers);
        QFETCH(QString, helper);
        QFETCH(QString, data);
        Sandbox sandbox;
        QVERIFY(QDir(sandbox.path(".")).mkpath(programs));
        if (!helpers.isEmpty())
            QVERIFY(QDir(sandbox.path(".")).mkpath(helpers));
        OverrideProgramFolder(sandbox.file(programs));
        QCOMPARE(IsInstalledLayout(), helper.contains("libexec"));
        QCOMPARE(HelperProgram("qilmsgbox"), sandbox.file(helper));
        QCOMPARE(DataFile("QIL.HLP"), sandbox.file(data));
        OverrideProgramFolder(std::string());
        QCOMPARE(HelperProgram("qilmsgbox"), std::string());
        QCOMPARE(DataFile("QIL.HLP"), std::string());
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"

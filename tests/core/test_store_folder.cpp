// Where the winsock store is: beside the programs where the user may write their folder, else,
// and in a system-wide install, a folder of the user's own under XDG_DATA_HOME.

#include "core/winsock_store.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "sandbox.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace core;
using namespace platform;

namespace {

// Another user, who is not root; only root can give her a folder.
constexpr uid_t kOtherUid = 4242;

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The sandbox's programs stand in PREFIX/bin, PREFIX with or without the installed layout's
// helper folder, and the user's home and data folder are the sandbox's.
struct Install : Sandbox {
    explicit Install(bool installedLayout) {
        QVERIFY(QDir(dir.path()).mkpath("prefix/bin"));
        if (installedLayout)
            QVERIFY(QDir(dir.path()).mkpath("prefix/libexec/quillet"));
        QVERIFY(QDir(dir.path()).mkpath("home"));
        OverrideProgramFolder(programs());
    }
    std::string programs() const { return file("prefix/bin"); }
    std::string beside() const { return programs() + "/Winsock"; }
    std::string own() const { return file("home/.local/share/quillet/Winsock"); }

    ScopedVariable home{"HOME", path("home").toLocal8Bit()};
    ScopedVariable data{"XDG_DATA_HOME", QByteArray()};
};

} // namespace

class TestStoreFolder : public QObject {
    Q_OBJECT

  private slots:
    // The programs' folder belongs to the user running them (root here, as CI runs), to root or
    // to another user; each may be written by the user.
    void whereTheStoreIs_data() {
        QTest::addColumn<bool>("installedLayout");
        QTest::addColumn<int>("owner");
        QTest::addColumn<bool>("besidePrograms");
        const int me = int(::getuid());
        QTest::newRow("build folder of the user's") << false << me << true;
        QTest::newRow("build folder of root's") << false << 0 << true;
        QTest::newRow("build folder of another user's") << false << int(kOtherUid) << true;
        QTest::newRow("install of root's: system-wide") << true << 0 << false;
        QTest::newRow("install of another user's") << true << int(kOtherUid) << true;
    }
    void whereTheStoreIs() {
        QFETCH(bool, installedLayout);
        QFETCH(int, owner);
        QFETCH(bool, besidePrograms);
        if (uid_t(owner) != ::getuid() && ::getuid() != 0)
            QSKIP("Only root can give a folder to another user");
        Install install(installedLayout);
        QCOMPARE(::chown(install.programs().c_str(), uid_t(owner), gid_t(-1)), 0);
        QCOMPARE(IsInstalledLayout(), installedLayout);
        QCOMPARE(StoreFolder(), besidePrograms ? install.beside() : install.own());
        QCOMPARE(EnsureStoreFolder(), 0);
        QVERIFY(FolderExists(StoreFolder()));
        // Nothing is left beside the programs of a system-wide install.
        QCOMPARE(FolderExists(install.beside()), besidePrograms);
    }

    // The user's own store, and each folder above it that was missing, is hers alone.
    void ownStoreIsMadeForTheUserAlone() {
        if (::getuid() != 0)
            QSKIP("A system-wide install is root's");
        Install install(true);
        QCOMPARE(::chown(install.programs().c_str(), 0, gid_t(-1)), 0);
        QCOMPARE(EnsureStoreFolder(), 0);
        for (const char* folder : {"home/.local", "home/.local/share", "home/.local/share/quillet",
                                   "home/.local/share/quillet/Winsock"})
            QCOMPARE(ModeOf(install.file(folder)), mode_t(0700));
        QVERIFY(!FolderExists(install.beside()));
        // A store that is there already keeps its mode and its copies.
        QCOMPARE(::chmod(install.own().c_str(), 0750), 0);
        Sandbox::write(install.own() + "/Winsock.001", "kept");
        QCOMPARE(EnsureStoreFolder(), 0);
        QCOMPARE(ModeOf(install.own()), mode_t(0750));
        QCOMPARE(Sandbox::read(install.own() + "/Winsock.001"), QByteArray("kept"));
    }

    // The user's data folder: XDG_DATA_HOME when it is an absolute path, else ~/.local/share;
    // with neither there is no store, and nothing falls back to a folder of its own.
    void ownStoreFollowsTheDataFolder_data() {
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<bool>("homeSet");
        QTest::addColumn<QString>("store");
        QTest::newRow("data folder named") << QByteArray("DATA") << true << "data/quillet/Winsock";
        QTest::newRow("relative data folder")
            << QByteArray("data") << true << "home/.local/share/quillet/Winsock";
        QTest::newRow("no data folder")
            << QByteArray() << true << "home/.local/share/quillet/Winsock";
        QTest::newRow("neither") << QByteArray() << false << "";
    }
    void ownStoreFollowsTheDataFolder() {
        QFETCH(QByteArray, dataHome);
        QFETCH(bool, homeSet);
        QFETCH(QString, store);
        if (::getuid() != 0)
            QSKIP("A system-wide install is root's");
        Install install(true);
        QCOMPARE(::chown(install.programs().c_str(), 0, gid_t(-1)), 0);
        const ScopedVariable data(
            "XDG_DATA_HOME", dataHome == "DATA" ? install.path("data").toLocal8Bit() : dataHome);
        const ScopedVariable home("HOME",
                                  homeSet ? install.path("home").toLocal8Bit() : QByteArray());
        QCOMPARE(StoreFolder(), store.isEmpty() ? std::string() : install.file(store));
        QCOMPARE(EnsureStoreFolder(), store.isEmpty() ? int(ErrPathNotFound) : 0);
    }

    // A store that cannot be made is told with its folder.
    void storeThatCannotBeMade() {
        if (::getuid() != 0)
            QSKIP("A system-wide install is root's");
        Install install(true);
        QCOMPARE(::chown(install.programs().c_str(), 0, gid_t(-1)), 0);
        Sandbox::write(install.file("home/.local"), "a file where a folder belongs");
        QCOMPARE(EnsureStoreFolder(), int(ErrPathNotFound));
        const std::string text = StoreUnavailableText(EnsureStoreFolder());
        QVERIFY2(text.find(install.own()) != std::string::npos, text.c_str());
        QVERIFY(text.find(ErrorDescription(ErrPathNotFound)) != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestStoreFolder)
#include "test_store_folder.moc"

// Faults on real files: what happens to the System folder, the store and a configuration when
// the file system refuses, fills up, or changes underneath a swap or a save.

#include "config_windows.h"
#include "core/config_file.h"
#include "core/winsock_store.h"
#include "editor/frmAddWinsock.h"
#include "mount.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "sandbox.h"

#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace core;
using namespace platform;

namespace {

struct Store : Sandbox {
    Store() {
        QVERIFY(QDir().mkpath(QString::fromStdString(storeFolder())));
        write(storeFolder() + "/Winsock.001", QByteArray(40000, 'A'));
        write(storeFolder() + "/Wsock32.001", QByteArray(80000, 'a'));
        write(storeFolder() + "/Winsock.002", QByteArray(30000, 'B'));
        write(storeFolder() + "/Wsock32.002", QByteArray(70000, 'b'));
    }
    std::string target(const char* name) const { return systemFolder() + "/" + name; }
};

// True when the file holds exactly one of the given contents.
bool IsWholeCopyOf(const QByteArray& bytes, std::initializer_list<QByteArray> candidates) {
    for (const QByteArray& candidate : candidates)
        if (bytes == candidate)
            return true;
    return false;
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT

  private slots:
    // The user sees Swap Now do nothing, and Quillstart end without a message (error 75);
    // the libraries that were there stay whole.
    void systemFolderReadOnly() {
        Store store;
        Sandbox::write(store.target("Winsock.dll"), "old winsock");
        Mount readOnly("tmpfs", store.systemFolder(), "tmpfs", 0, "size=1m");
        if (readOnly.mounted()) {
            Sandbox::write(store.target("Winsock.dll"), "old winsock");
            QVERIFY(readOnly.remountReadOnly());
        } else {
            QVERIFY(::chmod(store.systemFolder().c_str(), 0555) == 0);
            if (::access(store.systemFolder().c_str(), W_OK) == 0)
                QSKIP(
                    "a folder without write bits is still writable here and no mount is possible");
        }
        QCOMPARE(SwapWinsock("001"), int(ErrPathFileAccess));
        QCOMPARE(Sandbox::read(store.target("Winsock.dll")), QByteArray("old winsock"));
        QVERIFY(!FileExists(store.target("Wsock32.dll")));
        ::chmod(store.systemFolder().c_str(), 0755);
    }

    // A Winsock.dll held by the system (here: a read-only mount of the file itself) cannot be
    // freed by clearing its attributes: the swap gives up with error 75 instead of retrying
    // without end, and the held file keeps its contents.
    void heldTargetEndsSwap() {
        Store store;
        const std::string target = store.target("Winsock.dll");
        Sandbox::write(target, "held winsock");
        Mount held(target, target, nullptr, MS_BIND, nullptr);
        REQUIRE_MOUNT(held);
        QVERIFY(held.remountReadOnly(MS_BIND));
        QCOMPARE(SwapWinsock("001"), int(ErrPathFileAccess));
        QCOMPARE(Sandbox::read(target), QByteArray("held winsock"));
    }

    // Without the store folder nothing can be swapped (Winsock Not Found) or stored, and
    // nothing in the System folder is touched; start-up's EnsureStoreFolder brings it back.
    void missingStoreFolder() {
        Sandbox sandbox;
        Sandbox::write(sandbox.file("w.dll"), "winsock");
        Sandbox::write(sandbox.systemFolder() + "/Winsock.dll", "old");
        QCOMPARE(SwapWinsock("001"), int(ErrFileNotFound));
        QCOMPARE(CopyToStore("001", sandbox.file("w.dll"), ""), int(ErrPathNotFound));
        QCOMPARE(Sandbox::read(sandbox.systemFolder() + "/Winsock.dll"), QByteArray("old"));
        QCOMPARE(EnsureStoreFolder(), 0);
        QCOMPARE(AllocateStoreId(), std::string("001"));
        QCOMPARE(CopyToStore("001", sandbox.file("w.dll"), ""), 0);
    }

    // The stored copy comes and goes while swaps run: each swap either completes with the
    // stored library or fails; the System folder's Winsock.dll is never missing or partial.
    void storeCopyVanishesDuringSwap() {
        Store store;
        const QByteArray old(50000, 'O');
        const QByteArray stored(40000, 'A');
        Sandbox::write(store.target("Winsock.dll"), old);
        Sandbox::write(store.file("source.dll"), stored);
        // Quilldesk removing and re-adding the application while the swaps run; only the swaps'
        // results are looked at.
        std::jthread flicker([&](std::stop_token stop) {
            for (int i = 0; !stop.stop_requested(); ++i) {
                if (i % 2)
                    static_cast<void>(DeleteFromStore("001"));
                else
                    static_cast<void>(CopyToStore("001", store.file("source.dll"), ""));
            }
        });
        int completed = 0, failed = 0;
        for (int i = 0; i < 300; ++i) {
            const int error = SwapWinsock("001");
            (error == 0 ? completed : failed)++;
            const QByteArray now = Sandbox::read(store.target("Winsock.dll"));
            QVERIFY2(IsWholeCopyOf(now, {old, stored}), "Winsock.dll is missing or partial");
            // The only failure is the missing stored copy, and a completed swap put it in place.
            QVERIFY2(error == 0 || error == ErrFileNotFound, qPrintable(QString::number(error)));
            QVERIFY2(error != 0 || now == stored, "a completed swap left the old library");
        }
        flicker.request_stop();
        flicker.join();
        qInfo("%d swaps completed, %d failed while the stored copy came and went", completed,
              failed);
        // Once the store holds its copy again, the swap completes.
        QCOMPARE(CopyToStore("001", store.file("source.dll"), ""), 0);
        QCOMPARE(SwapWinsock("001"), 0);
        QCOMPARE(Sandbox::read(store.target("Winsock.dll")), stored);
    }

    // Saving onto a full disk reports error 61 to the user and leaves the saved file whole.
    void saveOntoFullFileSystem() {
        Sandbox sandbox;
        QVERIFY(QDir().mkpath(sandbox.path("small")));
        Mount small("tmpfs", sandbox.file("small"), "tmpfs", 0, "size=64k");
        REQUIRE_MOUNT(small);
        const std::string path = sandbox.file("small/home.dat");
        const std::vector<ApplicationEntry> before = {
            {"Mail", "/opt/mail", "/opt/w.dll", "001", ""}};
        QCOMPARE(WriteConfigFile(path, "Home", before), 0);
        const QByteArray saved = Sandbox::read(path);

        std::vector<ApplicationEntry> many(2000, {"A long application name", "/opt/app/program",
                                                  "/opt/app/winsock.dll", "002", "/opt/w32.dll"});
        QCOMPARE(WriteConfigFile(path, "Home", many), int(ErrDiskFull));
        QCOMPARE(Sandbox::read(path), saved);
        QCOMPARE(QDir(sandbox.path("small")).entryList(QDir::Files), QStringList{"home.dat"});
    }

    // Two programs swap different applications at the same moment, many times: every read of
    // either target finds one application's whole library, never a missing or mixed file.
    void concurrentSwapsNeverMixTargets() {
        Store store;
        const QByteArray winsockA(40000, 'A'), winsockB(30000, 'B');
        const QByteArray wsock32A(80000, 'a'), wsock32B(70000, 'b');
        QCOMPARE(SwapWinsock("001"), 0);

        constexpr int kSwapsEach = 200;
        pid_t children[2];
        for (int c = 0; c < 2; ++c) {
            children[c] = ::fork();
            QVERIFY(children[c] >= 0);
            if (children[c] == 0) {
                int completed = 0;
                for (int i = 0; i < kSwapsEach; ++i)
                    completed += SwapWinsock(c == 0 ? "001" : "002") == 0;
                ::_exit(completed > 0 ? 0 : 1);
            }
        }
        int reads = 0;
        int exitStatus[2] = {-1, -1};
        for (int done = 0; done < 2; ++reads) {
            QVERIFY2(
                IsWholeCopyOf(Sandbox::read(store.target("Winsock.dll")), {winsockA, winsockB}),
                "Winsock.dll missing or mixed");
            QVERIFY2(
                IsWholeCopyOf(Sandbox::read(store.target("Wsock32.dll")), {wsock32A, wsock32B}),
                "Wsock32.dll missing or mixed");
            for (int c = 0; c < 2; ++c) {
                int status = 0;
                if (exitStatus[c] == -1 &&
                    ::waitpid(children[c], &status, WNOHANG) == children[c]) {
                    exitStatus[c] = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
                    ++done;
                }
            }
        }
        QCOMPARE(exitStatus[0], 0); // each program completed some of its swaps
        QCOMPARE(exitStatus[1], 0);
        qInfo("%d reads of the targets during the swaps", reads);
        QCOMPARE(QDir(store.path("system")).entryList(QDir::Files),
                 (QStringList{"Winsock.dll", "Wsock32.dll"}));
    }

    // The store fills up halfway through an edit's two copies: the application keeps both its
    // old stored copies, nothing new is left in the store, and the dialog says why.
    void editOntoAFullStoreChangesNeitherCopy() {
        manager::LoadAssets();
        DeskFixture desk;
        Mount small("tmpfs", desk.box.storeFolder(), "tmpfs", 0, "size=64k");
        REQUIRE_MOUNT(small);
        const std::string store = desk.box.storeFolder();
        Sandbox::write(store + "/Winsock.001", "old winsock");
        Sandbox::write(store + "/Wsock32.001", "old wsock32");
        Sandbox::write(desk.box.file("winsock.dll"), QByteArray(8000, 'W'));
        Sandbox::write(desk.box.file("wsock32.dll"), QByteArray(256000, 'w'));
        DeskFixture::run(QString::fromStdString(
            desk.config("one.dat", {{"Mail", "mail.exe", "old.dll", "001", "old32.dll"}})));
        editor::frmConfig* window = DeskFixture::current();
        window->lstWinsocks->setCurrentRow(0);
        window->cmdEdit->click();
        auto* dialog = FindLoaded<editor::frmAddWinsock>("frmAddWinsock");
        QVERIFY(dialog);
        dialog->txtWinsock->setText(desk.box.path("winsock.dll"));
        dialog->txtWsock32->setText(desk.box.path("wsock32.dll"));
        ScriptedMsgBox person;
        dialog->cmdSave->click();
        QCOMPARE(person.shown.size(), size_t(1));
        QCOMPARE(person.shown[0].title, std::string("Application Not Saved"));
        QVERIFY(QString::fromStdString(person.shown[0].text).contains("Error 61"));
        QCOMPARE(Sandbox::read(store + "/Winsock.001"), QByteArray("old winsock"));
        QCOMPARE(Sandbox::read(store + "/Wsock32.001"), QByteArray("old wsock32"));
        QCOMPARE(QDir(QString::fromStdString(store)).entryList(QDir::Files),
                 (QStringList{"Winsock.001", "Wsock32.001"}));
        QCOMPARE(DeskFixture::slot(manager::CurrentSlot).WinsockFiles[0], std::string("old.dll"));
    }
};

QTEST_MAIN(TestFaults)
#include "test_faults.moc"

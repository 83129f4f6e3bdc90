// The winsock store: numbering, copies in and out, the swap into the System folder and the
// path helpers.

#include "core/winsock_store.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "sandbox.h"

#include <QtTest>

#include <sys/stat.h>

using namespace core;
using namespace platform;

namespace {

// Gives -1 when GetAttr fails, which no expected value in these tests equals, so a missing target
// fails the comparison instead of passing as a file without attributes. The values are Visual
// Basic's: 32 is the archive bit and 1 the read-only bit, so a plain file reads 32 and a read-only
// one 33.
int Attributes(const std::string& path) {
    int attributes = -1;
    return GetAttr(path, attributes) == 0 ? attributes : -1;
}

// Pads to the three digits the store's file names use: 7 gives "007", 10 gives "010", and 100
// stays "100".
QString Id(int n) {
    return QString::number(n).rightJustified(3, '0');
}

} // namespace

// Tests the store against real files in a temporary sandbox. Each test builds its own Sandbox or
// Store, so copies, settings and attributes from one test do not reach the next. A slot named with
// _data fills the table for the slot of the same name, which QtTest then runs once per row.
class TestWinsockStore : public QObject {
    Q_OBJECT

    // A store with the given Winsock and Wsock32 copies, and a System folder.
    struct Store : Sandbox {
        // A bare Sandbox has no store folder yet, as ensureStoreFolder() checks, and stored()
        // needs one to write into.
        Store() { QVERIFY(QDir().mkpath(QString::fromStdString(storeFolder()))); }
        // Writes straight into the store folder without CopyToStore, so a test can plant names and
        // spellings that CopyToStore would not make. The default bytes serve tests that look only
        // at names.
        void stored(const QString& name, const QByteArray& bytes = "stored") {
            write(storeFolder() + "/" + name.toStdString(), bytes);
        }
        // Joins the name exactly as given, without looking for another spelling. On a
        // case-sensitive disk, target("Winsock.dll") therefore does not find a "winsock.dll".
        std::string target(const char* name) const { return systemFolder() + "/" + name; }
    };

  private slots:
    // The text ends at the first null, and whatever follows is dropped with it. A text without a
    // null comes back whole.
    void trimNull() {
        QCOMPARE(TrimNull("C:\\WINDOWS"), std::string("C:\\WINDOWS"));
        // The length must be given, since a std::string built from a plain literal would stop at
        // the first null and the test would prove nothing. The 14 characters are the 6 of the
        // path, the null, "junk", two blanks and the literal's own closing null.
        QCOMPARE(TrimNull(std::string("C:\\WIN\0junk  ", 14)), std::string("C:\\WIN"));
        QCOMPARE(TrimNull(std::string("\0a", 2)), std::string());
    }

    // The separator added is "/", whatever separators the path already uses. An ending "\" or "/"
    // counts as present, so no second one is added.
    void addBackslash_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::newRow("no separator") << "C:\\WINDOWS"
                                      << "C:\\WINDOWS/";
        // Blanks at the end are cut before the separator is added, or the result would name a
        // folder whose name ends in blanks.
        QTest::newRow("trailing blanks") << "C:\\WINDOWS  "
                                         << "C:\\WINDOWS/";
        QTest::newRow("ends in backslash") << "C:\\WINDOWS\\"
                                           << "C:\\WINDOWS\\";
        QTest::newRow("ends in slash") << "/usr/lib/"
                                       << "/usr/lib/";
        // With a separator before the blanks nothing is missing, and the text is left wholly
        // untouched: the blanks are cut only when a separator is added.
        QTest::newRow("blanks after separator are kept") << "C:\\WINDOWS\\  "
                                                         << "C:\\WINDOWS\\  ";
        QTest::newRow("native folder") << "/srv/system"
                                       << "/srv/system/";
    }
    void addBackslash() {
        QFETCH(QString, path);
        QFETCH(QString, result);
        std::string text = path.toStdString();
        // The argument is changed in place, so the test works on a std::string of its own and
        // compares that afterwards.
        AddBackslash(text);
        QCOMPARE(QString::fromStdString(text), result);
    }

    // The result is ready to have a file name appended: a folder without a closing separator gets
    // one, and "/srv/sys/" does not get a second.
    void getSystemDir() {
        Sandbox sandbox;
        QCOMPARE(GetSystemDir({}), sandbox.systemFolder() + "/");
        QCOMPARE(SaveSetting(kAppKey, "Options", "SystemFolder", "/srv/sys/"), 0);
        QCOMPARE(GetSystemDir({}), std::string("/srv/sys/"));
        // An empty setting must give an empty text and not "/", which would send the libraries to
        // the root of the disk. It also differs from a deleted setting, which lets the swap turn
        // to the Wine prefix, as the tests further down do.
        QCOMPARE(SaveSetting(kAppKey, "Options", "SystemFolder", ""), 0);
        QCOMPARE(GetSystemDir({}), std::string());
    }

    void ensureStoreFolder() {
        Sandbox sandbox;
        QVERIFY(!FolderExists(sandbox.storeFolder()));
        QCOMPARE(EnsureStoreFolder(), 0);
        QVERIFY(FolderExists(sandbox.storeFolder()));
        // The second call meets a folder that already holds a copy. It must succeed and leave the
        // copy alone, so callers need not check for the folder first.
        Sandbox::write(sandbox.storeFolder() + "/Winsock.001", "kept");
        QCOMPARE(EnsureStoreFolder(), 0);
        QCOMPARE(Sandbox::read(sandbox.storeFolder() + "/Winsock.001"), QByteArray("kept"));
    }

    // When the system does not say where the program is, there is no store: nothing falls
    // back to a folder "/Winsock" at the root.
    void noProgramFolderMeansNoStore() {
        Sandbox sandbox;
        // The source exists, so the error CopyToStore returns below comes from the missing store
        // and not from a missing source.
        Sandbox::write(sandbox.file("w.dll"), "winsock");
        platform::OverrideProgramFolder(std::string());
        QCOMPARE(StoreFolder(), std::string());
        QCOMPARE(StoredWinsockPath("001"), std::string());
        QCOMPARE(StoredWsock32Path("001"), std::string());
        QCOMPARE(EnsureStoreFolder(), int(platform::ErrPathNotFound));
        QCOMPARE(CopyToStore("001", sandbox.file("w.dll"), ""), int(platform::ErrPathNotFound));
        // With no store there is no path to a stored copy, so the swap reports a missing file,
        // while the two calls that would have to write into the store report a missing path.
        QCOMPARE(SwapWinsock("001"), int(platform::ErrFileNotFound));
        QCOMPARE(platform::ProgramFile("QIL.HLP"), std::string());
    }

    // The number given is the lowest free one, not one past the highest: with 001 and 003 present
    // it is 002.
    void allocateStoreId_data() {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty store") << QStringList{} << "001";
        QTest::newRow("two taken") << QStringList{"Winsock.001", "Winsock.002"} << "003";
        QTest::newRow("gap after delete") << QStringList{"Winsock.001", "Winsock.003"} << "002";
        // The names are split where the count gains a digit: "nine" holds 001 to 009 and
        // "ninetyNine" holds 010 to 099. Only the two lists together make the 99 names that lead
        // to "100".
        QStringList nine, ninetyNine;
        for (int n = 1; n <= 99; ++n)
            (n <= 9 ? nine : ninetyNine) << "Winsock." + Id(n);
        QTest::newRow("ten") << nine << "010";
        QTest::newRow("a hundred") << nine + ninetyNine << "100";
        // Either copy alone takes a number. If only Winsock copies counted, 005 would be given out
        // and the new entry would share it with the Wsock32 copy already there.
        QTest::newRow("lone Wsock32 copy takes its number")
            << QStringList{"Winsock.001", "Winsock.002", "Winsock.003", "Winsock.004",
                           "Wsock32.005"}
            << "006";
        // Only three digits after the dot make a store number, so "Winsock.01" does not take 001.
        QTest::newRow("other files do not count")
            << QStringList{"Winsock.dll", "Winsock.01", "readme"} << "001";
    }
    void allocateStoreId() {
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        Store store;
        for (const QString& name : present)
            store.stored(name);
        QCOMPARE(QString::fromStdString(AllocateStoreId()), expected);
    }

    // A number waiting for the deletion of its copies is not free, with or without its copies.
    void allocateStoreIdPassesOverNumbersWaitingForDeletion() {
        Store store;
        store.stored("Winsock.001");
        store.stored("Winsock.003");
        // 001 is taken by its copy, 002 only by waiting, and 003 by both, so 004 is the first free
        // number.
        QCOMPARE(AllocateStoreId({"002", "003"}), std::string("004"));
        // 002 is free again here, because the waiting numbers come from the argument of this one
        // call and are not remembered from the call before.
        QCOMPARE(AllocateStoreId({"004"}), std::string("002"));
    }

    // Both copies change, or neither: a wsock32 side that fails leaves the old winsock copy.
    void copyToStoreChangesBothCopiesOrNeither() {
        Store store;
        store.stored("Winsock.004", "old winsock");
        store.stored("Wsock32.004", "old wsock32");
        Sandbox::write(store.file("w.dll"), "winsock");
        Sandbox::write(store.file("w32.dll"), "wsock32");
        // The winsock source is good and only the wsock32 source is missing, so a copy made file
        // by file would already have replaced Winsock.004 when the error came.
        QCOMPARE(CopyToStore("004", store.file("w.dll"), store.file("gone.dll")),
                 int(ErrFileNotFound));
        // A read-only stored copy is refused with an access error. The swap treats its targets in
        // the System folder otherwise: there it clears the read-only attribute and replaces the
        // file.
        QCOMPARE(SetAttr(StoredWsock32Path("004"), vbReadOnly), 0);
        QCOMPARE(CopyToStore("004", store.file("w.dll"), store.file("w32.dll")),
                 int(ErrPathFileAccess));
        // Read after both failures, so either one leaving half a change behind would show here.
        QCOMPARE(Sandbox::read(StoredWinsockPath("004")), QByteArray("old winsock"));
        QCOMPARE(Sandbox::read(StoredWsock32Path("004")), QByteArray("old wsock32"));

        // Without a wsock32 source the stored copy stays as it is, read-only too.
        QCOMPARE(CopyToStore("004", store.file("w.dll"), ""), 0);
        QCOMPARE(Sandbox::read(StoredWinsockPath("004")), QByteArray("winsock"));
        QCOMPARE(Sandbox::read(StoredWsock32Path("004")), QByteArray("old wsock32"));
        // The listing shows that neither the two failed calls nor the good one left a temporary
        // file or a change record beside the copies.
        QCOMPARE(QDir(QString::fromStdString(store.storeFolder())).entryList(QDir::Files),
                 (QStringList{"Winsock.004", "Wsock32.004"}));
    }

    // Odd numbers have only a Winsock copy and even ones only a Wsock32 copy, so the store is full
    // only if both kinds are counted. The answer is then an empty text and not a four-digit
    // number.
    void fullStoreGivesNoNumber() {
        Store store;
        for (int n = 1; n <= 999; ++n)
            store.stored((n % 2 ? "Winsock." : "Wsock32.") + Id(n));
        QCOMPARE(AllocateStoreId(), std::string());
        // 500 is even, so only Wsock32.500 exists. Deleting succeeds without a Winsock copy, and
        // the number is free again at once.
        QCOMPARE(DeleteFromStore("500"), 0);
        QCOMPARE(AllocateStoreId(), std::string("500"));
    }

    void copyAndDeleteInStore() {
        Store store;
        Sandbox::write(store.file("w.dll"), "winsock");
        Sandbox::write(store.file("w32.dll"), "wsock32");
        QCOMPARE(CopyToStore("004", store.file("w.dll"), store.file("w32.dll")), 0);
        QCOMPARE(Sandbox::read(StoredWinsockPath("004")), QByteArray("winsock"));
        QCOMPARE(Sandbox::read(StoredWsock32Path("004")), QByteArray("wsock32"));

        // An edit that clears the wsock32 source keeps the old copy.
        Sandbox::write(store.file("w.dll"), "winsock 2");
        QCOMPARE(CopyToStore("004", store.file("w.dll"), ""), 0);
        QCOMPARE(Sandbox::read(StoredWinsockPath("004")), QByteArray("winsock 2"));
        QCOMPARE(Sandbox::read(StoredWsock32Path("004")), QByteArray("wsock32"));

        QCOMPARE(CopyToStore("005", store.file("gone.dll"), ""), int(ErrFileNotFound));
        // An id that is not a store number is answered like a missing file, before it can become
        // part of a path. The next check makes sure that no file "x" turned up in the programs'
        // folder.
        QCOMPARE(CopyToStore("../x", store.file("w.dll"), ""), int(ErrFileNotFound));
        QVERIFY(!FileExists(store.programFolder() + "/x"));

        QCOMPARE(DeleteFromStore("004"), 0);
        QVERIFY(!FileExists(StoredWinsockPath("004")));
        QVERIFY(!FileExists(StoredWsock32Path("004")));
        // Deleting copies that are already gone is a success, so a deletion can be repeated
        // without special handling.
        QCOMPARE(DeleteFromStore("004"), 0);
    }

    void swapReplacesBothAndLeavesThemReadOnly() {
        Store store;
        store.stored("Winsock.001", "A winsock");
        store.stored("Wsock32.001", "A wsock32");
        store.stored("Winsock.002", "B winsock");
        store.stored("Wsock32.002", "B wsock32");

        // No Winsock.dll in the System folder yet: copied in without an error.
        QCOMPARE(SwapWinsock("001"), 0);
        QCOMPARE(Sandbox::read(store.target("Winsock.dll")), QByteArray("A winsock"));
        QCOMPARE(Sandbox::read(store.target("Wsock32.dll")), QByteArray("A wsock32"));
        QCOMPARE(Attributes(store.target("Winsock.dll")), 33);
        QCOMPARE(Attributes(store.target("Wsock32.dll")), 33);

        // The second swap meets both read-only targets and clears them by the access-error rule.
        QCOMPARE(SwapWinsock("002"), 0);
        QCOMPARE(Sandbox::read(store.target("Winsock.dll")), QByteArray("B winsock"));
        QCOMPARE(Sandbox::read(store.target("Wsock32.dll")), QByteArray("B wsock32"));
        QCOMPARE(Attributes(store.target("Winsock.dll")), 33);
        QCOMPARE(Attributes(store.target("Wsock32.dll")), 33);
        // Exactly the two libraries remain after two swaps: new contents go through a temporary
        // file and a change record in this same folder, and both must be gone when the swap
        // returns.
        QCOMPARE(QDir(store.path("system")).entryList(QDir::Files),
                 (QStringList{"Winsock.dll", "Wsock32.dll"}));
    }

    // The same application started again finds its libraries in place: they are left as they
    // are (same file, not rewritten) and read-only again.
    void swapOfTheSameApplicationAgainRewritesNothing() {
        Store store;
        store.stored("Winsock.001", "A winsock");
        store.stored("Wsock32.001", "A wsock32");
        QCOMPARE(SwapWinsock("001"), 0);
        struct stat before {};
        QCOMPARE(::stat(store.target("Winsock.dll").c_str(), &before), 0);
        // Takes the read-only attribute off one library only. The swap must put it back although
        // the bytes already match and nothing is copied.
        QCOMPARE(SetAttr(store.target("Wsock32.dll"), vbNormal), 0);

        QCOMPARE(SwapWinsock("001"), 0);
        struct stat after {};
        QCOMPARE(::stat(store.target("Winsock.dll").c_str(), &after), 0);
        // A replacement is a new file renamed over the old one, made while the old one still
        // exists, so it would have another inode number. An equal number means the file was not
        // rewritten, which comparing bytes could not tell.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(Attributes(store.target("Winsock.dll")), 33);
        QCOMPARE(Attributes(store.target("Wsock32.dll")), 33);
        QCOMPARE(Sandbox::read(store.target("Wsock32.dll")), QByteArray("A wsock32"));
    }

    // Wine's prefix holds its libraries in lower case: the swap replaces such an entry under
    // its own name, read-only as ever, and no second spelling appears beside it. A folder that
    // holds a library under several spellings has each of them replaced, since Wine loads
    // whichever its import names (WSOCK32.DLL) before it looks without regard to case.
    void swapFindsTargetsWithoutRegardToCase_data() {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("after");
        // No Winsock.dll is present in any case, so it is created under the swap's own spelling,
        // while wsock32.dll keeps the name it has. ws2_32.dll is there to show that other
        // libraries are left alone.
        QTest::newRow("Wine's wsock32.dll")
            << QStringList{"wsock32.dll", "ws2_32.dll"}
            << QStringList{"Winsock.dll", "ws2_32.dll", "wsock32.dll"};
        QTest::newRow("both in capitals") << QStringList{"WINSOCK.DLL", "WSOCK32.DLL"}
                                          << QStringList{"WINSOCK.DLL", "WSOCK32.DLL"};
        // Both spellings stay and both are replaced. Neither is removed or renamed to settle on
        // one.
        QTest::newRow("a split left by an earlier swap")
            << QStringList{"Wsock32.dll", "wsock32.dll"}
            << QStringList{"Winsock.dll", "Wsock32.dll", "wsock32.dll"};
        QTest::newRow("WSOCK32.DLL beside wsock32.dll")
            << QStringList{"winsock.dll", "wsock32.dll", "WSOCK32.DLL"}
            << QStringList{"WSOCK32.DLL", "winsock.dll", "wsock32.dll"};
        QTest::newRow("WINSOCK.DLL beside winsock.dll")
            << QStringList{"WINSOCK.DLL", "winsock.dll", "wsock32.dll"}
            << QStringList{"WINSOCK.DLL", "winsock.dll", "wsock32.dll"};
    }
    void swapFindsTargetsWithoutRegardToCase() {
        QFETCH(QStringList, present);
        QFETCH(QStringList, after);
        Store store;
        store.stored("Winsock.001", "A winsock");
        store.stored("Wsock32.001", "A wsock32");
        for (const QString& name : present) {
            // target() copies the characters into its result, so the temporary byte array may end
            // with this statement.
            const std::string target = store.target(name.toLatin1().constData());
            Sandbox::write(target, "Wine's own");
            // Read-only from the start, so the swap has to clear the attribute on each spelling it
            // replaces and not just on the first it finds.
            QCOMPARE(SetAttr(target, vbReadOnly), 0);
        }
        QCOMPARE(SwapWinsock("001"), 0);
        QStringList files = QDir(store.path("system")).entryList(QDir::Files);
        // Both lists are put through the same case-sensitive sort, since the order in which QDir
        // lists names that differ only in case need not be the order of the table.
        files.sort();
        after.sort();
        QCOMPARE(files, after);
        for (const QString& name : files) {
            const std::string target = store.target(name.toLatin1().constData());
            if (name.compare("winsock.dll", Qt::CaseInsensitive) == 0)
                QCOMPARE(Sandbox::read(target), QByteArray("A winsock"));
            else if (name.compare("wsock32.dll", Qt::CaseInsensitive) == 0)
                QCOMPARE(Sandbox::read(target), QByteArray("A wsock32"));
            else
                QCOMPARE(Sandbox::read(target), QByteArray("Wine's own"));
            // The read-only state of ws2_32.dll was set by this test and is not the swap's doing,
            // so it is not compared.
            if (name != "ws2_32.dll")
                QCOMPARE(Attributes(target), 33);
        }
    }

    // A store brought over on an 8.3 medium spells its copies in capitals: each is found as the
    // System folder's names are, that spelling first and then one that differs only in case. The
    // swap takes it, its number is taken, an edit replaces it under its own spelling, and a delete
    // removes every spelling. "after" lists the store once the edit is saved.
    void storedCopiesOfAnotherCase_data() {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QByteArray>("swapped");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("capitals") << QStringList{"WINSOCK.002", "WSOCK32.002"}
                                  << QByteArray("WINSOCK.002")
                                  << QStringList{"WINSOCK.002", "WSOCK32.002"};
        QTest::newRow("lower case")
            << QStringList{"winsock.002", "wsock32.002"} << QByteArray("winsock.002")
            << QStringList{"winsock.002", "wsock32.002"};
        // With two spellings present, "Winsock.002" wins over "WINSOCK.002". The edit then
        // replaces the one that won, and the other keeps its place in the store until the delete.
        QTest::newRow("the exact spelling first")
            << QStringList{"WINSOCK.002", "Winsock.002", "Wsock32.002"} << QByteArray("Winsock.002")
            << QStringList{"WINSOCK.002", "Winsock.002", "Wsock32.002"};
    }
    void storedCopiesOfAnotherCase() {
        QFETCH(QStringList, present);
        QFETCH(QByteArray, swapped);
        QFETCH(QStringList, after);
        Store store;
        for (const QString& name : present)
            store.stored(name, name.toLatin1());
        QCOMPARE(SwapWinsock("002"), 0);
        QCOMPARE(Sandbox::read(store.target("Winsock.dll")), swapped);
        // Relies on the order within the rows: the last name in "present" has to be the Wsock32
        // copy.
        QCOMPARE(Sandbox::read(store.target("Wsock32.dll")), present.last().toLatin1());
        // 001 is passed as waiting because it is free in this store and would otherwise be the
        // answer. With it out of the way, 003 proves that 002 counts as taken in whatever case it
        // is spelled.
        QCOMPARE(AllocateStoreId({"001"}), std::string("003"));

        Sandbox::write(store.file("w.dll"), "edited winsock");
        Sandbox::write(store.file("w32.dll"), "edited wsock32");
        QCOMPARE(CopyToStore("002", store.file("w.dll"), store.file("w32.dll")), 0);
        const QDir folder(QString::fromStdString(store.storeFolder()));
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name), after);
        QCOMPARE(Sandbox::read(StoredWinsockPath("002")), QByteArray("edited winsock"));
        QCOMPARE(Sandbox::read(StoredWsock32Path("002")), QByteArray("edited wsock32"));
        // Swapping again after the edit shows that saving and swapping settle on the same
        // spelling; otherwise the old bytes would come back.
        QCOMPARE(SwapWinsock("002"), 0);
        QCOMPARE(Sandbox::read(store.target("Winsock.dll")), QByteArray("edited winsock"));

        QCOMPARE(DeleteFromStore("002"), 0);
        QCOMPARE(folder.entryList(QDir::Files), QStringList{});
    }

    // The swap reads the kind, the comparison and the copy from the one file it opened, never
    // through a link: a stored copy that is a link, whatever it leads to, or that is no regular
    // file, takes no part, and nothing is touched.
    void aStoredCopyThatIsNoRegularFileTakesNoPart_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to the user's own file") << "link";
        QTest::newRow("a link to nothing") << "dangling link";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a pipe") << "pipe";
    }
    // Only the Wsock32 copy is bad, yet the good Winsock copy must not be swapped in either, since
    // the two go as a pair. A pipe also tests how the copy is opened: nobody writes to it, so a
    // plain blocking open for reading would hang the test.
    void aStoredCopyThatIsNoRegularFileTakesNoPart() {
        QFETCH(QString, kind);
        Store store;
        store.stored("Winsock.001", "A winsock");
        Sandbox::write(store.file("private"), "the user's private bytes");
        Sandbox::write(store.target("Winsock.dll"), "old");
        Sandbox::write(store.target("Wsock32.dll"), "old");
        const std::string wsock32 = store.storeFolder() + "/Wsock32.001";
        if (kind == "link")
            QCOMPARE(::symlink(store.file("private").c_str(), wsock32.c_str()), 0);
        else if (kind == "dangling link")
            QCOMPARE(::symlink(store.file("gone").c_str(), wsock32.c_str()), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(QString::fromStdString(wsock32)));
        else
            QCOMPARE(::mkfifo(wsock32.c_str(), 0600), 0);
        // An entry that is present but not a regular file is an error. Only a Wsock32 copy that is
        // truly absent lets the swap go on with Winsock.dll alone, as the next test shows.
        QCOMPARE(SwapWinsock("001"), int(ErrPathFileAccess));
        QCOMPARE(Sandbox::read(store.target("Winsock.dll")), QByteArray("old"));
        QCOMPARE(Sandbox::read(store.target("Wsock32.dll")), QByteArray("old"));
    }

    void swapWithoutWsock32LeavesItsTargetAlone() {
        Store store;
        store.stored("Winsock.003", "C winsock");
        Sandbox::write(store.target("Winsock.dll"), "old winsock");
        Sandbox::write(store.target("Wsock32.dll"), "someone's wsock32");
        QCOMPARE(SetAttr(store.target("Winsock.dll"), 33), 0);
        QCOMPARE(SwapWinsock("003"), 0);
        QCOMPARE(Sandbox::read(store.target("Winsock.dll")), QByteArray("C winsock"));
        QCOMPARE(Attributes(store.target("Winsock.dll")), 33);
        QCOMPARE(Sandbox::read(store.target("Wsock32.dll")), QByteArray("someone's wsock32"));
        // Still 32: a library the swap did not bring is not made read-only.
        QCOMPARE(Attributes(store.target("Wsock32.dll")), 32);
    }

    void swapThatCannotStartTouchesNothing_data() {
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<QString>("systemFolder");
        QTest::addColumn<int>("error");
        // The store does hold a Wsock32.009, so this row also shows that a Wsock32 copy without
        // its Winsock copy is not enough to start a swap.
        QTest::newRow("missing stored copy") << "009"
                                             << "system" << int(ErrFileNotFound);
        QTest::newRow("store id that is a path") << "../../x"
                                                 << "system" << int(ErrFileNotFound);
        QTest::newRow("empty System folder setting") << "001"
                                                     << "" << int(ErrPathNotFound);
        QTest::newRow("System folder missing") << "001"
                                               << "gone" << int(ErrPathNotFound);
    }
    void swapThatCannotStartTouchesNothing() {
        QFETCH(QString, storeId);
        QFETCH(QString, systemFolder);
        QFETCH(int, error);
        Store store;
        store.stored("Winsock.001");
        // Gives the "missing stored copy" row its lone Wsock32 copy. No Winsock.009 is written.
        store.stored("Wsock32.009");
        Sandbox::write(store.target("Winsock.dll"), "old");
        // With an empty System folder a target would be the bare name "Winsock.dll", which lands
        // in the current folder. Making that folder a known one lets the last check below catch
        // it.
        QVERIFY(QDir::setCurrent(store.path("program")));
        QCOMPARE(SaveSetting(kAppKey, "Options", "SystemFolder",
                             systemFolder.isEmpty() ? "" : store.file(systemFolder)),
                 0);

        QCOMPARE(SwapWinsock(storeId.toStdString()), error);
        QCOMPARE(Sandbox::read(store.target("Winsock.dll")), QByteArray("old"));
        QCOMPARE(Attributes(store.target("Winsock.dll")), 32);
        QVERIFY(!FileExists(store.target("Wsock32.dll")));
        QVERIFY(!FileExists(store.programFolder() + "/Winsock.dll"));
    }

    // Under Wine, without the setting: a program that cannot tell its bitness (a batch file, a
    // script) runs the way its stored libraries were built, the Wsock32 copy telling first; and a
    // stored copy goes only where the folder's programs can load it (a 64-bit library into the
    // system32 of 64-bit programs, a 16- or 32-bit one into syswow64). "swapped" lists the targets
    // that then hold the stored copies; "-" is none.
    void theStoredLibrariesTellWhereTheyCanBeLoaded_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("winsock");
        QTest::addColumn<QString>("wsock32");
        QTest::addColumn<bool>("wine32");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("swapped");
        const QString both = "syswow64/winsock.dll syswow64/wsock32.dll";
        // The Wsock32 copy decides for 64 bits, so the place is system32. The 16-bit winsock
        // cannot be loaded there and stays out, and the swap still succeeds with the one library
        // that fits.
        QTest::newRow(".cmd, 64-bit wsock32") << "run.cmd"
                                              << "16-bit"
                                              << "64-bit" << true << 0 << "system32/wsock32.dll";
        QTest::newRow(".cmd, 32-bit wsock32") << "run.cmd"
                                              << "16-bit"
                                              << "32-bit" << true << 0 << both;
        QTest::newRow(".cmd, a 16-bit winsock alone") << "run.cmd"
                                                      << "16-bit"
                                                      << "" << true << 0 << "syswow64/winsock.dll";
        // When neither library tells its bitness, the 32-bit folder is the choice, and a library
        // that does not tell is not held back from it.
        QTest::newRow(".cmd, libraries that do not tell") << "run.cmd"
                                                          << "opaque"
                                                          << "opaque" << true << 0 << both;
        QTest::newRow("native script, 64-bit winsock") << "run.sh"
                                                       << "64-bit"
                                                       << "" << true << 0 << "system32/winsock.dll";
        // An executable that tells its bitness is followed whatever the libraries say. Neither
        // library fits a 64-bit program, so nothing is copied, and that is a success and not an
        // error.
        QTest::newRow("64-bit program, a 16-bit and a 32-bit library")
            << "64-bit"
            << "16-bit"
            << "32-bit" << true << 0 << "-";
        QTest::newRow("32-bit program, 64-bit wsock32")
            << "32-bit"
            << "16-bit"
            << "64-bit" << true << 0 << "syswow64/winsock.dll";
        QTest::newRow("16-bit program") << "16-bit"
                                        << "16-bit"
                                        << "32-bit" << true << 0 << both;
        // The syswow64 folder exists in this row too; what is missing is the kernel32.dll in it. A
        // swap into a folder that Wine could not use must fail and must not report success.
        QTest::newRow("16-bit program without 32-bit Wine")
            << "16-bit"
            << "16-bit"
            << "" << false << int(ErrPathNotFound) << "-";
        QTest::newRow(".cmd whose 32-bit wsock32 Wine could not load")
            << "run.cmd"
            << "opaque"
            << "32-bit" << false << int(ErrPathNotFound) << "-";
        // The missing 32-bit Wine does no harm here, because the Wsock32 copy leads to system32.
        // The opaque winsock goes along, since nothing says it would not fit.
        QTest::newRow(".cmd, 64-bit wsock32, without 32-bit Wine")
            << "run.cmd"
            << "opaque"
            << "64-bit" << false << 0 << "system32/winsock.dll system32/wsock32.dll";
    }
    void theStoredLibrariesTellWhereTheyCanBeLoaded() {
        QFETCH(QString, program);
        QFETCH(QString, winsock);
        QFETCH(QString, wsock32);
        QFETCH(bool, wine32);
        QFETCH(int, error);
        QFETCH(QString, swapped);
        // Builds the least a file needs to tell its kind: the "NE" signature marks a 16-bit
        // Windows program, and 0x014c and 0x8664 are the PE machine values for 32-bit x86 and
        // x86-64. Any other kind gives bytes with no header at all.
        const auto bytes = [](const QString& kind) {
            if (kind == "16-bit")
                return WindowsProgram(0).replace(0x40, 4, QByteArray("NE\x05\x0a"));
            if (kind == "32-bit")
                return WindowsProgram(0x014c);
            if (kind == "64-bit")
                return WindowsProgram(0x8664);
            return QByteArray("opaque");
        };
        Store store;
        // A named System folder would come before the Wine prefix, so it has to go for the program
        // and the libraries to decide.
        QCOMPARE(DeleteSetting(kAppKey, "Options", "SystemFolder"), 0);
        const QString prefix = store.path("wine");
        // The order here is also the order of the names in "swapped", since the result is gathered
        // by walking this list.
        const QStringList targets{"system32/winsock.dll", "system32/wsock32.dll",
                                  "syswow64/winsock.dll", "syswow64/wsock32.dll"};
        for (const QString& target : targets) {
            QVERIFY(QDir().mkpath(prefix + "/drive_c/windows/" + QFileInfo(target).path()));
            Sandbox::write(store.file("wine/drive_c/windows/" + target), "Wine's own");
        }
        Sandbox::write(store.file("wine/system.reg"), "registry");
        // This file is what makes 32-bit Wine count as present. The folder syswow64 itself is made
        // in every row by the loop above.
        if (wine32)
            Sandbox::write(store.file("wine/drive_c/windows/syswow64/kernel32.dll"), "library");
        // The ending added to each copy names the library, so the check below can tell the two
        // apart even where both are of the same kind.
        store.stored("Winsock.001", bytes(winsock) + "winsock");
        if (!wsock32.isEmpty())
            store.stored("Wsock32.001", bytes(wsock32) + "wsock32");
        // A name with a dot is a script and becomes the file's own name. Otherwise the text is a
        // kind, and app.exe is built with the matching header.
        const QString file = store.path(program.contains('.') ? program : "app.exe");
        Sandbox::write(file.toStdString(), program.contains('.') ? "@echo off" : bytes(program));
        const ScopedVariable winePrefix("WINEPREFIX", prefix.toLocal8Bit());

        QCOMPARE(SwapWinsock("001", PlaceOf(file.toStdString())), error);
        QStringList holding;
        for (const QString& target : targets) {
            const QByteArray now = Sandbox::read(store.file("wine/drive_c/windows/" + target));
            if (now != "Wine's own")
                holding << target;
            // A target holds either Wine's own bytes or the stored copy meant for it, so a winsock
            // written over a wsock32.dll fails here even if the list of changed targets is right.
            QVERIFY(now == "Wine's own" ||
                    now.endsWith(target.contains("winsock") ? "winsock" : "wsock32"));
        }
        QCOMPARE(holding.isEmpty() ? "-" : holding.join(' '), swapped);
    }

    // A 32-bit prefix (WINEARCH=win32) cannot load a 64-bit program, wherever the program lies:
    // Wine would refuse it, so its swap finds no System folder (error 76), setting or not, and
    // the prefix's libraries and the setting's folder keep theirs.
    void sixtyFourBitProgramInThirtyTwoBitPrefixIsRefused_data() {
        QTest::addColumn<bool>("insidePrefix");
        QTest::addColumn<bool>("setting");
        QTest::newRow("inside the prefix") << true << false;
        QTest::newRow("outside, in $WINEPREFIX") << false << false;
        QTest::newRow("inside, the setting naming a folder") << true << true;
    }
    void sixtyFourBitProgramInThirtyTwoBitPrefixIsRefused() {
        QFETCH(bool, insidePrefix);
        QFETCH(bool, setting);
        // The program and the Wsock32 copy are both 64-bit, so they agree with each other, and it
        // is the prefix alone that stands in the way.
        Store store;
        store.stored("Winsock.001", "A winsock");
        store.stored("Wsock32.001", WindowsProgram(0x8664) + "A wsock32");
        if (!setting)
            QCOMPARE(DeleteSetting(kAppKey, "Options", "SystemFolder"), 0);
        // Written even in the rows without the setting, to show that the folder is not touched in
        // either case.
        Sandbox::write(store.target("Winsock.dll"), "old");
        const QString system32 = store.path("wine/drive_c/windows/system32");
        QVERIFY(QDir().mkpath(system32));
        // This line in the registry file is what marks the prefix as 32-bit. The other tests write
        // a registry without it.
        Sandbox::write(store.file("wine/system.reg"), "#arch=win32");
        for (const char* name : {"/winsock.dll", "/wsock32.dll"})
            Sandbox::write(system32.toStdString() + name, "Wine's own");
        const QString program =
            insidePrefix ? store.path("wine/drive_c/App/app.exe") : store.path("apps/app.exe");
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        Sandbox::write(program.toStdString(), WindowsProgram(0x8664));
        // Set in each row, but it is needed only where the program lies outside the prefix and its
        // own path does not lead there.
        const ScopedVariable winePrefix("WINEPREFIX", store.path("wine").toLocal8Bit());

        QCOMPARE(SwapWinsock("001", PlaceOf(program.toStdString())), int(ErrPathNotFound));
        for (const char* name : {"/winsock.dll", "/wsock32.dll"})
            QCOMPARE(Sandbox::read(system32.toStdString() + name), QByteArray("Wine's own"));
        QCOMPARE(Sandbox::read(store.target("Winsock.dll")), QByteArray("old"));
        QVERIFY(!FileExists(store.target("Wsock32.dll")));
    }

    // A settings file that is there but cannot be read (here one past the settings' bound, or
    // no regular file) is not "no setting": the folder it may name is not known, so nothing is
    // swapped, neither there nor into the Wine prefix's folder, and the swap fails with 75.
    void unreadableSettingsGiveNoSystemFolder_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("past the bound") << "large";
        QTest::newRow("a pipe") << "pipe";
    }
    void unreadableSettingsGiveNoSystemFolder() {
        QFETCH(QString, kind);
        Store store;
        store.stored("Winsock.001", "A winsock");
        store.stored("Wsock32.001", "A wsock32");
        Sandbox::write(store.target("Winsock.dll"), "old");
        // A usable Wine prefix is set up on purpose. Were the unreadable file taken for a missing
        // setting, the swap would have a folder to fall back to, and the last check would find
        // libraries in it.
        const QString system32 = store.path("wine/drive_c/windows/system32");
        QVERIFY(QDir().mkpath(system32));
        Sandbox::write(store.file("wine/system.reg"), "registry");
        const ScopedVariable winePrefix("WINEPREFIX", store.path("wine").toLocal8Bit());
        const std::string settings = SettingsFilePath(kAppKey);
        QVERIFY(QFile::remove(QString::fromStdString(settings)));
        // The oversized file begins with a proper setting that names the real System folder, and
        // is one byte past the bound. Reading just its beginning would give a working folder, so
        // the test fails if the file is cut short instead of refused.
        if (kind == "large")
            Sandbox::writeSparse(settings,
                                 QByteArray("[Options]\nSystemFolder=") +
                                     QByteArray::fromStdString(store.systemFolder()) + "\n",
                                 kSettingsFileBound + 1);
        else
            Sandbox::putNonFile(settings, kind);

        QCOMPARE(SwapWinsock("001"), int(ErrPathFileAccess));
        QCOMPARE(Sandbox::read(store.target("Winsock.dll")), QByteArray("old"));
        QVERIFY(!FileExists(store.target("Wsock32.dll")));
        QCOMPARE(QDir(system32).entryList(QDir::Files), QStringList());
    }

    // A target that the attributes cannot free (its folder refuses writes) ends the swap with
    // error 75 after a bounded number of tries; the old library stays whole.
    void lockedTargetEndsWithAccessError() {
        Store store;
        store.stored("Winsock.001", "new");
        const std::string target = store.target("Winsock.dll");
        // The target is itself a folder named Winsock.dll, which clearing a read-only attribute
        // cannot turn into a replaceable file. Unlike a folder without write permission, it stops
        // the swap for root as well.
        QVERIFY(QDir().mkpath(QString::fromStdString(target)));
        QCOMPARE(SwapWinsock("001"), int(ErrPathFileAccess));
        QVERIFY(FolderExists(target));
    }
};

// The GUI-less main creates only a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestWinsockStore)
#include "test_winsock_store.moc"

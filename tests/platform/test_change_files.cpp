// A change of several files whose renames fail on the way: every rename of the code under test
// passes through a link seam (-Wl,--wrap=rename,--wrap=renameat2) that refuses the ones a case
// names, as a failing disk would, with EIO, or as a file system that cannot exchange names does,
// with EINVAL.

#include "platform/errors.h"
#include "platform/files.h"
#include "sandbox.h"

#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

using namespace platform;

namespace {

int renames = 0;
int failFrom = 0; // every rename from this one on fails; 0 for none
int failOnly = 0; // this one rename fails; 0 for none
int failure = EIO;

bool Refused() {
    ++renames;
    if ((failFrom != 0 && renames >= failFrom) || renames == failOnly) {
        errno = failure;
        return true;
    }
    return false;
}

} // namespace

extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __wrap_rename(const char* from, const char* to) {
    return Refused() ? -1 : __real_rename(from, to);
}
extern "C" int __real_renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                                unsigned flags);
extern "C" int __wrap_renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                                unsigned flags) {
    return Refused() ? -1 : __real_renameat2(fromFolder, from, toFolder, to, flags);
}

class TestChangeFiles : public QObject {
    Q_OBJECT

  private slots:
    // The change replaces a, deletes b and creates c, in three renames: a's exchange with its
    // new file, b's move aside, c's new file into place. A step taken back renames once more.
    void aFailedRenameLosesNoData_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("only");
        QTest::addColumn<int>("refusal"); // the errno of a refused rename
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("contents"); // of the folder's files, in name order
        const QStringList before{"old A", "old B"};
        const QStringList after{"new A", "new C"};
        QTest::newRow("none fails") << 0 << 0 << EIO << 0 << after;
        QTest::newRow("a's exchange cannot be made here: a is moved aside instead")
            << 0 << 1 << EINVAL << 0 << after;
        QTest::newRow("a's exchange fails") << 0 << 1 << EIO << int(ErrDeviceIO) << before;
        QTest::newRow("b's move fails: a is taken back")
            << 0 << 2 << EIO << int(ErrDeviceIO) << before;
        QTest::newRow("c's rename fails: a and b are taken back")
            << 0 << 3 << EIO << int(ErrDeviceIO) << before;
        QTest::newRow("every rename fails") << 1 << 0 << EIO << int(ErrDeviceIO) << before;
        // a already holds its new data and its old data cannot go back: it waits beside a, named
        // in the change's record, until the next step under the lock puts it back.
        QTest::newRow("b's move and a's taking back fail")
            << 2 << 0 << EIO << int(ErrNotTakenBack) << before;
        QTest::newRow("c's rename and both takings back fail")
            << 3 << 0 << EIO << int(ErrNotTakenBack) << before;
    }
    void aFailedRenameLosesNoData() {
        QFETCH(int, from);
        QFETCH(int, only);
        QFETCH(int, refusal);
        QFETCH(int, error);
        QFETCH(QStringList, contents);
        Sandbox sandbox;
        const QString folder = sandbox.path("system");
        const auto in = [&](const char* name) { return (folder + "/" + name).toStdString(); };
        Sandbox::write(in("a"), "old A");
        Sandbox::write(in("b"), "old B");
        Sandbox::write(sandbox.file("new A"), "new A");
        Sandbox::write(sandbox.file("new C"), "new C");

        renames = 0;
        failFrom = from;
        failOnly = only;
        failure = refusal;
        const int result = ChangeFiles(
            {{sandbox.file("new A"), in("a")}, {"", in("b")}, {sandbox.file("new C"), in("c")}});
        failFrom = failOnly = 0;
        QCOMPARE(result, error);
        if (error == ErrNotTakenBack) {
            QCOMPARE(Sandbox::read(in("a")), QByteArray("new A"));
            QVERIFY(QFile::exists(folder + "/Quillet.~change~"));
            QVERIFY(TakeBackCutOffChange(folder.toStdString()));
        }
        QStringList found;
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            found << Sandbox::read((folder + "/" + name).toStdString());
        found.sort();
        QCOMPARE(found, contents);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), contents.size());
    }

    // A change's record names files to rename and remove: one left by the user's own cut-off
    // change is followed, another user's, which she could plant in a folder open to all, is
    // not (needs root, to give the file to a second uid).
    void onlyTheUsersOwnRecordIsFollowed_data() {
        QTest::addColumn<bool>("hers");
        QTest::newRow("the user's") << false;
        QTest::newRow("another user's") << true;
    }
    void onlyTheUsersOwnRecordIsFollowed() {
        QFETCH(bool, hers);
        if (hers && ::getuid() != 0)
            QSKIP("giving a file to another uid needs root");
        Sandbox sandbox;
        const std::string folder = sandbox.file("system");
        Sandbox::write(folder + "/notes", "the user's notes");
        const std::string record = folder + "/Quillet.~change~";
        // A file made in the place "a", as the new file "notes", cut off before it was in place.
        std::string text = "Quillet change 1\n";
        for (const std::string& field : {folder + "/a", folder + "/notes", std::string(),
                                         std::string("12345"), std::string("0")})
            text += field + '\0';
        Sandbox::write(record, QByteArray::fromStdString(text + "end\n"));
        if (hers)
            QCOMPARE(::chown(record.c_str(), 4242, 4242), 0);

        QVERIFY(TakeBackCutOffChange(folder));
        QCOMPARE(FileExists(folder + "/notes"), hers);
        QCOMPARE(FileExists(record), hers);
    }
};

QTEST_GUILESS_MAIN(TestChangeFiles)
#include "test_change_files.moc"

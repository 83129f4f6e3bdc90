/*
 * Checks the list of recently used files from both ends: the four numbered settings that store it
 * and the menu entries that show it. AddRecentFile and clicks on the entries change the list, and
 * the tests then read back the settings, the visible captions and the configCommand signal. Some
 * tests also count how often the settings file is replaced, since a change to the list has to
 * reach the disk as one save. The last test lets two separate processes add a file at the same
 * time. A sandbox made for each test row supplies the files.
 */
#include "manager/mdiMain.h"
#include "manager/recent_files.h"
#include "platform/settings.h"
#include "sandbox.h"
#include "windows_fixture.h"

#include <QSignalSpy>
#include <QtTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace manager;
using namespace platform;

namespace {

// A key that is not there reads as an empty string, so a short list and one with blank entries
// look the same to the tests.
std::string Recent(int n) {
    return GetSetting(kAppKey, "RecentFiles", std::to_string(n), "");
}

// Gives four items whatever the length of the list, with empty strings for unused places. Expected
// values need the same padding.
std::vector<std::string> RecentList() {
    std::vector<std::string> list;
    for (int n = 1; n <= 4; ++n)
        list.push_back(Recent(n));
    return list;
}

// Writes straight to the settings, one save for each path, without touching the menu. Keys beyond
// the given paths keep their values. A failed QCOMPARE marks the test as failed but returns only
// from this helper.
void SetList(const std::vector<std::string>& paths) {
    for (size_t i = 0; i < paths.size(); ++i)
        QCOMPARE(SaveSetting(kAppKey, "RecentFiles", std::to_string(i + 1), paths[i]), 0);
}

// Tells whether the settings file was replaced. A save renames a new file over the old one, and as
// both exist at that moment their inode numbers differ. A missing file gives 0, so comparing makes
// sense only after something has been saved.
ino_t Inode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Counts the saves of the settings file from its making on: each save renames a new file to
// the settings file's name, and the kernel tells of each rename.
class SaveCounter {
  public:
    // Non-blocking, so that Saves can read until nothing is left instead of waiting for a further
    // event.
    SaveCounter() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // The folder is watched and not the file, because a watch on the file would stay with the
        // old inode and miss the one renamed into its place.
        const std::string path = SettingsFilePath(kAppKey);
        ::inotify_add_watch(fd_, path.substr(0, path.rfind('/')).c_str(), IN_MOVED_TO);
    }
    ~SaveCounter() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    SaveCounter(const SaveCounter&) = delete;
    SaveCounter& operator=(const SaveCounter&) = delete;

    // Reads the events that have come in since the last call and returns the total since
    // construction, so a second call does not start again from 0.
    int Saves() {
        // The buffer is read through inotify_event pointers, so it needs that type's alignment.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (const char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Other files renamed into the folder send events too, and only the settings
                // file's name counts. The name is there only when len is above 0.
                if (event->len > 0 && std::strcmp(event->name, "QIL.ini") == 0)
                    ++saves_;
                // Events differ in length: len counts the name with its padding. With a 16-byte
                // header and a len of 16, the next event starts 32 bytes on.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return saves_;
    }

  private:
    int fd_;
    int saves_ = 0;
};

} // namespace

class TestRecentFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    QPointer<mdiMain> window;

    // A configuration file that exists, named after the letter.
    std::string File(const char* letter) {
        // The path depends on the letter alone, so a second call with the same letter writes the
        // same file again.
        const std::string path = sandbox->file(QString("%1.dat").arg(letter));
        Sandbox::write(path, "1.1.001\r\n");
        return path;
    }
    // The four entries when the list holds the files of these letters.
    std::vector<std::string> Listing(const QStringList& letters) const {
        std::vector<std::string> paths;
        for (const QString& letter : letters)
            paths.push_back(sandbox->file(letter + ".dat"));
        // Pads with empty strings to match what RecentList gives for a shorter list.
        paths.resize(4);
        return paths;
    }
    // The captions of the visible entries 1 to 4, and whether the separator shows.
    QStringList Shown() {
        QStringList captions;
        // An action keeps its own visible flag, so this works although the frame is never shown
        // here. With the separator counted, n listed files give n + 1 captions.
        if (window->mnu_Recent(0)->isVisible())
            captions << "-";
        for (int n = 1; n <= 4; ++n)
            if (window->mnu_Recent(n)->isVisible())
                captions << window->mnu_Recent(n)->text();
        return captions;
    }
    // Stands for a restart: the new frame has to build its entries from the settings, including
    // those that SetList wrote behind the old frame's back.
    void Reload() {
        UnloadAllWindows();
        window = new mdiMain;
    }

  private slots:
    void init() {
        sandbox = std::make_unique<Sandbox>();
        window = new mdiMain;
    }
    // Takes things down in the reverse order of init, so the windows are gone before the sandbox
    // is.
    void cleanup() {
        UnloadAllWindows();
        sandbox.reset();
    }

    void captions_data() {
        // A path of up to 40 characters is shown whole. A longer one becomes its first three
        // characters, "..." and a tail from the last but one separator. If that tail is over 35
        // characters, it starts at the last separator instead. With no separator after the first
        // three characters, the tail is the last 35 characters.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("short") << R"(C:\Configs\Home.dat)"
                               << R"(&1 C:\Configs\Home.dat)";
        QTest::newRow("last folder and file")
            << R"(C:\Program Files\Internet Tools\Configurations\Office.dat)"
            << R"(&1 C:\...\Configurations\Office.dat)";
        QTest::newRow("tail over 35 cut to the file")
            << R"(C:\Data\A very long folder name for configs\My configuration.dat)"
            << R"(&1 C:\...\My configuration.dat)";
        QTest::newRow("40 shown whole") << R"(C:\abcdefghij\klmnopqr\vwxyz01234567.dat)"
                                        << R"(&1 C:\abcdefghij\klmnopqr\vwxyz01234567.dat)";
        QTest::newRow("41 shortened") << R"(C:\abcdefghij\klmnopqr\vwxyz012345678.dat)"
                                      << R"(&1 C:\...\klmnopqr\vwxyz012345678.dat)";
        // The path has 43 characters. Its head is "/ho" and its tail "/configurations/office.dat"
        // has 26, so one folder is kept.
        QTest::newRow("native separators") << "/home/ann/quillet/configurations/office.dat"
                                           << "&1 /ho.../configurations/office.dat";
        QTest::newRow("one separator: the file name")
            << R"(C:\Quillet\Configurations for everything.dat)"
            << R"(&1 C:\...\Configurations for everything.dat)";
        QTest::newRow("separator only in the head: the last characters")
            << R"(C:\Configurations for every application.dat)"
            << R"(&1 C:\...gurations for every application.dat)";
        QTest::newRow("no separator: the last characters")
            << "C:Configurations-for-every-single-application.dat"
            << "&1 C:C...ns-for-every-single-application.dat";
        QTest::newRow("an ampersand is the path's own") << "/home/ann/R&D/home.dat"
                                                        << "&1 /home/ann/R&&D/home.dat";
        // The length is measured before "&" is doubled: the path has 40 characters and is shown
        // whole, although the caption's copy of it has 41.
        QTest::newRow("40 with an ampersand shown whole")
            << R"(C:\abcdefghij\klmnopqr\vwxyz01234&67.dat)"
            << R"(&1 C:\abcdefghij\klmnopqr\vwxyz01234&&67.dat)";
    }
    void captions() {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        QCOMPARE(RecentFileCaption(1, path.toStdString()), caption);
    }

    // The entry reads as the path, its "&" kept, with the number as its access key.
    void anAmpersandInThePathIsShown() {
        SetList({"/home/ann/R&D/home.dat"});
        Reload();
        // Qt derives iconText from the caption by dropping the access key mark and turning "&&"
        // into "&", so this is the text as a user reads it.
        QCOMPARE(window->mnu_Recent(1)->iconText(), "1 /home/ann/R&D/home.dat");
    }

    void emptySectionShowsNothing() { QVERIFY(Shown().isEmpty()); }

    void missingFirstKeyShowsNothing() {
        // Keys 2 and 3 are filled and key 1 is not. The list counts as empty then, even though
        // both files exist.
        QCOMPARE(SaveSetting(kAppKey, "RecentFiles", "2", File("Q")), 0);
        QCOMPARE(SaveSetting(kAppKey, "RecentFiles", "3", File("R")), 0);
        Reload();
        QVERIFY(Shown().isEmpty());
    }

    void openingTheNewestChangesNothing() {
        const std::string p = File("P");
        SetList({p, File("Q")});
        // Taken after SetList, so the settings file exists and its inode is not 0.
        const ino_t before = Inode(SettingsFilePath(kAppKey));
        AddRecentFile(p);
        QCOMPARE(Inode(SettingsFilePath(kAppKey)), before);
        QCOMPARE(RecentList(), std::vector<std::string>({p, sandbox->file("Q.dat"), "", ""}));
    }

    void openingListedFilesMovesThemUp() {
        const std::string p = File("P"), q = File("Q"), r = File("R");
        SetList({p, q, r});
        AddRecentFile(r);
        QCOMPARE(RecentList(), std::vector<std::string>({r, p, q, ""}));
        AddRecentFile(q);
        QCOMPARE(RecentList(), std::vector<std::string>({q, r, p, ""}));
        // No Reload comes before this, so AddRecentFile must also have brought the open frame's
        // menu up to date.
        QCOMPARE(Shown(), QStringList({"-", RecentFileCaption(1, q), RecentFileCaption(2, r),
                                       RecentFileCaption(3, p)}));
    }

    void aFifthFilePushesOutTheOldest() {
        const std::string p = File("P"), q = File("Q"), r = File("R"), s = File("S"), t = File("T");
        SetList({p, q, r, s});
        AddRecentFile(t);
        QCOMPARE(RecentList(), std::vector<std::string>({t, p, q, r}));
        // Four files and the separator.
        QCOMPARE(Shown().size(), 5);
    }

    // However the list moves, it is written in one save: another program that saves meanwhile
    // (Set Default in a second Quilldesk) loses nothing, and never finds the list half moved.
    void openingAFileIsOneSave_data() {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first file") << QStringList{} << "P" << QStringList{"P"};
        QTest::newRow("a fifth file")
            << QStringList{"P", "Q", "R", "S"} << "T" << QStringList{"T", "P", "Q", "R"};
        QTest::newRow("the third moves up")
            << QStringList{"P", "Q", "R", "S"} << "R" << QStringList{"R", "P", "Q", "S"};
        QTest::newRow("the last of two moves up")
            << QStringList{"P", "Q"} << "Q" << QStringList{"Q", "P"};
    }
    void openingAFileIsOneSave() {
        QFETCH(QStringList, listed);
        QFETCH(QString, opened);
        QFETCH(QStringList, after);
        std::vector<std::string> paths;
        for (const QString& letter : listed)
            paths.push_back(File(qPrintable(letter)));
        SetList(paths);
        // Made after SetList, whose own saves must not be counted.
        SaveCounter counter;
        AddRecentFile(File(qPrintable(opened)));
        QCOMPARE(counter.Saves(), 1);
        QCOMPARE(RecentList(), Listing(after));
    }

    void clickOnAGoneFileDropsItAndStillHandsOnThePath_data() {
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("middle of three") << 2 << 3 << QStringList({"A", "C"});
        QTest::newRow("last of four") << 4 << 4 << QStringList({"A", "B", "C"});
        QTest::newRow("first of four") << 1 << 4 << QStringList({"B", "C", "D"});
    }
    void clickOnAGoneFileDropsItAndStillHandsOnThePath() {
        QFETCH(int, clicked);
        QFETCH(int, listed);
        QFETCH(QStringList, left);
        std::vector<std::string> paths;
        for (const char* letter : {"A", "B", "C", "D"})
            paths.push_back(File(letter));
        // All four files are created, but only the first ones go into the list.
        paths.resize(static_cast<size_t>(listed));
        SetList(paths);
        const std::string gone = paths[static_cast<size_t>(clicked - 1)];
        // Removed after it was listed and before the frame is made again, so the entry is on the
        // menu when it is clicked.
        QFile::remove(QString::fromStdString(gone));
        Reload();
        QSignalSpy commands(window.data(), &mdiMain::configCommand);
        SaveCounter counter;
        window->mnu_Recent(clicked)->trigger();
        QCOMPARE(counter.Saves(), 1);
        QCOMPARE(RecentList(), Listing(left));
        // For a click on the second of three, A and C are left, which with the separator makes
        // three captions.
        QCOMPARE(Shown().size(), left.size() + 1);
        QCOMPARE(commands.size(), 1);
        QCOMPARE(commands[0][0].value<std::string>(), gone);
    }

    void clickOnAPresentFileOpensItAndKeepsTheList() {
        const std::string p = File("P"), q = File("Q");
        SetList({p, q});
        Reload();
        QSignalSpy commands(window.data(), &mdiMain::configCommand);
        window->mnu_Recent(2)->trigger();
        // The click hands on the path without moving it: the second file stays second. Moving up
        // is the work of AddRecentFile, which nothing calls here.
        QCOMPARE(RecentList(), std::vector<std::string>({p, q, "", ""}));
        QCOMPARE(commands.size(), 1);
        QCOMPARE(commands[0][0].value<std::string>(), q);
    }

    void theListSurvivesARestart() {
        const std::string p = File("P"), q = File("Q");
        AddRecentFile(p);
        AddRecentFile(q);
        Reload();
        QCOMPARE(Shown(), QStringList({"-", RecentFileCaption(1, q), RecentFileCaption(2, p)}));
    }

    void otherKeysAreLeftAlone() {
        const std::string p = File("P");
        SetList({p});
        // Key 7 lies outside the four that make up the list, so it must neither be shown nor be
        // changed when the list moves.
        QCOMPARE(SaveSetting(kAppKey, "RecentFiles", "7", "/elsewhere.dat"), 0);
        Reload();
        QCOMPARE(Shown(), QStringList({"-", RecentFileCaption(1, p)}));
        AddRecentFile(File("Q"));
        QCOMPARE(GetSetting(kAppKey, "RecentFiles", "7", ""), std::string("/elsewhere.dat"));
    }

    // Two Quilldesks open a file each at the same moment, round after round on an empty list:
    // each round lists both files.
    void twoQuilldesksOpeningAtOnceKeepBothFiles() {
        for (int round = 0; round < 20; ++round) {
            for (int n = 1; n <= 4; ++n)
                QCOMPARE(DeleteSetting(kAppKey, "RecentFiles", std::to_string(n)), 0);
            const std::string first = sandbox->file(QString("A%1.dat").arg(round));
            const std::string second = sandbox->file(QString("B%1.dat").arg(round));
            QProcess writers[2];
            for (QProcess& writer : writers) {
                // The address comparison picks the path: the first process gets first, the other
                // gets second.
                writer.start(RECENT_WRITER_PATH,
                             {QString::fromStdString(&writer == writers ? first : second)});
                // Output from the process is the sign that it is up. Both must be waiting before
                // either is let go, or the slower start would keep their saves apart.
                QVERIFY(writer.waitForReadyRead(30000));
            }
            // Closing their input releases the two processes one straight after the other.
            for (QProcess& writer : writers)
                writer.closeWriteChannel();
            for (QProcess& writer : writers) {
                QVERIFY(writer.waitForFinished(30000));
                QCOMPARE(writer.exitCode(), 0);
            }
            std::vector<std::string> listed = RecentList();
            // Either process may win, so the first two places are put in order before comparing.
            // Sorting all four would bring the empty strings to the front. If one file were lost,
            // an empty string would land in first place and the comparison would fail.
            std::sort(listed.begin(), listed.begin() + 2);
            QCOMPARE(listed, (std::vector<std::string>{first, second, "", ""}));
        }
    }
};

QTEST_MAIN(TestRecentFiles)
#include "test_recent_files.moc"

/*
 * Tests the help system at three levels: the parser that turns help text into topics, the window
 * driven inside this process, and the viewer program reached through its socket. Parser tests
 * compare the result or the exact reason for a refusal. Window tests pass a call and a caller's
 * number to Apply and compare the name of the page it reports. Program tests send the same kind of
 * call with SendHelpCall and use the process id in the reply to tell whether the same viewer
 * answered. HELP_FORCEFILE often serves as a readout, since it leaves the page alone when its file
 * is already open.
 */
#include "helpviewer/help_file.h"
#include "helpviewer/help_window.h"
#include "launcher/quillstart.h"
#include "platform/gui/help_channel.h"
#include "platform/gui/msgbox_window.h"
#include "sandbox.h"
#include "viewer_sandbox.h"

#include "platform/help_socket.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>
#include <vector>

using namespace platform;
using namespace platform::gui;
using namespace helpviewer;

namespace {

// Gives back a copy of the parsed help source. A failed read ends the whole test program through
// qFatal, so callers use the value without a check of their own.
HelpFile ShippedFile() {
    HelpFileRead read = ReadHelpFile(QStringLiteral(QIL_HLP_SOURCE));
    if (!read.file)
        qFatal("QIL.HLP: %s", qPrintable(read.error));
    return *read.file;
}

// Leaves a socket file with nobody listening, as a viewer that was killed leaves it.
void LeaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed above and one byte is held back here, so the path stays terminated
    // even if it fills the array.
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof(address.sun_path) - 1);
    // Binding creates the socket file, and closing the descriptor does not remove it. As listen is
    // not called, the path exists while a connection to it is refused.
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

// Connections that say nothing, held open until the object goes.
struct SilentCallers {
    // A connection that does not open is skipped without a report, so fds can hold fewer than
    // count. The test that needs them all compares the two numbers itself.
    explicit SilentCallers(int count) {
        for (int i = 0; i < count; ++i)
            if (platform::Descriptor connection = ConnectHelpSocket(1000); connection.IsOpen())
                fds.push_back(std::move(connection));
    }
    std::vector<platform::Descriptor> fds;
};

// Sends the bytes until the viewer drops the connection or all are sent; true when it dropped it.
bool DroppedWhileSending(int fd, const std::string& bytes) {
    // One send may take fewer bytes than it was offered, so the next round goes on from what was
    // really taken.
    for (size_t sent = 0; sent < bytes.size();) {
        // MSG_NOSIGNAL makes a send on a closed connection return an error. Without it, SIGPIPE
        // would end the test program at the very drop the test is looking for.
        const ssize_t put = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (put <= 0)
            return true;
        sent += static_cast<size_t>(put);
    }
    // The last bytes may sit in the socket's buffers when the loop ends, so the drop is also
    // looked for on the reading side. Within 10 s the socket must become readable, and recv must
    // then give 0 for an end of stream or -1 for a reset. An answering byte, or silence, counts as
    // not dropped.
    pollfd ready{fd, POLLIN, 0};
    char byte;
    return ::poll(&ready, 1, 10000) == 1 && ::recv(fd, &byte, 1, 0) <= 0;
}

// Returns the caller program's line without its line end. A program that does not start, runs past
// 30 s or exits with anything but 0 gives an empty string, which then fails the comparison in the
// test.
QString HelpCaller(const QStringList& arguments) {
    QProcess caller;
    caller.start(QStringLiteral(HELP_CALLER_PATH), arguments);
    if (!caller.waitForFinished(30000) || caller.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(caller.readAllStandardOutput()).trimmed();
}

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so no row sees the
// files or the environment of the one before.
class TestHelpViewer : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    std::unique_ptr<ViewerSandbox> viewer;

    // A help file in the sandbox with the text.
    QString WriteHelp(const QString& name, const QByteArray& text) {
        const std::string path = sandbox->file(name);
        Sandbox::write(path, text);
        return QString::fromStdString(path);
    }
    // The parameters are ordered by how often tests need them, so the context comes before the key
    // here, while HelpCall takes the key first. Keep the swap in mind when filling a HelpCall by
    // hand.
    HelpCall Call(int command, int context = 0, const std::string& key = {}) {
        return {viewer->helpFile, command, key, context};
    }

  private slots:
    // The viewer sandbox is built on the program folder of the first sandbox, so this order is
    // fixed.
    void init() {
        sandbox = std::make_unique<Sandbox>();
        viewer = std::make_unique<ViewerSandbox>(sandbox->programFolder());
    }
    // The test object outlives each test, so both members are dropped by hand, the viewer sandbox
    // first because it was built on the other's folder.
    void cleanup() {
        viewer.reset();
        sandbox.reset();
    }

    // The help file as shipped.

    void shippedFileParses() {
        const HelpFileRead read = ReadHelpFile(QStringLiteral(QIL_HLP_SOURCE));
        QVERIFY2(read.file, qPrintable(read.error));
        QCOMPARE(read.file->title, QString("Quillet Help"));
        QCOMPARE(read.file->Contents().title, QString("Quillet Help Contents"));
        // Each shipped topic must be findable by at least one keyword and hold more than 100
        // characters of text, so a heading without a body fails under its own title.
        for (const HelpTopic& topic : read.file->topics) {
            QVERIFY2(!topic.keywords.isEmpty(), qPrintable(topic.title));
            QVERIFY2(topic.lines.join("").trimmed().size() > 100, qPrintable(topic.title));
        }
    }

    // Every message of Quillstart names a topic, and so do the three windows' Help buttons.
    void everyTopicTheProgramsNameIsThere_data() {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("title");
        using launcher::LauncherMessage;
        for (LauncherMessage which :
             {LauncherMessage::NoCommandLineArgument, LauncherMessage::NoDefaultConfiguration,
              LauncherMessage::OldConfigurationVersion, LauncherMessage::CommandNotRegistered,
              LauncherMessage::WinsockNotFound, LauncherMessage::CommandDoesntExsist}) {
            // Number and title both come from the message itself, so renaming or renumbering
            // either the message or the topic alone makes the row fail.
            const Message message = launcher::MessageFor(which);
            QTest::newRow(message.title.c_str())
                << message.helpContext << QString::fromStdString(message.title);
        }
        // Unlike the rows above, these three numbers and titles are written out by hand and must
        // be kept in step with the windows and the help file.
        QTest::newRow("configuration window") << 5 << "The configuration window";
        QTest::newRow("application dialog") << 6 << "Registering an application";
        QTest::newRow("shortcut dialog") << 7 << "Adding a shortcut";
    }
    void everyTopicTheProgramsNameIsThere() {
        QFETCH(int, topic);
        QFETCH(QString, title);
        const HelpFile file = ShippedFile();
        QVERIFY2(file.Topic(topic), qPrintable(QString("topic %1").arg(topic)));
        QCOMPARE(file.Topic(topic)->title, title);
    }

    void damagedFileGivesItsReason_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray()
                               << "line 1: the file does not begin with \"QILHELP 1\"";
        // The length is passed because the data holds a zero byte, at which QByteArray would
        // otherwise stop. The reason also shows that binary data is reported ahead of the missing
        // header.
        QTest::newRow("another format")
            << QByteArray("?_\x03\x00lp", 6) << "line 1: the file holds binary data, not text";
        QTest::newRow("text before a topic")
            << QByteArray("QILHELP 1\n\nWelcome\n@topic 1 Contents\n")
            << "line 3: text before the first topic";
        QTest::newRow("topic without number") << QByteArray("QILHELP 1\n@topic Contents\n")
                                              << "line 2: a topic needs a number and a title";
        QTest::newRow("topic without title")
            << QByteArray("QILHELP 1\n@topic 1\n") << "line 2: a topic needs a number and a title";
        QTest::newRow("negative number") << QByteArray("QILHELP 1\n@topic -1 Contents\n")
                                         << "line 2: a topic needs a number and a title";
        QTest::newRow("topic twice")
            << QByteArray("QILHELP 1\n@topic 1 Contents\ntext\n@topic 1 Again\n")
            << "line 4: topic 1 is there twice";
        QTest::newRow("unknown word") << QByteArray("QILHELP 1\n@topic 1 Contents\n@keyword help\n")
                                      << "line 3: \"@keyword\" is not understood here";
        QTest::newRow("keywords before a topic") << QByteArray("QILHELP 1\n@keywords help\n")
                                                 << "line 2: \"@keywords\" is not understood here";
        QTest::newRow("no topic") << QByteArray("QILHELP 1\n# nothing yet\n")
                                  << "line 3: the file holds no topic";
        // A link may point forward to a topic that comes later in the file, so links can be judged
        // only against the full set of topics. This reason therefore names the topic and not a
        // line.
        QTest::newRow("link to nowhere")
            << QByteArray("QILHELP 1\n@topic 1 Contents\nSee [[6|the dialog]].\n")
            << "topic 1 links to topic 6, which the file does not hold";
    }
    void damagedFileGivesItsReason() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const HelpFileRead read = ParseHelpFile(text);
        QVERIFY(!read.file);
        QCOMPARE(read.error, error);
    }

    // A help file that is no regular file, or too large, is refused without being read.
    void helpFileOnlyARegularFileWithinTheBound_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("pipe") << "pipe"
                              << "it is not a regular file";
        QTest::newRow("link to a device") << "device"
                                          << "it is not a regular file";
        QTest::newRow("folder") << "folder"
                                << "it is not a regular file";
        QTest::newRow("over the bound")
            << "large"
            << "the file is larger than 8 MB, the most a help file may be";
    }
    void helpFileOnlyARegularFileWithinTheBound() {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        const QString path = sandbox->path("help." + kind);
        if (kind == "pipe") {
            // Nobody opens the writing end, so an ordinary blocking open for reading would hang
            // here. The refusal has to come without such an open.
            QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        } else if (kind == "device") {
            // The device never reaches an end of file. The link also makes sure that the type is
            // taken from what it leads to and not from the link.
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            // Sparse: a header and then zero bytes past the bound.
            WriteHelp("help." + kind, "QILHELP 1\n@topic 1 Contents\n");
            // One byte over is the smallest size that must be refused. The text before it is a
            // valid start, so the reason can come only from the size.
            QVERIFY(QFile(path).resize(kHelpFileBound + 1));
        }
        const HelpFileRead read = ReadHelpFile(path);
        QVERIFY(!read.file);
        QCOMPARE(read.error, error);
    }

    // A file at the bound is still read.
    void helpFileAtTheBoundIsRead() {
        const QByteArray head("QILHELP 1\n@topic 1 Contents\n");
        const HelpFileRead read = ReadHelpFile(
            WriteHelp("full.hlp", head + QByteArray(kHelpFileBound - head.size(), 'x')));
        QVERIFY2(read.file, qPrintable(read.error));
        // The text has no final newline, so its one line runs to the last byte of the file.
        // Comparing the length shows that nothing was cut off at the bound.
        QCOMPARE(read.file->Contents().lines.front().size(), kHelpFileBound - head.size());
    }

    // Besides dropping the carriage returns, this fixes three small rules. A file that gives no
    // title takes that of its contents topic, which here has number 3 and not 1. The empty keyword
    // between two semicolons is left out. The final line end leaves one empty line in the topic.
    void fileWithWindowsLineEndsParses() {
        const HelpFileRead read =
            ParseHelpFile("QILHELP 1\r\n@topic 3 Contents\r\n@keywords a; ; b\r\nText\r\n");
        QVERIFY2(read.file, qPrintable(read.error));
        QCOMPARE(read.file->Contents().number, 3);
        QCOMPARE(read.file->title, QString("Contents"));
        QCOMPARE(read.file->Contents().keywords, QStringList({"a", "b"}));
        QCOMPARE(read.file->Contents().lines, QStringList({"Text", ""}));
    }

    // "Wine" and "wine" are one keyword, shown in the spelling that came first. Sorting ignores
    // case too: an order by character code would put "store" after "Wine". The lookup finds both
    // topics, in the order of the file.
    void keywordsAreListedOnceAndFoundWithoutCase() {
        const HelpFileRead read = ParseHelpFile("QILHELP 1\n@topic 1 One\n@keywords Wine; store\n"
                                                "@topic 2 Two\n@keywords wine; Apple\n");
        QVERIFY(read.file);
        QCOMPARE(read.file->Keywords(), QStringList({"Apple", "store", "Wine"}));
        const auto topics = read.file->TopicsFor("WINE");
        QCOMPARE(topics.size(), size_t(2));
        QCOMPARE(topics[1]->number, 2);
    }

    // Many topics and links: each link finds its topic, each keyword is listed once.
    void largeFileFindsEveryTopicAndKeyword() {
        QByteArray text("QILHELP 1\n");
        constexpr int kTopics = 3000;
        // Each topic links to the next and the last one back to the first: for n = 3000, 3000 %
        // 3000 + 1 gives 1. The two spellings of a topic's word fold into one and "shared" is in
        // every topic, so 3000 + 1 keywords are expected.
        for (int n = 1; n <= kTopics; ++n)
            text += QStringLiteral("@topic %1 Topic %1\n@keywords word %1; WORD %1; shared\n"
                                   "See [[%2|the next]].\n")
                        .arg(n)
                        .arg(n % kTopics + 1)
                        .toUtf8();
        const HelpFileRead read = ParseHelpFile(text);
        QVERIFY2(read.file, qPrintable(read.error));
        QCOMPARE(read.file->Topic(kTopics)->title, QString("Topic %1").arg(kTopics));
        QVERIFY(!read.file->Topic(kTopics + 1));
        const QStringList keywords = read.file->Keywords();
        QCOMPARE(keywords.size(), kTopics + 1);
        QCOMPARE(keywords.first(), QString("shared"));
        // Keywords are matched whole: "Word 17" finds topic 17 but not 170 or 1700.
        QCOMPARE(read.file->TopicsFor("Word 17").size(), size_t(1));
    }

    // Walks through each kind of block. Lines up to an empty line join with a space, indented
    // lines keep their breaks but lose the indent, and a numbered list starts from its first
    // number, here 2. Markup characters are escaped in the title and in the text, and a link
    // becomes a "topic:" address, the form that linksAndBack clicks.
    void topicBecomesAPage() {
        HelpTopic topic;
        topic.title = "Swap <now>";
        topic.lines = QStringList{"A first",
                                  "paragraph & [[6|the dialog]].",
                                  "",
                                  "- one",
                                  "- two",
                                  "",
                                  "    wine FILE",
                                  "    done",
                                  "",
                                  "2. second",
                                  "3. third"};
        const QString html = TopicHtml(topic);
        QCOMPARE(html,
                 QString("<h2>Swap &lt;now&gt;</h2>\n"
                         "<p>A first paragraph &amp; <a href=\"topic:6\">the dialog</a>.</p>\n"
                         "<ul><li>one</li><li>two</li></ul>\n"
                         "<pre>wine FILE\ndone</pre>\n"
                         "<ol start=\"2\"><li>second</li><li>third</li></ol>\n"));
    }

    // The viewer's window.

    void missingOrDamagedFileGivesTheViewersMessage_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << "because the file does not exist.";
        QTest::newRow("damaged") << QByteArray("QILHELP 1\n@topic x\n")
                                 << "because line 2: a topic needs a number and a title.";
    }
    void missingOrDamagedFileGivesTheViewersMessage() {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        const QString path = QString::fromStdString(sandbox->file("QIL.HLP"));
        // Empty text stands for a missing file, so that row writes nothing.
        if (!text.isEmpty())
            WriteHelp("QIL.HLP", text);
        HelpWindow window;
        // The failed read comes before the command: contents, a topic and the search all end in
        // the same message. The last argument is the caller's number, by which
        // quitClosesOnlyWhenEveryOpenerHasQuit tells the openers apart.
        QCOMPARE(window.Apply({path.toStdString(), HELP_FORCEFILE, {}, 0}, 1), QString("message"));
        QCOMPARE(window.Apply({path.toStdString(), HELP_CONTEXT, {}, 6}, 1), QString("message"));
        QCOMPARE(window.Apply({path.toStdString(), HELP_KEY, {}, 0}, 1), QString("message"));
        const QString shown = window.txtTopic->toPlainText();
        QVERIFY2(shown.contains(path) && shown.contains(reason), qPrintable(shown));
        // Without a file there is nothing to go to, so the buttons are off, but the window still
        // shows so that the user can read the reason.
        QVERIFY(!window.cmdContents->isEnabled());
        QVERIFY(!window.cmdSearch->isEnabled());
        QVERIFY(!window.cmdBack->isEnabled());
        QVERIFY(window.isVisible());
    }

    // A file put right after a failed read is read again on the next request.
    void fileMendedIsReadAgain() {
        const QString path = WriteHelp("mended.hlp", "damaged");
        HelpWindow window;
        QCOMPARE(window.Apply({path.toStdString(), HELP_FORCEFILE, {}, 0}, 1), QString("message"));
        WriteHelp("mended.hlp", "QILHELP 1\n@topic 4 Contents\nText\n");
        // The same window and path are used again, so a failure remembered for the path would show
        // here. The page is the file's contents topic, whatever its number, here 4.
        QCOMPARE(window.Apply({path.toStdString(), HELP_FORCEFILE, {}, 0}, 1), QString("topic 4"));
    }

    // HELP_FORCEFILE moves to the contents only when it changes the file. After topic 6 it stays
    // on 6, while for the other file it opens topic 40. Returning to the first file starts at
    // topic 1 and not at the 5 it last showed, so no place is kept for each file.
    void forceFileKeepsTheTopicOfTheSameFile() {
        const QString other = WriteHelp("other.hlp", "QILHELP 1\n@topic 40 Other contents\nx\n");
        HelpWindow window;
        QCOMPARE(window.Apply(Call(HELP_FORCEFILE), 1), QString("topic 1"));
        QCOMPARE(window.Apply(Call(HELP_CONTEXT, 6), 1), QString("topic 6"));
        QCOMPARE(window.Apply(Call(HELP_FORCEFILE), 1), QString("topic 6"));
        QCOMPARE(window.Apply(Call(HELP_CONTEXT, 5), 1), QString("topic 5"));
        QCOMPARE(window.Apply({other.toStdString(), HELP_FORCEFILE, {}, 0}, 1),
                 QString("topic 40"));
        QCOMPARE(window.windowTitle(), QString("Other contents"));
        QCOMPARE(window.Apply(Call(HELP_FORCEFILE), 1), QString("topic 1"));
        QCOMPARE(window.windowTitle(), QString("Quillet Help"));
    }

    // The trail is 1, 6, 7, then Back to 6 and to 1, where the button goes off because nothing
    // lies before it. Emitting anchorClicked stands in for a mouse click, which would need the
    // link's position on the page.
    void linksAndBack() {
        HelpWindow window;
        window.Apply(Call(HELP_CONTENTS), 1);
        QVERIFY(!window.cmdBack->isEnabled());
        QVERIFY(window.txtTopic->toHtml().contains("topic:6"));
        emit window.txtTopic->anchorClicked(QUrl("topic:6"));
        QCOMPARE(window.Shown(), QString("topic 6"));
        emit window.txtTopic->anchorClicked(QUrl("topic:7"));
        QCOMPARE(window.Shown(), QString("topic 7"));
        QVERIFY(window.txtTopic->toPlainText().startsWith("Adding a shortcut"));
        QTest::mouseClick(window.cmdBack, Qt::LeftButton);
        QCOMPARE(window.Shown(), QString("topic 6"));
        QTest::mouseClick(window.cmdBack, Qt::LeftButton);
        QCOMPARE(window.Shown(), QString("topic 1"));
        QVERIFY(!window.cmdBack->isEnabled());
        // Contents is a step in the trail like a link: from 1 to 3, then Contents to 1, so Back
        // returns to 3.
        emit window.txtTopic->anchorClicked(QUrl("topic:3"));
        QTest::mouseClick(window.cmdContents, Qt::LeftButton);
        QCOMPARE(window.Shown(), QString("topic 1"));
        QTest::mouseClick(window.cmdBack, Qt::LeftButton);
        QCOMPARE(window.Shown(), QString("topic 3"));
    }

    void topicTheFileLacksSaysSoAndLeadsBack() {
        HelpWindow window;
        window.Apply(Call(HELP_CONTEXT, 6), 1);
        QCOMPARE(window.Apply(Call(HELP_CONTEXT, 99), 1), QString("message"));
        QVERIFY(
            window.txtTopic->toPlainText().contains("This help file has no topic numbered 99."));
        // Links still work from the message page, and Back from it leads to the page shown before:
        // topic 1, the message for 99, then topic 1 again.
        emit window.txtTopic->anchorClicked(QUrl("topic:1"));
        QCOMPARE(window.Shown(), QString("topic 1"));
        window.Apply(Call(HELP_CONTEXT, 99), 1);
        QTest::mouseClick(window.cmdBack, Qt::LeftButton);
        QCOMPARE(window.Shown(), QString("topic 1"));
    }

    void keywordSearch() {
        HelpWindow window;
        QCOMPARE(window.Apply(Call(HELP_KEY), 1), QString("search"));
        QCOMPARE(window.lstKeywords->count(), ShippedFile().Keywords().size());
        // Typing selects a keyword that begins with the typed text, whatever its case, and the
        // topic list follows the selection: "winsock s" lands on "winsock store" with its one
        // topic.
        QTest::keyClicks(window.txtKeyword, "winsock s");
        QCOMPARE(window.lstKeywords->currentItem()->text(), QString("winsock store"));
        QCOMPARE(window.lstTopics->count(), 1);
        window.txtKeyword->clear();
        QTest::keyClicks(window.txtKeyword, "WINE");
        QCOMPARE(window.lstKeywords->currentItem()->text(), QString("Wine"));
        QStringList topics;
        for (int row = 0; row < window.lstTopics->count(); ++row)
            topics << window.lstTopics->item(row)->text();
        QCOMPARE(topics, QStringList({"How Windows programs are started through Wine",
                                      "Why a program started outside Quillet keeps Wine's own "
                                      "libraries"}));
        window.lstTopics->setCurrentRow(1);
        QTest::mouseClick(window.cmdDisplay, Qt::LeftButton);
        QCOMPARE(window.Shown(), QString("topic 14"));
        // The search is a page in the trail as well, so Back from it returns to topic 14, from
        // which it was opened.
        QTest::mouseClick(window.cmdSearch, Qt::LeftButton);
        QCOMPARE(window.Shown(), QString("search"));
        QTest::mouseClick(window.cmdBack, Qt::LeftButton);
        QCOMPARE(window.Shown(), QString("topic 14"));
    }

    // A key held by exactly one topic opens that topic. With several topics there is a choice to
    // make and with none there is nothing to open, so both show the search page.
    void keywordOfOneTopicShowsIt_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one topic") << "syswow64"
                                   << "topic 3";
        QTest::newRow("other case") << "SYSWOW64"
                                    << "topic 3";
        QTest::newRow("several topics") << "Wine"
                                        << "search";
        QTest::newRow("no such word") << "zebra"
                                      << "search";
    }
    void keywordOfOneTopicShowsIt() {
        QFETCH(QString, key);
        QFETCH(QString, shown);
        HelpWindow window;
        QCOMPARE(window.Apply(Call(HELP_KEY, 0, key.toStdString()), 1), shown);
    }

    // Quitting closes the viewer once every program that opened the help has quit it.
    void quitClosesOnlyWhenEveryOpenerHasQuit() {
        HelpWindow window;
        QSignalSpy finished(&window, &HelpWindow::finished);
        // Caller 10 opens the help. The quit of 20, which has opened nothing yet, has no effect.
        // Then 20 opens topic 12, so the quit of 10 still leaves an opener, and only the second
        // quit of 20 leaves none and ends the window.
        window.Apply(Call(HELP_FORCEFILE), 10);
        window.Apply(Call(HELP_QUIT), 20);
        QCOMPARE(finished.count(), 0);
        window.Apply(Call(HELP_CONTEXT, 12), 20);
        window.Apply(Call(HELP_QUIT), 10);
        QCOMPARE(finished.count(), 0);
        window.Apply(Call(HELP_QUIT), 20);
        QCOMPARE(finished.count(), 1);
    }

    // The viewer program, reached through its socket.

    void firstRequestStartsTheViewerAndLaterOnesReachIt() {
        // A viewer already running would answer the first call, and the start would go untested.
        QVERIFY(!ViewerSandbox::ViewerRuns());
        const auto first = SendHelpCall(Call(HELP_FORCEFILE));
        QVERIFY(first);
        QCOMPARE(first->shown, QString("topic 1"));
        QVERIFY(first->viewerPid != QCoreApplication::applicationPid());
        const auto second = SendHelpCall(Call(HELP_CONTEXT, 6));
        QVERIFY(second);
        QCOMPARE(second->viewerPid, first->viewerPid);
        QCOMPARE(second->shown, QString("topic 6"));
        // The other program's requests reach the same viewer.
        QCOMPARE(HelpCaller({QString::fromStdString(viewer->helpFile), "1", "7"}),
                 QString("%1 topic 7").arg(first->viewerPid));
        // This call names the file already open and so changes no page: it reads back topic 7,
        // which the other program asked for.
        QCOMPARE(SendHelpCall(Call(HELP_FORCEFILE))->shown, QString("topic 7"));
    }

    void helpFileWithoutFolderIsTheOneBesideThePrograms() {
        const auto reply = SendHelpCall({"QIL.HLP", HELP_CONTEXT, {}, 28});
        QVERIFY(reply);
        QCOMPARE(reply->shown, QString("topic 28"));
        // The full path is used here on purpose. Had the bare name led to another file, this call
        // would change the file and answer "topic 1".
        QCOMPARE(SendHelpCall(Call(HELP_FORCEFILE))->shown, QString("topic 28"));
    }

    void quitFromTheOpenerEndsTheViewer() {
        const auto opened = SendHelpCall(Call(HELP_CONTENTS));
        QVERIFY(opened);
        QVERIFY(SendHelpCall(Call(HELP_QUIT)));
        // The reply to the quit can arrive before the process is gone, so its end is waited for
        // and not checked at once.
        QTRY_VERIFY_WITH_TIMEOUT(!ViewerSandbox::ProcessRuns(opened->viewerPid), 10000);
        QVERIFY(!ViewerSandbox::ViewerRuns());
    }

    void quitWithNoViewerStartsNone() {
        QVERIFY(!SendHelpCall(Call(HELP_QUIT)));
        QVERIFY(!ViewerSandbox::ViewerRuns());
    }

    void viewerMissingGivesNoAnswer() {
        QFile::remove(QString::fromStdString(sandbox->programFolder() + "/QilHelp"));
        QVERIFY(!SendHelpCall(Call(HELP_CONTENTS)));
    }

    void socketLeftByAKilledViewerIsTakenOver() {
        // A socket file alone must not pass for a running viewer. Connecting to it is refused, and
        // a bind to the same path fails while it lies there, so the new viewer has to clear it
        // before it can listen.
        LeaveStaleSocket(HelpSocketPath());
        const auto reply = SendHelpCall(Call(HELP_CONTEXT, 13));
        QVERIFY(reply);
        QCOMPARE(reply->shown, QString("topic 13"));
    }

    // Callers that connect and say nothing, more than the viewer may hold or has files for, leave
    // it listening: calls are answered while they stay and after they have gone.
    void silentConnectionsLeaveTheViewerServing_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("silent");
        // Both rows open more connections than the viewer has descriptors, 600 against 512 and 200
        // against 48, so it cannot simply keep them all.
        QTest::newRow("more files than it holds") << 512 << 600;
        QTest::newRow("few files") << 48 << 200;
    }
    void silentConnectionsLeaveTheViewerServing() {
        QFETCH(int, files);
        QFETCH(int, silent);
        QProcess served;
        // The modifier runs in the child before the program is loaded, so the limit binds the
        // viewer alone. This process needs its own descriptors for up to 600 connections.
        served.setChildProcessModifier([files] {
            const rlimit limit{rlim_t(files), rlim_t(files)};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
        served.start(HelpViewerProgram(), {"--serve"});
        QVERIFY(served.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(ViewerSandbox::ViewerRuns(), 20000);
        {
            // The inner block sets how long the callers stay: its end closes their connections, so
            // the second call meets the viewer after they have gone.
            const SilentCallers callers(silent);
            QCOMPARE(int(callers.fds.size()), silent);
            const auto reply = SendHelpCall(Call(HELP_CONTEXT, 6));
            QVERIFY(reply);
            // The id proves that the viewer started above answered, and not a new one that
            // SendHelpCall started in its place.
            QCOMPARE(reply->viewerPid, served.processId());
            QCOMPARE(reply->shown, QString("topic 6"));
        }
        QVERIFY(QFileInfo::exists(HelpSocketPath()));
        const auto reply = SendHelpCall(Call(HELP_CONTEXT, 7));
        QVERIFY(reply);
        QCOMPARE(reply->viewerPid, served.processId());
        QCOMPARE(reply->shown, QString("topic 7"));
    }

    // A call that runs on past the bound is refused: the viewer drops the connection and serves
    // the next caller.
    void callOverTheBoundIsDropped_data() {
        QTest::addColumn<QByteArray>("start");
        // Writes the start of a call up to the length of the help file's name, in QDataStream's
        // big-endian form. The name itself is left out, so a row can announce any length without
        // holding that many bytes.
        const auto head = [](quint32 fileLength) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << quint32(kHelpCallMagic) << qint64(1) << qint32(HELP_CONTENTS) << fileLength;
            return bytes;
        };
        QTest::newRow("a 2 GB help file named") << head(0x80000000u);
        // The name alone would just reach the bound; the fields before it take the call over.
        QTest::newRow("a help file just over the bound") << head(kHelpCallBound);
        // The 4-byte name is complete here, so the reader gets as far as the key's length and must
        // refuse that one. Append puts the length after the bytes already there.
        QByteArray keyOver = head(4) + "/x/y";
        QDataStream(&keyOver, QIODevice::Append) << quint32(0x7fffffff);
        QTest::newRow("a 2 GB key") << keyOver;
        QTest::newRow("not a call") << QByteArray("GET / HTTP/1.0\r\n\r\n");
    }
    void callOverTheBoundIsDropped() {
        QFETCH(QByteArray, start);
        const auto opened = SendHelpCall(Call(HELP_CONTENTS));
        QVERIFY(opened);
        platform::Descriptor connection = ConnectHelpSocket(1000);
        QVERIFY(connection.IsOpen());
        // The rest follows, up to 4 MB.
        std::string bytes = start.toStdString();
        // For the 2 GB rows this is far less than was announced, so a viewer that waited for the
        // whole call would not drop the connection. The refusal has to come from the length.
        bytes.append(4 * 1024 * 1024, 'a');
        QVERIFY(DroppedWhileSending(connection.Get(), bytes));
        connection.Reset();
        const auto after = SendHelpCall(Call(HELP_CONTEXT, 5));
        QVERIFY(after);
        QCOMPARE(after->viewerPid, opened->viewerPid);
        QCOMPARE(after->shown, QString("topic 5"));
    }

    // A caller that started a viewer stops waiting as soon as that viewer has ended.
    void callerStopsWaitingForAViewerThatEnded_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("the viewer ends at once") << "ends";
        QTest::newRow("the socket's path is too long to listen on") << "long path";
    }
    void callerStopsWaitingForAViewerThatEnded() {
        QFETCH(QString, why);
        if (why == "ends") {
            const std::string program = sandbox->programFolder() + "/QilHelp";
            QFile::remove(QString::fromStdString(program));
            Sandbox::write(program, "#!/bin/sh\nexit 0\n");
            // Without the execute bit the start itself would fail, and the row would test a
            // program that cannot run instead of one that ends at once.
            QVERIFY(QFile::setPermissions(QString::fromStdString(program),
                                          QFile::ReadOwner | QFile::ExeOwner));
        } else {
            // The 120 letters alone exceed the 108 bytes that a Unix socket address holds for its
            // path on Linux. The viewer inherits the variable from this process.
            const QString runtime = viewer->runtime.path() + "/" + QString(120, 'r');
            QVERIFY(QDir().mkpath(runtime));
            qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        }
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!SendHelpCall(Call(HELP_CONTENTS)));
        // The wait for a viewer that runs is 10 s.
        QVERIFY2(waited.elapsed() < 5000, qPrintable(QString::number(waited.elapsed())));
        // The environment belongs to the whole process, so the sandbox's folder is named again
        // before the test ends.
        qputenv("XDG_RUNTIME_DIR", viewer->runtime.path().toLocal8Bit());
    }

    void twoViewersStartedAtOnceLeaveOne() {
        QProcess first;
        QProcess second;
        first.start(HelpViewerProgram(), {"--serve"});
        second.start(HelpViewerProgram(), {"--serve"});
        QVERIFY(first.waitForStarted() && second.waitForStarted());
        // Either process may win the socket, so the test waits for whichever ends and only then
        // decides which one is left.
        QTRY_VERIFY_WITH_TIMEOUT(
            first.state() == QProcess::NotRunning || second.state() == QProcess::NotRunning, 10000);
        QProcess& left = first.state() == QProcess::NotRunning ? second : first;
        QProcess& gone = first.state() == QProcess::NotRunning ? first : second;
        // Finding another viewer in place is a normal end, not an error, so the one that gives way
        // exits with 0.
        QCOMPARE(gone.exitCode(), 0);
        const auto reply = SendHelpCall(Call(HELP_CONTENTS));
        QVERIFY(reply);
        QCOMPARE(reply->viewerPid, left.processId());
        QVERIFY(SendHelpCall(Call(HELP_QUIT)));
        QVERIFY(left.waitForFinished(10000));
        QCOMPARE(left.exitCode(), 0);
    }

    // F1 in Quillstart's message window opens the message's topic in the viewer.
    void f1InAMessageOpensItsTopic() {
        SetHelpRequestHandler(ShowHelpTopic);
        const Message message = launcher::MessageFor(launcher::LauncherMessage::WinsockNotFound);
        QMessageBox box;
        SetUpMessageBox(box, message);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Starts the viewer on a different topic, so that the 13 read back below can come only
        // from the F1 key.
        SendHelpCall(Call(HELP_CONTEXT, 6));
        QTest::keyClick(&box, Qt::Key_F1);
        // The handler is shared by the whole process and would otherwise stay set for message
        // windows opened later.
        SetHelpRequestHandler({});
        QCOMPARE(SendHelpCall(Call(HELP_FORCEFILE))->shown, QString("topic 13"));
    }
};

// The window tests create widgets, which need the QApplication that this macro sets up; the
// guiless variant would not do.
QTEST_MAIN(TestHelpViewer)
#include "test_help_viewer.moc"

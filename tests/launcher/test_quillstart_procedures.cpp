// Quillstart's procedures that work on text alone: the command line, the folder part and the
// six messages.

#include "launcher/quillstart.h"
#include "launcher_messages.h"

#include <QtTest>

using namespace launcher;

class TestQuillstartProcedures : public QObject {
    Q_OBJECT

  private slots:
    void joinArguments() {
        const char* none[] = {"Quillstart"};
        QCOMPARE(JoinArguments(1, none), std::string());
        const char* several[] = {"Quillstart", "/N", "C:\\WEB\\WEB.EXE", "", "-x"};
        QCOMPARE(JoinArguments(5, several), std::string("/N C:\\WEB\\WEB.EXE  -x"));
        const char* one[] = {"Quillstart", "C:\\My Apps\\web.exe"};
        QCOMPARE(JoinArguments(2, one), std::string("C:\\My Apps\\web.exe"));
    }

    void parseCommandLine_data() {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("startAfterSwap");
        QTest::newRow("plain") << "C:\\WEB\\WEB.EXE"
                               << "C:\\WEB\\WEB.EXE" << true;
        QTest::newRow("/N") << "/N C:\\WEB\\WEB.EXE"
                            << "C:\\WEB\\WEB.EXE" << false;
        QTest::newRow("/N alone") << "/N"
                                  << "" << false;
        QTest::newRow("/N and a blank") << "/N "
                                        << "" << false;
        QTest::newRow("a command that begins with /N") << "/NAS/mail/mail.sh"
                                                       << "/NAS/mail/mail.sh" << true;
        QTest::newRow("/N and a command that begins with /N") << "/N /NAS/mail/mail.sh"
                                                              << "/NAS/mail/mail.sh" << false;
        QTest::newRow("/N and a tab is a command") << "/N\tC:\\A.EXE"
                                                   << "/N\tC:\\A.EXE" << true;
        QTest::newRow("only one character goes") << "/N  C:\\A.EXE"
                                                 << " C:\\A.EXE" << false;
        QTest::newRow("small n is a command") << "/n C:\\A.EXE"
                                              << "/n C:\\A.EXE" << true;
        QTest::newRow("/N later is a command") << " /N C:\\A.EXE"
                                               << " /N C:\\A.EXE" << true;
        QTest::newRow("empty") << ""
                               << "" << true;
    }
    void parseCommandLine() {
        QFETCH(QString, commandLine);
        QFETCH(QString, command);
        QFETCH(bool, startAfterSwap);
        const CommandLine line = ParseCommandLine(commandLine.toStdString());
        QCOMPARE(QString::fromStdString(line.command), command);
        QCOMPARE(line.StartAfterSwap, startAfterSwap);
    }

    void folderPart_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("folderPart");
        QTest::addColumn<QString>("folderToEnter");
        QTest::newRow("Windows path") << "C:\\WEB\\WEB.EXE"
                                      << "C:\\WEB"
                                      << "C:\\WEB";
        QTest::newRow("root of a drive") << "C:\\APP.EXE"
                                         << "C:"
                                         << "C:";
        QTest::newRow("path") << "/opt/web/web"
                              << "/opt/web"
                              << "/opt/web";
        QTest::newRow("top folder") << "/tmp/app.sh"
                                    << "/tmp"
                                    << "/tmp";
        QTest::newRow("at the root") << "/app"
                                     << ""
                                     << "/";
        QTest::newRow("last separator counts") << "C:\\A/B\\c d"
                                               << "C:\\A/B"
                                               << "C:\\A/B";
        QTest::newRow("separator in the arguments") << "/bin/app -o a/b"
                                                    << "/bin/app -o a"
                                                    << "/bin/app -o a";
        QTest::newRow("no separator") << "web.exe"
                                      << ""
                                      << "";
        QTest::newRow("dial-up") << "CONNECT TO FLASHNET"
                                 << ""
                                 << "";
    }
    void folderPart() {
        QFETCH(QString, command);
        QFETCH(QString, folderPart);
        QFETCH(QString, folderToEnter);
        QCOMPARE(QString::fromStdString(FolderPart(command.toStdString())), folderPart);
        QCOMPARE(QString::fromStdString(FolderToEnter(command.toStdString())), folderToEnter);
    }

    // Each message whole: title, icon, help topic and every character of its text.
    void messages_data() {
        QTest::addColumn<int>("which");
        for (const ExpectedLauncherMessage& expected : kLauncherMessages)
            QTest::newRow(expected.title.c_str()) << int(expected.which);
    }
    void messages() {
        QFETCH(int, which);
        const ExpectedLauncherMessage& expected = Expected(LauncherMessage(which));
        const platform::Message m = MessageFor(LauncherMessage(which));
        QCOMPARE(m.title, expected.title);
        QCOMPARE(m.style, expected.style);
        QCOMPARE(m.helpContext, expected.helpContext);
        QCOMPARE(m.helpFile, std::string("QIL.HLP"));
        QCOMPARE(QString::fromStdString(m.text), QString::fromStdString(expected.text));
    }
};

QTEST_GUILESS_MAIN(TestQuillstartProcedures)
#include "test_quillstart_procedures.moc"

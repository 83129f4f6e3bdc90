// Quillstart's procedures that work on text alone: the command line, the folder part and the
// six messages.

#include "launcher/quillstart.h"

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

    void messages_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("helpContext");
        QTest::addColumn<QString>("begins");
        QTest::addColumn<QString>("ends");
        QTest::addColumn<int>("breaks");
        const QString noSwap = "Quillet will attempt to start the command provided, however, no "
                               "attempts to change the winsock.dll file will be made.";
        QTest::newRow("No Command Line Argument")
            << int(LauncherMessage::NoCommandLineArgument) << "Quillet - No Command Line Argument"
            << 64 << 12
            << "Welcome to Quillet\r\n\r\nQuillet is a program designed to handle mutiple"
            << "arguments.\r\n\r\nThis program will shut down when the below OK button is pushed."
            << 7;
        QTest::newRow("No Default Configuration")
            << int(LauncherMessage::NoDefaultConfiguration) << "Quillet - No Default Configuration"
            << 64 << 28 << "Welcome to Quillet\r\n\r\nThere is currently no default configuration."
            << "running this program again.\r\n\r\n" + noSwap << 4;
        QTest::newRow("Old Configuration Version")
            << int(LauncherMessage::OldConfigurationVersion)
            << "Quillet - Old Configuration Version" << 64 << 30
            << "Welcome to Quillet\r\n\r\nQuillet is a program designed to handle mutiple"
            << "convert it newest version.\r\n\r\nQuillet will attempt to start the command "
               "provided, however no changes to winsock.dll file will be made."
            << 4;
        QTest::newRow("Command Not Registered")
            << int(LauncherMessage::CommandNotRegistered) << "Quillet - Command Not Registered"
            << 64 << 10 << "Welcome to Quillet.\r\n\r\nThe command you passed through Quillet"
            << "work properly.\r\nTo register the command with Quillet you need to run the "
               "Quilldesk.exe file. Create or open a configuration from the File menu. Follow "
               "the online instructions, or use Quillet Help file.\r\n\r\n" +
                   noSwap
            << 5;
        QTest::newRow("Winsock Not Found")
            << int(LauncherMessage::WinsockNotFound) << "Quillet. - Winsock Not Found" << 48 << 13
            << "Welcome to Quillet\r\n\r\nThe winsock file needed for this program couldn't be "
               "found. You may have deleted it by acciedent or Quillet mis-saved the information."
            << "Quilldesk.exe file.\r\n\r\n" + noSwap << 4;
        QTest::newRow("Command Doesn't Exsist")
            << int(LauncherMessage::CommandDoesntExsist) << "Quillet - Command Doesn't Exsist" << 64
            << 15 << "Welcome to Quillet. Quillet was unable to run the command passed"
            << "This command either didn't exsit, or an error occured while tring to start "
               "it.\r\n\r\nThis program will shut down when you press the OK button below."
            << 2;
    }
    void messages() {
        QFETCH(int, which);
        QFETCH(QString, title);
        QFETCH(int, style);
        QFETCH(int, helpContext);
        QFETCH(QString, begins);
        QFETCH(QString, ends);
        QFETCH(int, breaks);
        const platform::Message m = MessageFor(LauncherMessage(which));
        QCOMPARE(QString::fromStdString(m.title), title);
        QCOMPARE(m.style, style);
        QCOMPARE(m.helpContext, helpContext);
        QCOMPARE(m.helpFile, std::string("QIL.HLP"));
        const QString text = QString::fromStdString(m.text);
        QVERIFY2(text.startsWith(begins), qPrintable(text));
        QVERIFY2(text.endsWith(ends), qPrintable(text));
        QCOMPARE(text.count("\r\n"), breaks);
        QCOMPARE(text.count('\n'), breaks);
        QCOMPARE(text.count('\r'), breaks);
    }

    void noCommandLineArgumentText() {
        QCOMPARE(MessageFor(LauncherMessage::NoCommandLineArgument).text,
                 std::string("Welcome to Quillet\r\n\r\n"
                             "Quillet is a program designed to handle mutiple copies of "
                             "winsock.dll. In order to run the Quillstart.exe you must enter a "
                             "program's .exe file and path. This filename must be pre-registered "
                             "in the Quilldesk.exe appliction. Please do one of the following "
                             "before running this program again:\r\n\r\n"
                             "1. Register a program with the Quilldesk application.\r\n"
                             "2. Run this file again with a pre-registered application in it's "
                             "command line arguments.\r\n\r\n"
                             "This program will shut down when the below OK button is pushed."));
    }
};

QTEST_GUILESS_MAIN(TestQuillstartProcedures)
#include "test_quillstart_procedures.moc"

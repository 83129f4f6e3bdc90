// The shortcut dialog: where the shortcut goes, its name, the failure message and help.

#include "editor/frmAddLink.h"
#include "manager/mdiMain.h"
#include "platform/gui/ansi.h"
#include "platform/gui/common_dialog.h"
#include "platform/pointer.h"
#include "platform/shell_link.h"
#include "sandbox.h"
#include "windows_fixture.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using namespace editor;
using namespace platform;
using namespace platform::gui;

class TestAddLink : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> sandbox;
    std::unique_ptr<QLineEdit> command;
    QPointer<frmAddLink> dialog;

    QString menu() const { return sandbox->path("data/applications"); }

    QStringList shortcuts() const {
        QStringList found;
        QDirIterator it(sandbox->path("data"), {"*.desktop"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        QDirIterator desk(sandbox->path("Desktop"), {"*.desktop"}, QDir::Files,
                          QDirIterator::Subdirectories);
        while (desk.hasNext())
            found << desk.next();
        return found;
    }

    void fill(int where, const QString& groups, const QString& name) {
        dialog->cmbWhere->setCurrentIndex(where);
        dialog->txtGroups->setText(groups);
        dialog->txtName->setText(name);
    }

    // The Exec line of a shortcut that starts this command in the test's Wine prefix.
    QByteArray Exec(const std::string& command) const {
        return QByteArray::fromStdString(
            "env " + ExecArgument("WINEPREFIX=" + sandbox->path("prefix").toStdString()) + " " +
            ExecArgument(sandbox->programFolder() + "/Quillstart") + " " + ExecArgument(command));
    }

    static QByteArray ExecLine(const QString& entry) {
        for (const QByteArray& line : Sandbox::read(entry.toStdString()).split('\n'))
            if (line.startsWith("Exec="))
                return line.mid(5);
        return {};
    }

  private slots:
    void init() {
        sandbox = std::make_unique<Sandbox>();
        QDir(sandbox->dir.path()).mkpath("data/applications/Internet/Mail");
        QDir(sandbox->dir.path()).mkpath("Desktop/Tools");
        qputenv("XDG_DATA_HOME", sandbox->path("data").toLocal8Bit());
        qputenv("XDG_DESKTOP_DIR", sandbox->path("Desktop").toLocal8Bit());
        qputenv("WINEPREFIX", sandbox->path("prefix").toLocal8Bit());
        new manager::mdiMain;
        command = std::make_unique<QLineEdit>("C:\\NETSCAPE\\NETSCAPE.EXE");
        dialog = new frmAddLink(*command);
        dialog->show();
    }
    void cleanup() {
        delete dialog;
        command.reset();
        UnloadAllWindows();
        sandbox.reset();
    }

    void opensEmptyWithNoPlaceChosen() {
        QCOMPARE(dialog->windowTitle(), "Add Link?");
        QCOMPARE(dialog->txtGroups->text(), "");
        QCOMPARE(dialog->txtName->text(), "");
        QCOMPARE(dialog->cmbWhere->currentIndex(), -1);
        QCOMPARE(dialog->cmbWhere->count(), 2);
        QCOMPARE(dialog->cmbWhere->itemText(0), "Start Menu");
        QCOMPARE(dialog->cmbWhere->itemText(1), "Desktop");
        QVERIFY(!dialog->cmbWhere->isEditable());
        QCOMPARE(LoadedWindowNames().last(), "frmAddLink");
        QVERIFY(!(dialog->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(dialog->windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    void labelsReadAsWritten_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << "Label1"
                           << "You can add a link to the Start Menu or Desktop that will run the "
                              "program that requires winsock. Adding this link is requiered in "
                              "order for Quillet to work correctly.";
        QTest::newRow("2") << "Label2"
                           << "Name of group to add link to. (Seperate multiple groups with "
                              "\"\\\".)";
        QTest::newRow("3") << "Label3"
                           << "(NOTE: This group must exsist.)";
        QTest::newRow("4") << "Label4"
                           << "Add link to:";
        QTest::newRow("5") << "Label5"
                           << "Name of link. (If link already exsits, it will be replaced with "
                              "this link.)";
        QTest::newRow("6") << "Label6"
                           << "NOTE: Do not replace a link unless you are sure you're going to "
                              "keep Quillet. See Help for more.";
        QTest::newRow("add") << "cmdAdd"
                             << "&Add";
        QTest::newRow("don't add") << "cmdDontAdd"
                                   << "&Don't Add";
        QTest::newRow("help") << "cmdHelp"
                              << "&Help";
    }
    void labelsReadAsWritten() {
        QFETCH(QString, label);
        QFETCH(QString, text);
        QObject* control = dialog->findChild<QObject*>(label);
        QVERIFY(control);
        QCOMPARE(control->property("text").toString(), text);
    }

    void labelsNameTheirBoxes() {
        QCOMPARE(dialog->Label2->buddy(), dialog->txtGroups);
        QCOMPARE(dialog->Label4->buddy(), dialog->cmbWhere);
        QCOMPARE(dialog->Label5->buddy(), dialog->txtName);
        for (QWidget* box :
             {static_cast<QWidget*>(dialog->txtGroups), static_cast<QWidget*>(dialog->cmbWhere),
              static_cast<QWidget*>(dialog->txtName)})
            QVERIFY(!box->accessibleName().isEmpty());
    }

    void folderTable_data() {
        QTest::addColumn<int>("where");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("place");
        QTest::newRow("start menu, groups") << int(kStartMenu) << "Internet\\Mail"
                                            << "Internet\\Mail"
                                            << "data/applications/Internet/Mail";
        QTest::newRow("none chosen, groups") << -1 << "Internet\\Mail"
                                             << "Internet\\Mail"
                                             << "data/applications/Internet/Mail";
        QTest::newRow("start menu, no groups") << int(kStartMenu) << ""
                                               << ""
                                               << "data/applications";
        QTest::newRow("none chosen, no groups") << -1 << ""
                                                << ""
                                                << "data/applications";
        QTest::newRow("desktop, no groups") << int(kDesktop) << ""
                                            << "..\\..\\Desktop"
                                            << "Desktop";
        QTest::newRow("desktop, group") << int(kDesktop) << "Tools"
                                        << "..\\..\\Desktop\\Tools"
                                        << "Desktop/Tools";
    }
    void folderTable() {
        QFETCH(int, where);
        QFETCH(QString, groups);
        QFETCH(QString, folder);
        QFETCH(QString, place);
        QCOMPARE(QString::fromStdString(LinkFolder(where, groups.toStdString())), folder);

        fill(where, groups, "Netscape");
        ScriptedMsgBox answers;
        QTest::mouseClick(dialog->cmdAdd, Qt::LeftButton);
        QCOMPARE(answers.shown.size(), size_t(0));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(shortcuts(), QStringList{sandbox->path(place + "/Netscape.desktop")});
        QCOMPARE(ExecLine(sandbox->path(place + "/Netscape.desktop")),
                 Exec("C:\\NETSCAPE\\NETSCAPE.EXE"));
    }

    void nameWithQuotesGetsApostrophesAndCommandKeepsItsQuotes() {
        command->setText("\"C:\\Program Files\\Mail\\mail.exe\" /q");
        fill(kStartMenu, "", "My \"Mail\"");
        QTest::mouseClick(dialog->cmdAdd, Qt::LeftButton);
        QCOMPARE(shortcuts(), QStringList{menu() + "/My 'Mail'.desktop"});
        QCOMPARE(dialog->txtName->text(), "My \"Mail\"");
        QCOMPARE(ExecLine(menu() + "/My 'Mail'.desktop"),
                 Exec("\"C:\\Program Files\\Mail\\mail.exe\" /q"));
    }

    // A desktop entry holds UTF-8 alone: a command kept in Windows-1252 gets its UTF-8 spelling,
    // which Quillstart takes for the same command; a UTF-8 one keeps its bytes.
    void aWindows1252CommandGetsItsUtf8Spelling_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("given");
        QTest::newRow("Windows-1252")
            << QByteArray("C:\\Programme\\R\xe9sum\xe9\\RESUME.EXE")
            << QByteArray("C:\\Programme\\R\xc3\xa9sum\xc3\xa9\\RESUME.EXE");
        QTest::newRow("Windows-1252 euro and curly quotes")
            << QByteArray("/opt/\x80 \x93x\x94")
            << QByteArray("/opt/\xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d");
        QTest::newRow("UTF-8") << QByteArray("C:\\Programme\\R\xc3\xa9sum\xc3\xa9\\RESUME.EXE")
                               << QByteArray("C:\\Programme\\R\xc3\xa9sum\xc3\xa9\\RESUME.EXE");
    }
    void aWindows1252CommandGetsItsUtf8Spelling() {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, given);
        SetAnsiText(*this->command, command.toStdString());
        fill(kStartMenu, "", "Resume");
        ScriptedMsgBox answers;
        QTest::mouseClick(dialog->cmdAdd, Qt::LeftButton);
        QCOMPARE(answers.shown.size(), size_t(0));
        QCOMPARE(ExecLine(menu() + "/Resume.desktop"), Exec(given.toStdString()));
    }

    void replaceQuotesKeepsTheLength() {
        std::string text = "\"a\"\"b'\"";
        ReplaceQuotes(text);
        QCOMPARE(QString::fromStdString(text), "'a''b''");
    }

    void failedAddStaysOpenAndASecondAddWorks_data() {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("name");
        QTest::newRow("group that does not exist") << "Games"
                                                   << "Mail";
        QTest::newRow("empty name") << ""
                                    << "";
        QTest::newRow("name leading out") << ""
                                          << "..\\..\\Mail";
        QTest::newRow("name with a slash") << ""
                                           << "a/b";
        QTest::newRow("dot dot") << ""
                                 << "..";
    }
    void failedAddStaysOpenAndASecondAddWorks() {
        QFETCH(QString, groups);
        QFETCH(QString, name);
        fill(kStartMenu, groups, name);
        ScriptedMsgBox answers;
        SetMousePointer(vbHourglass);
        QTest::mouseClick(dialog->cmdAdd, Qt::LeftButton);
        QCOMPARE(answers.shown.size(), size_t(1));
        QCOMPARE(answers.shown[0].title, "The Link Wasn't Created.");
        QCOMPARE(answers.shown[0].style, int(vbOKOnly));
        QCOMPARE(answers.shown[0].text,
                 "The link was not created successfully. Please try again. If you are unable to "
                 "create the link, please report the error, along with what you typed in each "
                 "of the fields, to support@fennick.example. Thank you.");
        QCOMPARE(MousePointer(), int(vbDefault));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->txtGroups->text(), groups);
        QCOMPARE(dialog->txtName->text(), name);
        QCOMPARE(shortcuts(), QStringList());

        fill(kStartMenu, "Internet", "Mail");
        QTest::mouseClick(dialog->cmdAdd, Qt::LeftButton);
        QCOMPARE(answers.shown.size(), size_t(1));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(shortcuts(), QStringList{menu() + "/Internet/Mail.desktop"});
    }

    void dontAddMakesNothing() {
        fill(kDesktop, "", "Netscape");
        QTest::mouseClick(dialog->cmdDontAdd, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(shortcuts(), QStringList());
    }

    void helpShowsTopicSeven() {
        std::vector<HelpCall> calls;
        CommonDialog::SetHelpViewer([&](const HelpCall& call) { calls.push_back(call); });
        QTest::mouseClick(dialog->cmdHelp, Qt::LeftButton);
        CommonDialog::SetHelpViewer({});
        QCOMPARE(calls.size(), size_t(2));
        QCOMPARE(calls[1].command, int(HELP_CONTEXT));
        QCOMPARE(calls[1].context, 7);
        QVERIFY(dialog->isVisible());
    }
};

QTEST_MAIN(TestAddLink)
#include "test_frmAddLink.moc"

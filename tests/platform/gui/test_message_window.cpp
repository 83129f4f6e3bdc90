// The message-box window: the style's buttons and icon, the answers, F1 with its help topic, and
// the message program that Quillstart runs, where no window can be shown.

#include "platform/msgbox_program.h"
#include "platform/gui/msgbox_window.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace platform;

Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(QMessageBox::Icon)

namespace {

// Presses a button of the next modal message box once it is shown.
void PressWhenShown(QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        if (button == QMessageBox::Escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(button)->click();
    });
}

QList<QMessageBox::StandardButton> Buttons(const QMessageBox& box) {
    QList<QMessageBox::StandardButton> buttons;
    for (QMessageBox::StandardButton b :
         {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Abort,
          QMessageBox::Retry, QMessageBox::Ignore, QMessageBox::Cancel})
        if (box.button(b) != nullptr)
            buttons << b;
    return buttons;
}

} // namespace

class TestMessageWindow : public QObject {
    Q_OBJECT

  private slots:
    void setUp_data() {
        using B = QMessageBox;
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<QMessageBox::StandardButton>>("buttons");
        QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("OK, information") << 64 << QList{B::Ok} << B::Ok << B::Information;
        QTest::newRow("OK, exclamation") << 48 << QList{B::Ok} << B::Ok << B::Warning;
        QTest::newRow("OK, no icon") << 0 << QList{B::Ok} << B::Ok << B::NoIcon;
        QTest::newRow("OK Cancel, critical")
            << 17 << QList{B::Ok, B::Cancel} << B::Ok << B::Critical;
        QTest::newRow("Yes No, question") << 36 << QList{B::Yes, B::No} << B::Yes << B::Question;
        QTest::newRow("Yes No Cancel")
            << 3 << QList{B::Yes, B::No, B::Cancel} << B::Yes << B::NoIcon;
        QTest::newRow("Yes No Cancel, second default")
            << 3 + 256 << QList{B::Yes, B::No, B::Cancel} << B::No << B::NoIcon;
        QTest::newRow("Yes No Cancel, third default")
            << 3 + 512 + 48 << QList{B::Yes, B::No, B::Cancel} << B::Cancel << B::Warning;
        QTest::newRow("Abort Retry Ignore")
            << 2 << QList{B::Abort, B::Retry, B::Ignore} << B::Abort << B::NoIcon;
        QTest::newRow("Retry Cancel") << 5 << QList{B::Retry, B::Cancel} << B::Retry << B::NoIcon;
    }
    void setUp() {
        QFETCH(int, style);
        QFETCH(QList<QMessageBox::StandardButton>, buttons);
        QFETCH(QMessageBox::StandardButton, defaultButton);
        QFETCH(QMessageBox::Icon, icon);
        QMessageBox box;
        SetUpMessageBox(box, {"One\r\n\r\nTwo", style, "Quillet - Title", "QIL.HLP", 12});
        QCOMPARE(Buttons(box), buttons);
        QCOMPARE(box.defaultButton(), box.button(defaultButton));
        QCOMPARE(box.icon(), icon);
        QCOMPARE(box.windowTitle(), QString("Quillet - Title"));
        QCOMPARE(box.text(), QString("One\n\nTwo"));
        QCOMPARE(box.textFormat(), Qt::PlainText);
        QCOMPARE(box.property("helpFile").toString(), QString("QIL.HLP"));
        QCOMPARE(box.property("helpContext").toInt(), 12);
    }

    void helpKey() {
        std::string file;
        int topic = 0;
        int requests = 0;
        SetHelpRequestHandler([&](const std::string& helpFile, int helpContext) {
            file = helpFile;
            topic = helpContext;
            ++requests;
        });
        QMessageBox box;
        SetUpMessageBox(box, {"text", 64, "title", "QIL.HLP", 28});
        box.show();
        QApplication::setActiveWindow(&box);
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QTest::keyClick(&box, Qt::Key_F1);
        SetHelpRequestHandler({});
        QCOMPARE(requests, 1);
        QCOMPARE(file, std::string("QIL.HLP"));
        QCOMPARE(topic, 28);
        QVERIFY(box.isVisible());
    }

    void answers_data() {
        using B = QMessageBox;
        QTest::addColumn<int>("style");
        QTest::addColumn<QMessageBox::StandardButton>("pressed");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << 64 << B::Ok << 1;
        QTest::newRow("Escape on OK only") << 64 << B::Escape << 1;
        QTest::newRow("Cancel") << 3 << B::Cancel << 2;
        QTest::newRow("Escape on Yes No Cancel") << 3 << B::Escape << 2;
        QTest::newRow("Abort") << 2 << B::Abort << 3;
        QTest::newRow("Retry") << 5 << B::Retry << 4;
        QTest::newRow("Ignore") << 2 << B::Ignore << 5;
        QTest::newRow("Yes") << 36 << B::Yes << 6;
        QTest::newRow("No") << 36 << B::No << 7;
    }
    void answers() {
        QFETCH(int, style);
        QFETCH(QMessageBox::StandardButton, pressed);
        QFETCH(int, answer);
        PressWhenShown(pressed);
        QCOMPARE(ShowMessageWindow({"text", style, "title", "", 0}), answer);
    }

    // Where nothing can show the window, the program ends at once with its own status, which is
    // no answer number, rather than aborting or waiting for ever.
    void programWithoutScreen_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("arguments");
        const QStringList message{"Quillet - Title", "text", "64", "QIL.HLP", "12"};
        QTest::newRow("display cannot be reached")
            << QStringList{"DISPLAY=:7077", "QT_QPA_PLATFORM=xcb"} << message;
        QTest::newRow("offscreen") << QStringList{"QT_QPA_PLATFORM=offscreen"} << message;
        QTest::newRow("minimal") << QStringList{"QT_QPA_PLATFORM=minimal"} << message;
        QTest::newRow("a command line without the help topic")
            << QStringList{"QT_QPA_PLATFORM=offscreen"} << message.mid(0, 4);
    }
    void programWithoutScreen() {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, arguments);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        for (const QString& setting : settings)
            environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QILMSGBOX_PATH), arguments);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), platform::kMsgBoxNotShown);
    }
};

QTEST_MAIN(TestMessageWindow)
#include "test_message_window.moc"

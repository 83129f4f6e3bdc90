/*
 * Shows a message as a modal Qt message box and gives back the answer number. The style is one
 * integer whose bit fields choose the button set, the icon and the default button.
 * ShowMessageWindow creates the box, has SetUpMessageBox fill it in, runs it and translates the
 * clicked button with AnswerFor. F1 goes to one process-wide handler, which is looked up at the
 * key press.
 */
#include "msgbox_window.h"
#include "ansi.h"
#include "bare_display.h"
#include "platform/pointer.h"

#include <QLabel>

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {

HelpRequestHandler& HelpHandler() {
    static HelpRequestHandler handler;
    return handler;
}

// The three fields do not overlap. Style 277 is 5 + 16 + 256: the first mask gives 5 (Retry,
// Cancel), the second 16 (Critical), and the third 256, which shifted right by 8 is button index
// 1, Cancel.
constexpr int kButtonSetMask = 7;
constexpr int kIconMask = 0x70;
constexpr int kDefaultButtonMask = 0x300;

// The buttons of each button set, in the order of the style's default-button numbers.
std::vector<QMessageBox::StandardButton> ButtonSetFor(int style) {
    using B = QMessageBox;
    switch (style & kButtonSetMask) {
    case 1:
        return {B::Ok, B::Cancel};
    case 2:
        return {B::Abort, B::Retry, B::Ignore};
    case vbYesNoCancel:
        return {B::Yes, B::No, B::Cancel};
    case vbYesNo:
        return {B::Yes, B::No};
    case 5:
        return {B::Retry, B::Cancel};
    // Style 0 and the set numbers without a case come here, so a box has at least one button to
    // close it.
    default:
        return {B::Ok};
    }
}

QMessageBox::Icon IconFor(int style) {
    switch (style & kIconMask) {
    case 16:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QString IconName(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Critical:
        return QStringLiteral("Critical");
    case QMessageBox::Question:
        return QStringLiteral("Question");
    case QMessageBox::Warning:
        return QStringLiteral("Warning");
    case QMessageBox::Information:
        return QStringLiteral("Information");
    default:
        return {};
    }
}

bool AWindowStaysAbove() {
    // Hidden top-level windows can keep the stay-on-top flag, so visibility is tested too.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
}

} // namespace

void SetHelpRequestHandler(HelpRequestHandler handler) {
    HelpHandler() = std::move(handler);
}

void SetUpMessageBox(QMessageBox& box, const Message& message) {
    box.setWindowTitle(gui::FromAnsi(message.title));
    // Set to plain text because Qt would otherwise guess the format and could render a message
    // that looks like HTML as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(gui::FromAnsi(message.text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box.setIcon(IconFor(message.style));
    // A screen reader reads the icon out by its kind.
    if (auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
        icon->setAccessibleName(IconName(box.icon()));

    const std::vector<QMessageBox::StandardButton> buttons = ButtonSetFor(message.style);
    for (QMessageBox::StandardButton button : buttons)
        box.addButton(button);
    // The default is the first, second or third button, as the style's 0, 256 or 512 say.
    const size_t index = static_cast<size_t>((message.style & kDefaultButtonMask) >> 8);
    // The field can name a button the set lacks: 512 gives index 2, past the end of a two-button
    // set. No default is set then, and Qt chooses one itself.
    if (index < buttons.size())
        box.setDefaultButton(buttons[index]);

    box.setProperty("helpFile", gui::FromAnsi(message.helpFile));
    box.setProperty("helpContext", message.helpContext);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &box);
    // The message is captured by value, since the caller's reference may not outlive the box.
    // Reading the handler inside the lambda lets one installed after this setup still take effect.
    QObject::connect(help, &QShortcut::activated, &box, [message] {
        if (HelpHandler())
            HelpHandler()(message.helpFile, message.helpContext);
    });
}

int AnswerFor(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Cancel:
        return vbCancel;
    case QMessageBox::Abort:
        return 3;
    case QMessageBox::Retry:
        return 4;
    case QMessageBox::Ignore:
        return 5;
    case QMessageBox::Yes:
        return vbYes;
    case QMessageBox::No:
        return vbNo;
    // Also takes NoButton, which standardButton gives when the box ended without a clicked button.
    default:
        return vbOK;
    }
}

int ShowMessageWindow(const Message& message) {
    // Over the window it was opened from, on that window's monitor.
    QMessageBox box(QApplication::activeWindow());
    // A window shown above all others (the splash at start-up) would hide the message, which
    // then waits unseen for its answer.
    if (AWindowStaysAbove())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    SetUpMessageBox(box, message);
    gui::FocusReturn focusReturn;
    focusReturn.Note();
    // Has to be a named object: a temporary would be destroyed at the end of this line, before
    // exec starts waiting.
    const DefaultPointerWhileWaiting answering;
    box.exec();
    focusReturn.GiveBack();
    return AnswerFor(box.standardButton(box.clickedButton()));
}

} // namespace platform

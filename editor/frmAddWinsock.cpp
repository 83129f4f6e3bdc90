#include "frmAddWinsock.h"

#include "core/winsock_store.h"
#include "field_box.h"
#include "frmAddLink.h"
#include "manager/config_table.h"
#include "manager/file_dialogs.h"
#include "manager/help_commands.h"
#include "manager/shell.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/gui/access_keys.h"
#include "platform/gui/ansi.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/fixed_window.h"
#include "platform/gui/loaded_windows.h"
#include "platform/gui/screen.h"
#include "platform/gui/tag.h"
#include "platform/gui/twips.h"
#include "platform/gui/windows_look.h"
#include "platform/msgbox.h"
#include "platform/pointer.h"
#include "platform/wine/windows_path.h"
#include "store_owners.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>

namespace editor {

using namespace platform;
using namespace platform::gui;
using manager::ConfigSlots;

namespace {

constexpr int kHelpTopic = 6;
constexpr const char* kNotSavedTitle = "Application Not Saved";

QLineEdit* AddBox(QWidget* page, const char* name, QRect twips, QLabel* label) {
    auto* box = PlaceNamed(new QLineEdit, page, name, twips);
    box->setValidator(new FieldValidator(box));
    HoldWholeFields(*box);
    label->setBuddy(box);
    box->setAccessibleName(label->text().remove('&').remove(':'));
    return box;
}

void TellNotSaved(const std::string& text) {
    MsgBox(text, vbExclamation, kNotSavedTitle);
}

} // namespace

QPoint PlaceAddWinsock(QSize screenTwips, QSize dialogTwips, int topBarTwips) {
    return QPoint((screenTwips.width() - dialogTwips.width()) / 2,
                  (screenTwips.height() - dialogTwips.height()) / 2 - 2 * topBarTwips);
}

frmAddWinsock* frmAddWinsock::Loaded() {
    for (QWidget* window : LoadedWindows())
        if (auto* dialog = qobject_cast<frmAddWinsock*>(window))
            return dialog;
    return new frmAddWinsock;
}

frmAddWinsock::frmAddWinsock() {
    setObjectName("frmAddWinsock");
    Load(this, "frmAddWinsock");
    setFont(DialogFont());
    // The design size is the area the controls stand in; the frame comes on top of it.
    setFixedSize(TwipsToPixels(kWidthTwips), TwipsToPixels(kHeightTwips));
    BuildControls();
    PreviewKeys(*this);
    // The close box closes the frame, which is deleted and takes the dialog with it; a close
    // question alone, as Exit and Close All ask it, unloads nothing.
    AddFixedChild(manager::BoundShell()->Area(), *this, true);
    Form_Load();
}

QWidget* frmAddWinsock::AddPage(int index, QRect twips) {
    auto* page = PlaceNamed(new QWidget, this, qPrintable(QString("picAdd(%1)").arg(index)), twips);
    page->hide();
    picAdd.Add(page);
    return page;
}

void frmAddWinsock::BuildControls() {
    tabAdd = PlaceNamed(new TabStrip, this, "tabAdd", QRect(120, 120, 4692, 2652));
    tabAdd->AddTab("A&pplication", "tab_App");
    tabAdd->AddTab("&Winsock", "tab_Winsock");
    connect(tabAdd, &TabStrip::clicked, this, &frmAddWinsock::tabAdd_Click);
    BuildApplicationPage();
    BuildWinsockPage();

    cmdSave = PlaceNamed(new QPushButton("&Save"), this, "cmdSave", QRect(720, 2880, 972, 372));
    cmdCancel =
        PlaceNamed(new QPushButton("C&ancel"), this, "cmdCancel", QRect(1920, 2880, 972, 372));
    cmdHelp = PlaceNamed(new QPushButton("&Help"), this, "cmdHelp", QRect(3120, 2880, 972, 372));
    connect(cmdSave, &QPushButton::clicked, this, &frmAddWinsock::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddWinsock::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmAddWinsock::cmdHelp_Click);

    static const char* const kBrowseNames[] = {"Browse for the command", "Browse for the winsock",
                                               "Browse for the wsock32"};
    for (int index = cmdBrowse.LBound(); index <= cmdBrowse.UBound(); ++index) {
        cmdBrowse(index)->setAccessibleName(kBrowseNames[index - 1]);
        connect(cmdBrowse(index), &QPushButton::clicked, this,
                [this, index] { cmdBrowse_Click(index); });
    }
}

void frmAddWinsock::BuildApplicationPage() {
    QWidget* page = AddPage(1, QRect(168, 444, 4596, 2292));
    lblName = PlaceNamed(new QLabel("&Name of application that uses winsock:"), page, "lblName",
                         QRect(120, 360, 4092, 252));
    txtName = AddBox(page, "txtName", QRect(120, 600, 4332, 288), lblName);
    lblCommand = PlaceNamed(new QLabel("&Command used to start the application above:"), page,
                            "lblCommand", QRect(120, 1200, 4092, 252));
    txtCommand = AddBox(page, "txtCommand", QRect(120, 1440, 4025, 288), lblCommand);
    cmdBrowse.Add(
        PlaceNamed(new QPushButton("..."), page, "cmdBrowse(1)", QRect(4152, 1440, 288, 288)));
}

void frmAddWinsock::BuildWinsockPage() {
    QWidget* page = AddPage(2, QRect(168, 432, 4596, 2292));
    lblWinsock = PlaceNamed(new QLabel("Name and &location of winsock:"), page, "lblWinsock",
                            QRect(120, 360, 3732, 252));
    txtWinsock = AddBox(page, "txtWinsock", QRect(120, 600, 4025, 288), lblWinsock);
    cmdBrowse.Add(
        PlaceNamed(new QPushButton("..."), page, "cmdBrowse(2)", QRect(4152, 600, 288, 288)));
    lblWsock32 = PlaceNamed(new QLabel("Name and location of wsock32 (&optional):"), page,
                            "lblWsock32", QRect(120, 1200, 3012, 252));
    txtWsock32 = AddBox(page, "txtWsock32", QRect(120, 1440, 4025, 288), lblWsock32);
    cmdBrowse.Add(
        PlaceNamed(new QPushButton("..."), page, "cmdBrowse(3)", QRect(4152, 1440, 288, 288)));
}

void frmAddWinsock::Form_Load() {
    QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    const QSize screen = ScreenGeometry(&manager::BoundShell()->Window()).size();
    const QPoint place =
        PlaceAddWinsock(QSize(PixelsToTwips(screen.width()), PixelsToTwips(screen.height())),
                        QSize(PixelsToTwips(frame->width()), PixelsToTwips(frame->height())),
                        PixelsToTwips(manager::BoundShell()->TopBarHeight()));
    // The place is the screen's, which a main window that is not maximised may not reach.
    const QRect window(TwipsToPixels(place.x()), TwipsToPixels(place.y()), frame->width(),
                       frame->height());
    frame->move(PlaceInside(manager::BoundShell()->Area().viewport()->size(), window));
    picAdd(1)->show();
}

void frmAddWinsock::Show(Opener opener) {
    opener_ = manager::LoadedConfigWindow(manager::CurrentSlot);
    openerSlot_ = manager::CurrentSlot;
    openerAsks_ = std::move(opener);
    QWidget* frame = parentWidget();
    const bool opening = frame->isHidden();
    // The area takes Ctrl+Tab from every window of the program, through a filter on the
    // program, to switch windows; the dialog's own, put on top of it, sees the key first.
    QCoreApplication::instance()->installEventFilter(this);
    frame->show();
    manager::BoundShell()->Area().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frame));
    // The person types into the first box of the page shown. Activation in an active main
    // window focuses the frame's first control, the tab strip, so an opening dialog moves the
    // focus on from there; one opened again keeps a box that has the focus.
    if (opening || !isAncestorOf(QApplication::focusWidget()))
        (picAdd(1)->isVisible() ? txtName : txtWinsock)->setFocus();
}

void frmAddWinsock::tabAdd_Click() {
    int selected = 1;
    while (selected < tabAdd->TabCount() && !tabAdd->Selected(selected))
        ++selected;
    QWidget* focusPage = nullptr;
    for (int page = picAdd.LBound(); page <= picAdd.UBound(); ++page)
        if (picAdd(page)->isAncestorOf(QApplication::focusWidget()))
            focusPage = picAdd(page);
    if (selected != 1 && picAdd(1)->isVisible())
        picAdd(1)->hide();
    if (selected != 2 && picAdd(2)->isVisible())
        picAdd(2)->hide();
    picAdd(selected)->show();
    // A box on the page just hidden hands the focus to the first box of the page shown, where
    // the person goes on typing, rather than to whichever button comes next.
    if (focusPage && focusPage->isHidden())
        (selected == 1 ? txtName : txtWinsock)->setFocus();
}

bool frmAddWinsock::Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift) {
    if ((shift & ~Qt::KeypadModifier) != Qt::AltModifier)
        return false;
    if (keyCode == Qt::Key_P)
        tabAdd->Select(1);
    else if (keyCode == Qt::Key_W)
        tabAdd->Select(2);
    else
        return false;
    return true;
}

// Ctrl+Tab and Ctrl+Shift+Tab turn to the next and the previous page, as in any tabbed dialog;
// the area's own switching between windows keeps Ctrl+F6. The page the key turns to, or 0.
int frmAddWinsock::TurnedPage(const QKeyEvent& key) const {
    const Qt::KeyboardModifiers shift = key.modifiers() & ~Qt::KeypadModifier;
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (!tab || !(shift & Qt::ControlModifier) ||
        (shift & ~(Qt::ControlModifier | Qt::ShiftModifier)))
        return 0;
    int selected = 1;
    while (selected < tabAdd->TabCount() && !tabAdd->Selected(selected))
        ++selected;
    const int step = shift & Qt::ShiftModifier ? tabAdd->TabCount() - 1 : 1;
    return (selected - 1 + step) % tabAdd->TabCount() + 1;
}

bool frmAddWinsock::eventFilter(QObject* watched, QEvent* event) {
    auto* receiver = qobject_cast<QWidget*>(watched);
    const bool mine = receiver == this || isAncestorOf(receiver);
    if (!mine || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers shift = key->modifiers() & ~Qt::KeypadModifier;
    const bool alone = shift == Qt::NoModifier;
    const bool enter = alone && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
    const bool escape = alone && key->key() == Qt::Key_Escape;
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys the dialog takes itself are not access keys of its controls.
        const bool tabKey = shift == Qt::AltModifier &&
                            (AccessLetter(*key) == Qt::Key_P || AccessLetter(*key) == Qt::Key_W);
        if (!tabKey && !enter && !escape && TurnedPage(*key) == 0)
            return false;
        event->accept();
        return true;
    }
    if (Form_KeyDown(AccessLetter(*key), key->modifiers()))
        return true;
    if (const int page = TurnedPage(*key)) {
        tabAdd->Select(page);
        return true;
    }
    // Enter presses Save, or the button that has the focus; Escape presses Cancel.
    if (enter) {
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        (focused && isAncestorOf(focused) ? focused : cmdSave)->click();
        return true;
    }
    if (escape) {
        cmdCancel->click();
        return true;
    }
    return false;
}

void frmAddWinsock::cmdBrowse_Click(int index) {
    const Hourglass busy;
    const std::string chosen = manager::OpenFile(index == 1 ? "EXE" : "DLL");
    QLineEdit* const boxes[] = {txtCommand, txtWinsock, txtWsock32};
    if (FromAnsi(chosen).toUpper() != "STOP") {
        if (core::IsWritableField(chosen))
            SetAnsiText(*boxes[index - 1], chosen);
        else
            MsgBox("The name of the file you chose holds a double quote or a line break, which a "
                   "configuration cannot keep. Please rename the file or choose another one.",
                   vbExclamation, "Invalid Filename");
    }
}

void frmAddWinsock::cmdCancel_Click() {
    Unload(this);
}

void frmAddWinsock::cmdHelp_Click() {
    manager::HelpRequest(HELP_CONTEXT, {}, kHelpTopic);
}

bool frmAddWinsock::IsAddMode() const {
    return Tag(*this).left(3).toUpper() == "ADD";
}

bool frmAddWinsock::WinsockFileExists() {
    if (FileExists(NativePath(AnsiText(*txtWinsock))))
        return true;
    MsgBox("The Winsock file you entered doesn't exist. Please check the filename and try again.",
           vbExclamation, "Invalid Filename");
    txtWinsock->clear();
    return false;
}

void frmAddWinsock::CheckWsock32File() {
    if (txtWsock32->text().isEmpty() || FileExists(NativePath(AnsiText(*txtWsock32))))
        return;
    MsgBox("The Wsock32 file you entered doesn't exist. Please check the filename and try again.",
           vbExclamation, "Invalid FileName");
    txtWsock32->clear();
}

// Asked before the shortcut is offered, so that an application that cannot be saved gets none.
bool frmAddWinsock::StoreTakesCopies() {
    const int error = core::EnsureStoreFolder();
    if (error == ErrNone)
        return true;
    TellNotSaved("The winsock files cannot be copied into the store, so the application was not "
                 "saved and no shortcut was made." +
                 std::string(vbCrLf) + vbCrLf + core::StoreUnavailableText(error));
    return false;
}

// The entry being edited: the row the opener gives for it, or -1 when it has gone. Two entries
// may share a StoreId, so the StoreId alone does not tell which one is edited.
int frmAddWinsock::EntryIndex() const {
    const int row = openerAsks_.editedRow();
    return row >= 0 && row < openerAsks_.entryCount() ? row : -1;
}

// Save writes into the configuration that opened the dialog and, when editing, into the entry
// that was opened, whatever has become current since; when either has gone, it says so.
bool frmAddWinsock::StillBound(int& index) {
    index = -1;
    const bool windowOpen = opener_ && manager::LoadedConfigWindow(openerSlot_) == opener_ &&
                            ConfigSlots[openerSlot_].Free != -1;
    if (IsAddMode()) {
        if (windowOpen)
            return true;
        TellNotSaved("The configuration this application was to be added to has been closed, so "
                     "it was not saved. Press Add Winsock... in an open configuration to add it "
                     "there.");
        return false;
    }
    if (windowOpen)
        index = EntryIndex();
    if (index >= 0)
        return true;
    TellNotSaved("The application you were editing is no longer in its configuration (its window "
                 "was closed or the application removed), so nothing was saved. Press Add "
                 "Winsock... in an open configuration to add it as a new application.");
    return false;
}

// Copies the files into the store, both or neither, under the number the store's rule gives: a
// new one for a new application, the edited entry's own unless another record names it too. A
// Windows path is copied from where Wine finds it; the entry keeps it as written.
bool frmAddWinsock::StoreFiles(int index, std::string& storeId) {
    const std::string winsock = NativePath(AnsiText(*txtWinsock));
    const std::string wsock32 = NativePath(AnsiText(*txtWsock32));
    const int error = IsAddMode() ? StoreNewEntry(winsock, wsock32, storeId)
                                  : StoreEditedEntry(openerSlot_, index, openerAsks_.entryCount(),
                                                     winsock, wsock32, storeId);
    if (error == ErrNone && storeId.empty()) {
        TellNotSaved("The winsock store is full: all 999 numbers are taken. Remove an "
                     "application you no longer use, then save this one again.");
        return false;
    }
    if (error == ErrNone)
        return true;
    TellNotSaved("The winsock files could not be copied into the store, so the application was "
                 "not saved." +
                 std::string(vbCrLf) + vbCrLf + ErrorDescription(error));
    return false;
}

core::ApplicationEntry frmAddWinsock::TypedEntry(const std::string& storeId) const {
    return {AnsiText(*txtName), AnsiText(*txtCommand), AnsiText(*txtWinsock), storeId,
            AnsiText(*txtWsock32)};
}

void frmAddWinsock::cmdSave_Click() {
    const Hourglass busy;
    // The store's changes of one Save wait for its lock one bound in all.
    const LockStep step;
    int index = -1;
    if (!StillBound(index) || !WinsockFileExists())
        return;
    CheckWsock32File();
    if (!StoreTakesCopies())
        return;
    if (IsAddMode()) {
        frmAddLink link(*txtCommand, &manager::BoundShell()->Window());
        const DefaultPointerWhileWaiting answering;
        link.exec();
    }
    std::string storeId;
    if (!StoreFiles(index, storeId))
        return;
    emit entrySaved(openerSlot_, index, TypedEntry(storeId));
    Unload(this);
}

} // namespace editor

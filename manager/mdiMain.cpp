/*
 * Runs the main window: a top bar with toolbar and title above an MDI area, and the menus over
 * them. Toolbar buttons and configuration menu entries become command words that leave through the
 * configCommand signal, while the window, recent-file and help entries call their own helpers. The
 * constructor builds the top bar and the menus before it loads the recent files and measures the
 * bar. The SAVE button follows the child windows through their activation and destruction. Closing
 * asks the children first, and a single refusal keeps the window open.
 */
#include "mdiMain.h"

#include "config_table.h"
#include "frmAbout.h"
#include "help_commands.h"
#include "platform/gui/access_keys.h"
#include "platform/gui/bare_display.h"
#include "platform/gui/loaded_windows.h"
#include "platform/gui/system_colors.h"
#include "platform/gui/twips.h"
#include "platform/pointer.h"
#include "recent_files.h"
#include "window_commands.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace manager {

using namespace platform::gui;

namespace {

// The restored window, in twips.
constexpr QRect kRestoredTwips(60, 516, 9132, 4332);
// In twips, between the toolbar's right edge and the title.
constexpr int kTitleGap = 100;
// Divides the height the title leaves free. A divisor of 2 would centre the title; 3.5 sets it
// higher, so 210 spare twips give 60 above and 150 below.
constexpr double kTitleTopDivisor = 3.5;

// The key is both what Buttons() searches for and the command word a click sends; the image is a
// key into imlToolBar.
struct ButtonDesign {
    const char* key;
    const char* toolTip;
    const char* image;
};
// These keys are also the first four of kConfigWords, so a button and its menu entry send the same
// word.
constexpr ButtonDesign kButtons[] = {
    {"NEW", "New Configuration", "i1"},
    {"OPEN", "Open Configuration", "i2"},
    {"DEFAULT", "Open Default Configuration", "i3"},
    {"SAVE", "Save Configuration", "i4"},
};

// Paired by position with kConfigWords, so both arrays need the same length and order: the fifth
// caption sends SAVEAS.
constexpr const char* kConfigCaptions[] = {"&New Configuration", "&Open Configuration",
                                           "Open &Default Configuration", "&Save Configuration",
                                           "Save Configuration &As"};
constexpr const char* kConfigWords[] = {"NEW", "OPEN", "DEFAULT", "SAVE", "SAVEAS"};
// The order is tied to the case numbers in mnu_Win_Click, which count from 1.
constexpr const char* kWinCaptions[] = {"&Cascade", "&Tile", "&Arrange Icons", "&Minimize All",
                                        "Close &All"};
constexpr int kRecentFiles = 4;

// Names an element of a control array: "mnu_Config" with 2 gives "mnu_Config(2)".
QString Indexed(const QString& name, int index) {
    return QString("%1(%2)").arg(name).arg(index);
}

} // namespace

// Works in twips throughout. Four buttons of 360 by 330 with the toolbar at left 60 and top 30
// give a toolbar 1440 wide and a bar 330 + 90 = 420 high, which leaves 30 above the buttons and 60
// below. A title 390 high then goes to top 30 / 3.5, rounded to 9, and left 60 + 1440 + 100 =
// 1600.
TopBarLayout ComputeTopBarLayout(const TopBarFigures& figures) {
    TopBarLayout layout;
    layout.toolbarWidth = figures.buttonWidth * figures.buttonCount;
    layout.toolbarHeight = figures.buttonHeight;
    layout.barHeight = layout.toolbarHeight + 3 * figures.toolbarTop;
    layout.titleTop =
        static_cast<int>(std::lround((layout.barHeight - figures.titleHeight) / kTitleTopDivisor));
    layout.titleLeft = figures.toolbarLeft + layout.toolbarWidth + kTitleGap;
    return layout;
}

// Counts from 1, like the menu entries: 5 gives SAVEAS, while 0 and 6 give an empty string, which
// mnu_Config_Click takes as nothing to send.
QString ConfigWord(int index) {
    if (index < 1 || index > static_cast<int>(std::size(kConfigWords)))
        return {};
    return kConfigWords[index - 1];
}

mdiMain::mdiMain()
    : mdiArea(new QMdiArea), Picture1(new QWidget), tbrMain(new QToolBar(Picture1)),
      Label1(new QLabel(Picture1)) {
    setObjectName("mdiMain");
    Load(this, "mdiMain");
    // Bound before the menus exist, so that HelpRequest finds this window's dialog through
    // BoundShell().
    BindShell(this);
    setWindowTitle("Quillet");
    // Set ahead of the maximised state, so that this is the size the window has to go back to when
    // it is restored.
    setGeometry(TwipsToPixels(kRestoredTwips));
    setWindowState(Qt::WindowMaximized);
    // With no window manager to maximise it, the window takes the screen's area itself.
    if (IsBareDisplay() && screen() != nullptr)
        setGeometry(screen()->availableGeometry());

    mdiArea->setObjectName("mdiArea");
    mdiArea->setBackground(SystemColor(vbApplicationWorkspace, palette()));
    // The window below the one that closes comes to the front with the keys: the one a dialog
    // or message was opened from, not the first window made.
    mdiArea->setActivationOrder(QMdiArea::StackingOrder);
    // A child window larger than the area can still be reached whole.
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Picture1);
    // The stretch of 1 gives the area all the height that the top bar, fixed by LayoutTopBar,
    // leaves over.
    layout->addWidget(mdiArea, 1);
    setCentralWidget(frame);

    BuildTopBar();
    BuildMenus();
    new FrontWindowAccessKeys(*menuBar(), *mdiArea);
    LoadRecentFiles();
    LayoutTopBar();
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &mdiMain::FollowActiveWindow);
}

mdiMain::~mdiMain() {
    // The children go after this body, when the main window is no longer one to tell.
    for (const QMetaObject::Connection& followed : followed_)
        disconnect(followed);
    // Another window bound since then keeps its place.
    if (BoundShell() == this)
        BindShell(nullptr);
}

platform::gui::CommonDialog& mdiMain::Dialog() {
    return cmnAll;
}

QMdiArea& mdiMain::Area() {
    return *mdiArea;
}

QWidget& mdiMain::Window() {
    return *this;
}

// In pixels, whereas PlaceAbout takes the bar's height in twips.
int mdiMain::TopBarHeight() const {
    return Picture1->height();
}

// Hides every entry first, so nothing of a longer earlier list stays visible. Entry n takes
// paths[n - 1], and paths beyond the last entry are left out.
void mdiMain::ShowRecentFiles(const std::vector<std::string>& paths) {
    for (int index = mnu_Recent.LBound(); index <= mnu_Recent.UBound(); ++index)
        mnu_Recent(index)->setVisible(false);
    // An empty first path counts as an empty list, and the separator stays hidden too.
    if (paths.empty() || paths.front().empty())
        return;
    mnu_Recent(0)->setVisible(true);
    for (int n = 1; n <= mnu_Recent.UBound() && n <= static_cast<int>(paths.size()); ++n) {
        const std::string& path = paths[static_cast<std::size_t>(n - 1)];
        // The entry stays hidden and its number is skipped: "a", "", "c" shows entries 1 and 3.
        if (path.empty())
            continue;
        mnu_Recent(n)->setText(RecentFileCaption(n, path));
        mnu_Recent(n)->setVisible(true);
    }
}

// The Save button follows the configurations: on when a configuration window becomes active, off
// once none is open any longer. A window that closes unchanged frees its slot only as it goes.
void mdiMain::FollowActiveWindow(QMdiSubWindow* active) {
    QWidget* window = active != nullptr ? active->widget() : nullptr;
    if (!IsConfigWindow(window)) {
        // Another kind of window in front, such as About, does not turn SAVE off while a
        // configuration is still in use.
        FollowConfigurations();
        return;
    }
    Buttons("SAVE")->setEnabled(true);
    // A window may be activated many times. From the second time on, the unique connection is
    // refused and tests false, so followed_ gets one handle per window, for the destructor to cut.
    const QMetaObject::Connection followed = connect(
        window, &QObject::destroyed, this, &mdiMain::FollowConfigurations, Qt::UniqueConnection);
    if (followed)
        followed_.push_back(followed);
}

// Turns the button off but not on; turning it on is left to FollowActiveWindow.
void mdiMain::FollowConfigurations() {
    if (!AnyConfigInUse())
        Buttons("SAVE")->setEnabled(false);
}

void mdiMain::BuildTopBar() {
    Picture1->setObjectName("Picture1");
    Picture1->setAutoFillBackground(true);
    Picture1->setBackgroundRole(SystemColourRole(vbButtonFace));
    BuildToolbar();

    Label1->setObjectName("Label1");
    Label1->setText("Quillet");
    QFont title("Times New Roman");
    title.setPointSizeF(16.2);
    title.setBold(true);
    Label1->setFont(title);
    // On the top bar a label would draw in the button-text colour.
    Label1->setForegroundRole(QPalette::WindowText);
    QPalette blue = Label1->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label1->setPalette(blue);
    // Comes after the text and font, since the label's size is worked out from both.
    Label1->adjustSize();
}

void mdiMain::BuildToolbar() {
    tbrMain->setObjectName("tbrMain");
    tbrMain->setMovable(false);
    tbrMain->setFloatable(false);
    tbrMain->setIconSize(QSize(20, 20));
    // The buttons stand edge to edge, so the bar is exactly as wide as its buttons.
    tbrMain->layout()->setContentsMargins(0, 0, 0, 0);
    tbrMain->layout()->setSpacing(0);
    // The images go into the list before the loop below looks them up by the same keys.
    for (const char* key : {"i1", "i2", "i3", "i4"})
        imlToolBar.Add(key, QPixmap(QString(":/assets/toolbar_%1.png").arg(key)));
    for (const ButtonDesign& design : kButtons) {
        QAction* button = tbrMain->addAction(QIcon(imlToolBar.ListImages(design.image)), {});
        // The action carries its key as data, where Buttons() and tbrMain_ButtonClick read it
        // back.
        button->setData(QString(design.key));
        button->setToolTip(design.toolTip);
        if (auto* tool = qobject_cast<QToolButton*>(tbrMain->widgetForAction(button))) {
            // Without auto-raise the button keeps its raised edge even when the mouse is
            // elsewhere.
            tool->setAutoRaise(false);
            // The button shows no caption; a screen reader reads its tool tip as its name.
            tool->setAccessibleName(design.toolTip);
        }
    }
    // Stays off until FollowActiveWindow sees a configuration window become active.
    Buttons("SAVE")->setEnabled(false);
    connect(tbrMain, &QToolBar::actionTriggered, this, &mdiMain::tbrMain_ButtonClick);
}

// Compares each action's stored key and gives null for an unknown one. Callers use the result for
// "SAVE" unchecked, so that key has to stay in kButtons.
QAction* mdiMain::Buttons(const QString& key) const {
    for (QAction* button : tbrMain->actions())
        if (button->data().toString() == key)
            return button;
    return nullptr;
}

QMenu* mdiMain::AddMenu(const QString& name, const QString& caption) {
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(name);
    // The menu and the action that stands for it in the menu bar share one name, so a lookup by
    // object name must also give the type.
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction* mdiMain::AddEntry(QMenu* menu, const QString& name, const QString& caption) {
    QAction* entry = menu->addAction(caption);
    entry->setObjectName(name);
    return entry;
}

QAction* mdiMain::AddSeparator(QMenu* menu, const QString& name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

void mdiMain::BuildMenus() {
    BuildFileMenu();
    BuildWindowMenu();
    BuildHelpMenu();
}

void mdiMain::BuildFileMenu() {
    mnu_File = AddMenu("mnu_File", "&File");
    for (int index = 1; index <= static_cast<int>(std::size(kConfigCaptions)); ++index) {
        QAction* entry =
            AddEntry(mnu_File, Indexed("mnu_Config", index), kConfigCaptions[index - 1]);
        // The index is captured by value, as the loop variable is gone by the time the entry is
        // chosen.
        connect(entry, &QAction::triggered, this, [this, index] { mnu_Config_Click(index); });
        mnu_Config.Add(entry);
    }
    mnu_seperator01 = AddSeparator(mnu_File, "mnu_seperator01");
    mnu_Exit = AddEntry(mnu_File, "mnu_Exit", "&Exit");
    // Exit goes through close(), so it meets the same questions in closeEvent as the window's
    // close box.
    connect(mnu_Exit, &QAction::triggered, this, &QWidget::close);
    // The separator takes index 0 of the array, which lets recent file n sit at index n and lets
    // ShowRecentFiles show or hide the line with its files.
    mnu_Recent.Add(AddSeparator(mnu_File, Indexed("mnu_Recent", 0)));
    for (int index = 1; index <= kRecentFiles; ++index) {
        // The bare number is a placeholder; ShowRecentFiles sets the real caption before it shows
        // the entry.
        QAction* entry =
            AddEntry(mnu_File, Indexed("mnu_Recent", index), QString("&%1").arg(index));
        connect(entry, &QAction::triggered, this, [index] { RecentFileClick(index); });
        mnu_Recent.Add(entry);
    }
    for (int index = mnu_Recent.LBound(); index <= mnu_Recent.UBound(); ++index)
        mnu_Recent(index)->setVisible(false);
}

void mdiMain::BuildWindowMenu() {
    mnu_Window = AddMenu("mnu_Window", "&Window");
    for (int index = 1; index <= static_cast<int>(std::size(kWinCaptions)); ++index) {
        QAction* entry = AddEntry(mnu_Window, Indexed("mnu_Win", index), kWinCaptions[index - 1]);
        connect(entry, &QAction::triggered, this, [this, index] { mnu_Win_Click(index); });
        mnu_Win.Add(entry);
    }
    // The list is made anew each time the menu opens, so it needs no upkeep when children open,
    // close or change their titles.
    connect(mnu_Window, &QMenu::aboutToShow, this, &mdiMain::ListChildWindows);
    // Ctrl+F6 and Ctrl+Tab go from child window to child window, as in the period's frames,
    // and Ctrl+F4 closes the one in front as its close box does; a tabbed dialog takes Ctrl+Tab
    // itself to turn its pages.
    for (const QKeySequence& next :
         {QKeySequence(Qt::CTRL | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_Tab)})
        connect(new QShortcut(next, this), &QShortcut::activated, this,
                [this] { ActivateNext(*mdiArea, 1); });
    // Qt's shortcuts take Shift+Tab as Tab with Shift.
    for (const QKeySequence& previous : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6),
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)})
        connect(new QShortcut(previous, this), &QShortcut::activated, this,
                [this] { ActivateNext(*mdiArea, -1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), this), &QShortcut::activated, this,
            [this] {
                // With no active child there is nothing to close and the key does nothing.
                if (QMdiSubWindow* front = mdiArea->activeSubWindow())
                    front->close();
            });
}

// The index is the entry's place in kWinCaptions, from 1; other values do nothing.
void mdiMain::mnu_Win_Click(int index) {
    switch (index) {
    case 1:
        Cascade(*mdiArea);
        break;
    case 2:
        Tile(*mdiArea);
        break;
    case 3:
        ArrangeIcons(*mdiArea);
        break;
    case 4:
        MinimizeAll();
        break;
    case 5:
        CloseAll();
        break;
    default:
        break;
    }
}

// The open child windows at the menu's end, numbered, with the active one checked.
void mdiMain::ListChildWindows() {
    // Deleting an action also takes it out of the menu. The separator is the list's first element,
    // so it goes with the entries and is not doubled at the next opening.
    for (QAction* entry : windowList_)
        delete entry;
    windowList_.clear();
    const QList<QMdiSubWindow*> children = mdiArea->subWindowList();
    if (children.isEmpty())
        return;
    windowList_.push_back(mnu_Window->addSeparator());
    for (qsizetype i = 0; i < children.size(); ++i) {
        QMdiSubWindow* child = children[i];
        // The number serves as the access key: a second child titled Setup is listed as "&2
        // Setup".
        QAction* entry = mnu_Window->addAction(
            QString("&%1 %2").arg(i + 1).arg(LiteralMenuText(child->windowTitle())));
        entry->setCheckable(true);
        entry->setChecked(child == mdiArea->activeSubWindow());
        connect(entry, &QAction::triggered, this, [this, child] {
            // Activating a minimised child would leave it an icon, so it is restored first.
            if (child->isMinimized())
                child->showNormal();
            mdiArea->setActiveSubWindow(child);
        });
        windowList_.push_back(entry);
    }
}

void mdiMain::BuildHelpMenu() {
    mnu_Help = AddMenu("mnu_Help", "&Help");
    mnu_Contents = AddEntry(mnu_Help, "mnu_Contents", "&Contents");
    mnu_Contents->setShortcut(QKeySequence(Qt::Key_F1));
    connect(mnu_Contents, &QAction::triggered, this, [] { HelpRequest(HELP_CONTENTS); });
    mnu_Search = AddEntry(mnu_Help, "mnu_Search", "&Search For Help On...");
    // The empty keyword sends HELP_KEY without a topic chosen beforehand.
    connect(mnu_Search, &QAction::triggered, this, [] { HelpRequest(HELP_KEY, {}); });
    mnu_seperator = AddSeparator(mnu_Help, "mnu_seperator");
    mnu_About = AddEntry(mnu_Help, "mnu_About", "&About Quillet");
    connect(mnu_About, &QAction::triggered, this, [this] { ShowAbout(*this); });
}

// Measures in pixels, computes in twips and converts back to place the widgets. It runs from the
// constructor and again at each resize, and needs at least one button on the toolbar, since the
// first one's size stands for all of them.
void mdiMain::LayoutTopBar() {
    const QSize button = tbrMain->widgetForAction(tbrMain->actions().first())->sizeHint();
    TopBarFigures figures;
    figures.buttonWidth = PixelsToTwips(button.width());
    figures.buttonHeight = PixelsToTwips(button.height());
    figures.buttonCount = static_cast<int>(tbrMain->actions().size());
    figures.toolbarLeft = kToolbarLeft;
    figures.toolbarTop = kToolbarTop;
    figures.titleHeight = PixelsToTwips(Label1->sizeHint().height());
    const TopBarLayout layout = ComputeTopBarLayout(figures);

    tbrMain->setGeometry(TwipsToPixels(kToolbarLeft), TwipsToPixels(kToolbarTop),
                         TwipsToPixels(layout.toolbarWidth), TwipsToPixels(layout.toolbarHeight));
    // A fixed height keeps the layout from stretching the bar; TopBarHeight() reports the result.
    Picture1->setFixedHeight(TwipsToPixels(layout.barHeight));
    Label1->move(TwipsToPixels(layout.titleLeft), TwipsToPixels(layout.titleTop));
}

// The hourglass lives until the function ends, so it covers the work of slots that are connected
// directly, which run inside the emit.
void mdiMain::RunCommand(const std::string& command) {
    const platform::Hourglass busy;
    emit configCommand(command);
}

void mdiMain::tbrMain_ButtonClick(QAction* button) {
    const QString key = button->data().toString();
    // Slot 0 means that no configuration is current. The button then turns itself off and sends no
    // command.
    if (key == "SAVE" && CurrentSlot == 0) {
        button->setEnabled(false);
        return;
    }
    RunCommand(key.toStdString());
}

void mdiMain::mnu_Config_Click(int index) {
    const QString word = ConfigWord(index);
    if (word.isEmpty())
        return;
    RunCommand(word.toStdString());
}

// The close question of each child runs without closing it, so one refusal keeps them all.
bool mdiMain::ChildrenMayClose() {
    // The question goes to the widget inside the frame, or to the frame itself when it holds none.
    for (QMdiSubWindow* child : mdiArea->subWindowList())
        if (!MayClose(child->widget() ? child->widget() : child))
            return false;
    return true;
}

void mdiMain::UnloadChildren() {
    // subWindowList() returns a list of its own, so children may leave the area while the loop
    // runs.
    for (QMdiSubWindow* child : mdiArea->subWindowList())
        Unload(child->widget() ? child->widget() : child);
}

// Walks the loaded windows from the back of the list and passes over this one by its loaded name,
// because closeEvent unloads it last.
void mdiMain::UnloadOtherWindows() {
    const std::vector<QWidget*> windows = LoadedWindows();
    const QString myName = LoadedName(this);
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        if (LoadedName(*window) != myName)
            Unload(*window);
}

// The order matters: all questions come before the first unload, so a refusal leaves every child
// in place. After that go the children, the other loaded windows and the help viewer, and this
// window comes last because the earlier steps still use its area and dialog.
void mdiMain::closeEvent(QCloseEvent* event) {
    if (!ChildrenMayClose()) {
        KeepOpenWindowsInUse();
        event->ignore();
        return;
    }
    UnloadChildren();
    UnloadOtherWindows();
    QuitHelp();
    event->accept();
    Unload(this);
}

// A program that never asked for help has set no help file, and has no viewer to close.
void mdiMain::QuitHelp() {
    if (cmnAll.HelpFile.empty())
        return;
    // Just the command changes; the file name is still the one HelpRequest set, and it tells the
    // viewer which help to quit.
    cmnAll.HelpCommand = HELP_QUIT;
    cmnAll.ShowHelp();
}

void mdiMain::resizeEvent(QResizeEvent* event) {
    // The base class handles the resize first, then the bar is measured and placed again.
    QMainWindow::resizeEvent(event);
    LayoutTopBar();
}

} // namespace manager

#pragma once

#include "platform/gui/common_dialog.h"
#include "platform/gui/control_array.h"
#include "platform/gui/image_list.h"
#include "shell.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>

#include <string>
#include <vector>

namespace manager {

// The figures the top bar is laid out from, and the places it gives, all in twips.
struct TopBarFigures {
    int buttonWidth = 0;
    int buttonHeight = 0;
    int buttonCount = 0;
    int toolbarLeft = 0;
    int toolbarTop = 0;
    int titleHeight = 0;
};
struct TopBarLayout {
    int toolbarWidth = 0;
    int toolbarHeight = 0;
    int barHeight = 0;
    int titleTop = 0;
    int titleLeft = 0;
};
TopBarLayout ComputeTopBarLayout(const TopBarFigures& figures);

// The word a File menu entry hands on; empty for an index that has none.
QString ConfigWord(int index);

// The main window: a multiple-document frame with the top bar, the toolbar and the menus.
// The shell: it binds itself as the windows' and modules' Shell while it is loaded.
class mdiMain : public QMainWindow, public Shell {
    Q_OBJECT

  public:
    // Loads the window hidden and lays out its top bar.
    mdiMain();
    ~mdiMain() override;

    static constexpr int kToolbarLeft = 120;
    static constexpr int kToolbarTop = 48;

    QMdiArea* mdiArea;
    QWidget* Picture1;
    QToolBar* tbrMain;
    QLabel* Label1;
    platform::gui::ImageList imlToolBar;
    // The one common dialog: the file dialogs and the help requests share it.
    platform::gui::CommonDialog cmnAll;

    QMenu* mnu_File;
    platform::gui::ControlArray<QAction> mnu_Config{1};
    QAction* mnu_seperator01;
    QAction* mnu_Exit;
    platform::gui::ControlArray<QAction> mnu_Recent{0};
    QMenu* mnu_Window;
    platform::gui::ControlArray<QAction> mnu_Win{1};
    QMenu* mnu_Help;
    QAction* mnu_Contents;
    QAction* mnu_Search;
    QAction* mnu_seperator;
    QAction* mnu_About;

    // The toolbar button with the key, or none.
    QAction* Buttons(const QString& key) const;

    void LayoutTopBar();
    void tbrMain_ButtonClick(QAction* button);
    void mnu_Config_Click(int index);
    void mnu_Win_Click(int index);
    // Sends a document command to ConfigCommand between the hourglass and the default pointer.
    void RunCommand(const std::string& command) override;

    platform::gui::CommonDialog& Dialog() override;
    QMdiArea& Area() override;
    QWidget& Window() override;
    int TopBarHeight() const override;
    void ShowRecentFiles(const std::vector<std::string>& paths) override;

  signals:
    // A document command for ConfigCommand, sent with the hourglass showing.
    void configCommand(const std::string& command);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildTopBar();
    void BuildToolbar();
    void BuildMenus();
    void BuildFileMenu();
    void BuildWindowMenu();
    void BuildHelpMenu();
    QAction* AddEntry(QMenu* menu, const QString& name, const QString& caption);
    QAction* AddSeparator(QMenu* menu, const QString& name);
    QMenu* AddMenu(const QString& name, const QString& caption);
    void ListChildWindows();
    void QuitHelp();
    bool ChildrenMayClose();
    void UnloadChildren();
    void UnloadOtherWindows();
    void FollowActiveWindow(QMdiSubWindow* active);
    void FollowConfigurations();

    std::vector<QAction*> windowList_;
    // The configuration windows whose going the Save button follows.
    std::vector<QMetaObject::Connection> followed_;
};

} // namespace manager

#pragma once

#include <QMdiArea>
#include <QMenuBar>
#include <QObject>

class QKeyEvent;

namespace platform::gui {

// In a multiple-document main window the menu bar and the active child window hold their access
// keys in one window, and Qt gives a letter that both carry to neither for certain: Alt+W moves
// the focus to the child's button, or opens the menu. The letter belongs to the window in front:
// a shown and enabled button of the active child window whose caption carries it, or a label
// whose buddy is such a control, takes it over the menu bar's title. Letters that the menu bar
// alone carries, and those a child's own key preview takes, stay as they were. The menus stay in
// reach from the keyboard: Alt alone, and F10, which opens the first menu.
class FrontWindowAccessKeys : public QObject {
  public:
    // Watches every key of the program, for the menu bar and the area of one main window.
    FrontWindowAccessKeys(QMenuBar& menuBar, QMdiArea& area);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The control of the window in front that the key is the access key of, when the menu bar
    // carries the same key; none otherwise.
    QWidget* Contested(const QKeyEvent& key) const;

    QMenuBar& menuBar_;
    QMdiArea& area_;
};

} // namespace platform::gui

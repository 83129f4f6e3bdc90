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
// alone carries, and those a child's own key preview takes, stay as they were; a letter that
// neither the window in front nor the menu bar carries does nothing, in any window of the
// program, rather than type itself or press a control of a window behind. While a menu or
// another popup is open, every key is its own, and a letter pressed with the Alt that closed a
// menu opens the menu it names, or does nothing. The menus stay in reach from the keyboard: Alt
// alone, and F10, which opens the first menu.
class FrontWindowAccessKeys : public QObject {
  public:
    // Watches every key of the program, for the menu bar and the area of one main window.
    FrontWindowAccessKeys(QMenuBar& menuBar, QMdiArea& area);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The menu bar's shown and enabled title whose access key is this letter, or none.
    QAction* MenuCarrying(const QKeySequence& pressed) const;
    // The control of the window in front that the letter is the access key of; none when the
    // focus is elsewhere.
    QWidget* FrontCarries(const QKeySequence& pressed) const;

    QMenuBar& menuBar_;
    QMdiArea& area_;
    // Alt went down while a menu was open, and is held still.
    bool altFromMenu_ = false;
};

// The letter or digit a key means with Alt, as an access key: its own where the layout gives
// one, else the one the same key gives on the us layout, as Qt's shortcut map falls back to a
// Latin key, so that Alt+W on a Russian layout is Alt+W; Qt::Key_unknown for any other key.
Qt::Key AccessLetter(const QKeyEvent& key);

// Whether the key is Alt with a letter or digit, as an access key is pressed.
bool IsAltLetter(const QKeyEvent& key);

} // namespace platform::gui

#pragma once

#include "core/config_file.h"
#include "platform/gui/control_array.h"
#include "platform/gui/tab_strip.h"

#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QSize>

#include <cstdint>
#include <functional>
#include <string>

class QKeyEvent;

namespace editor {

// Where the dialog opens inside the main window, in twips: centred across the screen, and
// lifted by twice the height of the main window's top bar.
QPoint PlaceAddWinsock(QSize screenTwips, QSize dialogTwips, int topBarTwips);

// The application dialog: registers a new application in a configuration (its Tag "ADD") or
// changes the one with the StoreId in its Tag. One dialog serves every configuration window.
class frmAddWinsock : public QWidget {
    Q_OBJECT

  public:
    // The loaded dialog, loaded afresh when there is none.
    static frmAddWinsock* Loaded();

    static constexpr int kWidthTwips = 4944;
    static constexpr int kHeightTwips = 3336;

    platform::gui::TabStrip* tabAdd;
    platform::gui::ControlArray<QWidget> picAdd{1};
    QLabel* lblName;
    QLineEdit* txtName;
    QLabel* lblCommand;
    QLineEdit* txtCommand;
    platform::gui::ControlArray<QPushButton> cmdBrowse{1};
    QLabel* lblWinsock;
    QLineEdit* txtWinsock;
    QLabel* lblWsock32;
    QLineEdit* txtWsock32;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

    // What the configuration window the dialog works for tells it: how many entries its list
    // holds, and the row of the entry being edited, which follows that entry through removals
    // of others, or -1 once it has gone.
    struct Opener {
        std::function<int()> entryCount;
        std::function<int()> editedRow;
    };
    // Shows the dialog, not modally, for the configuration window that is current: Save writes
    // into that window's configuration, and into the entry it edits, even when another one has
    // become current meanwhile.
    void Show(Opener opener);

    void tabAdd_Click();
    // Gives true when the key was taken and must not reach the control.
    bool Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void cmdBrowse_Click(int index);
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();

  signals:
    // Save has stored the files: the entry goes into the slot's window at the list index, or at
    // the list's end for -1.
    void entrySaved(std::int16_t slot, int index, const core::ApplicationEntry& entry);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int TurnedPage(const QKeyEvent& key) const;
    frmAddWinsock();
    void BuildControls();
    void BuildApplicationPage();
    void BuildWinsockPage();
    QWidget* AddPage(int index, QRect twips);
    void Form_Load();

    bool IsAddMode() const;
    bool WinsockFileExists();
    void CheckWsock32File();
    bool StoreTakesCopies();
    int EntryIndex() const;
    bool StillBound(int& index);
    bool StoreFiles(int index, std::string& storeId);
    // The application as its boxes give it, stored under the StoreId.
    core::ApplicationEntry TypedEntry(const std::string& storeId) const;

    // The configuration window that opened the dialog, and its slot.
    QPointer<QWidget> opener_;
    std::int16_t openerSlot_ = 0;
    Opener openerAsks_;
};

} // namespace editor

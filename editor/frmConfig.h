#pragma once

#include "core/config_file.h"
#include "manager/config_table.h"
#include "platform/gui/list_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace editor {

class frmAddWinsock;

// The places of the configuration window's controls, in twips.
struct ConfigLayout {
    QRect Label1;
    QRect txtName;
    QRect cmdDefault;
    QRect lblDefault;
    QRect Label2;
    QRect lstWinsocks;
    QRect cmdAdd;
    QRect cmdEdit;
    QRect cmdRemove;
    QRect cmdSwap;
    QRect cmdSave;
    QRect cmdHelp;

    bool operator==(const ConfigLayout&) const = default;
};

// The places at design.
ConfigLayout DesignLayout();

// The places after a resize to this outer width and height: the list grows with the window and
// the controls on the right follow its edge. A width or height that would come out negative is
// not assigned, and the steps after it still run.
ConfigLayout ComputeConfigLayout(ConfigLayout controls, int outerWidth, int outerHeight);

// One open configuration: its name, its registered applications and the commands on them.
class frmConfig : public QWidget {
    Q_OBJECT

  public:
    // Loads the window hidden, as a child of the area when there is one.
    explicit frmConfig(QMdiArea* area);
    // Unloading frees the window's slot.
    ~frmConfig() override;

    static constexpr int kDesignWidth = 5772;
    static constexpr int kDesignHeight = 4200;
    static constexpr int kLoadMinimumHeight = 4524;

    QLabel* Label1;
    QLineEdit* txtName;
    QPushButton* cmdDefault;
    QLabel* lblDefault;
    QLabel* Label2;
    platform::gui::ListBox* lstWinsocks;
    QPushButton* cmdAdd;
    QPushButton* cmdEdit;
    QPushButton* cmdRemove;
    QPushButton* cmdSwap;
    QPushButton* cmdSave;
    QPushButton* cmdHelp;

    // -1 while LayoutControls runs.
    std::int16_t InLayout = 0;
    // Where the controls stand, in twips.
    ConfigLayout Controls;

    // The window as the user sees it: its frame in the main window, or itself.
    QWidget* Outer() const;
    void ShowWindow();
    // The outer size in twips.
    void SetOuterSize(int width, int height);

    void LayoutControls();

    // The selected list index, or -1.
    int ListIndex() const;
    // Puts the application at the list index, or at the end for -1 (selecting it there), in the
    // list and in the slot, and marks the configuration changed.
    void RecordEntry(manager::ConfigSlot& slot, int index, const core::ApplicationEntry& entry);
    // The list's entries with their slot's data, in list order.
    std::vector<core::ApplicationEntry> Entries(const manager::ConfigSlot& slot) const;
    // Shows these entries' names in place of the list's; an entry being edited has gone.
    void ShowEntries(platform::gui::ListTexts names);
    // Shows the default label, or the Set Default button.
    void ShowDefaultMarker(bool isDefault);

    // Disables Edit, Remove and Swap Now and gives false when no entry is selected.
    bool SelectionTest();

    void Form_Activate();
    // The close question: true when the window may close.
    bool Form_QueryUnload();
    void Form_Unload();
    void txtName_Change();
    void lstWinsocks_Click();
    void lstWinsocks_DblClick();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdRemove_Click();
    void cmdSwap_Click();
    void cmdDefault_Click();
    void cmdSave_Click();
    void cmdHelp_Click();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildControls();
    void PlaceControls();
    void SetCommandsEnabled(bool enabled);
    std::int16_t TagSlot() const;
    void ShowApplicationDialog(frmAddWinsock& dialog);
    void TakeSavedEntry(std::int16_t slot, int index, const core::ApplicationEntry& entry);

    QMdiSubWindow* frame_ = nullptr;
    // The row of the entry the application dialog edits for this window, or -1.
    int editedRow_ = -1;
};

// The slot's window while it is loaded, or none.
frmConfig* ConfigWindow(int slot);

// A window's caption after an open or a save: the file's name behind its last separator.
QString ConfigCaption(const std::string& fileName);

// Saves the slot's configuration as its window shows it: to its file, or to one the person names
// when asked to or when it has none yet. ConfigCommand's "SAVE" and "SAVEAS" and the window's own
// close question, Save and Set Default buttons all save through it. A slot without a loaded
// window saves nothing.
void SaveConfig(std::int16_t slot, bool askForName);

} // namespace editor

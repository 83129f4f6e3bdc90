#include "frmConfig.h"

#include "core/default_config.h"
#include "core/winsock_store.h"
#include "field_box.h"
#include "frmAddWinsock.h"
#include "manager/file_dialogs.h"
#include "manager/help_commands.h"
#include "manager/window_commands.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/gui/ansi.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/loaded_windows.h"
#include "platform/gui/tag.h"
#include "platform/gui/twips.h"
#include "platform/gui/windows_look.h"
#include "platform/msgbox.h"
#include "platform/pointer.h"
#include "platform/settings.h"
#include "store_owners.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace editor {

using namespace manager;
using namespace platform;
using namespace platform::gui;

namespace {

// The gap between the list and the buttons to its right, and below the list.
constexpr int kListGap = 200;
constexpr int kListBottom = 270;
constexpr int kListTrim = 25;
constexpr int kMarkerGap = 80;
constexpr int kSaveIndent = 240;

// A size that would come out negative is refused, as the window layer refuses it.
void AssignWidth(QRect& place, int width) {
    if (width >= 0)
        place.setWidth(width);
}

void AssignHeight(QRect& place, int height) {
    if (height >= 0)
        place.setHeight(height);
}

QString WithoutAccessKey(QString text) {
    return text.remove('&').remove(':');
}

// Quillstart reads a record up to the bound: one past it would hide every later application.
std::string WhyNotWritten(int error, core::Unwritable fault) {
    if (error != ErrInvalidArgument)
        return ErrorDescription(error);
    if (fault == core::Unwritable::TooLong)
        return "The configuration's name, or an application's name, command and file names "
               "together, are longer than " +
               std::to_string(core::kLongestRecord) +
               " bytes, more than Quillstart reads of one application. Please shorten them.";
    return "A name, command or file name holds a double quote or a line break, which a "
           "configuration file cannot hold.";
}

void TellWriteFailed(const std::string& path, const std::string& why) {
    MsgBox("The configuration could not be saved as" + std::string(vbCrLf) + path + vbCrLf +
               vbCrLf + why + vbCrLf + vbCrLf +
               "Nothing was written, and the configuration keeps its changes.",
           vbOKOnly + vbExclamation, "Configuration Not Saved");
}

} // namespace

QString ConfigCaption(const std::string& fileName) {
    const auto last = fileName.find_last_of("\\/");
    return FromAnsi(last == std::string::npos ? fileName : fileName.substr(last + 1));
}

void SaveConfig(std::int16_t s, bool askForName) {
    frmConfig* window = ConfigWindow(s);
    if (window == nullptr)
        return;
    ConfigSlot& slot = ConfigSlots[s];
    std::string path = slot.FileName;
    if (askForName || path.empty()) {
        path = SaveFile("DAT");
        if (path == "STOP")
            return;
    }
    const std::string name = AnsiText(*window->txtName);
    const std::vector<core::ApplicationEntry> entries = window->Entries(slot);
    // Under another name, the file the configuration came from keeps its copies.
    const bool sameFile = slot.FileName.empty() || SameFile(slot.FileName, path);
    std::vector<core::ApplicationEntry> written = entries;
    if (!sameFile && !OwnCopiesForNewFile(s, written))
        return;
    if (const int error = core::WriteConfigFile(path, name, written); error != ErrNone) {
        DropCopiesForNewFile(entries, written);
        TellWriteFailed(path, WhyNotWritten(error, core::WhatCannotBeWritten(name, written)));
        return;
    }
    FileWritten(s, written, sameFile, path);
    slot.FileName = path;
    window->setWindowTitle(ConfigCaption(slot.FileName));
    slot.Changed = 0;
}

ConfigLayout DesignLayout() {
    ConfigLayout design;
    design.Label1 = QRect(120, 120, 1572, 252);
    design.txtName = QRect(120, 360, 3972, 288);
    design.cmdDefault = QRect(4275, 360, 1332, 288);
    design.lblDefault = QRect(4320, 360, 1332, 492);
    design.Label2 = QRect(120, 960, 3852, 252);
    design.lstWinsocks = QRect(120, 1200, 3852, 2928);
    design.cmdAdd = QRect(4200, 1200, 1452, 372);
    design.cmdEdit = QRect(4200, 1680, 1452, 372);
    design.cmdRemove = QRect(4200, 2160, 1452, 372);
    design.cmdSwap = QRect(4200, 2640, 1452, 372);
    design.cmdSave = QRect(4440, 3240, 852, 372);
    design.cmdHelp = QRect(4440, 3720, 852, 372);
    return design;
}

ConfigLayout ComputeConfigLayout(ConfigLayout c, int W, int H) {
    const int M = c.txtName.left();
    AssignWidth(c.lstWinsocks, W - (2 * M + c.cmdAdd.width() + kListGap));
    AssignHeight(c.lstWinsocks, H - (c.lstWinsocks.top() + kListBottom));
    AssignHeight(c.lstWinsocks, c.lstWinsocks.height() - kListTrim);
    c.lblDefault.moveLeft(W - (c.lblDefault.width() + kMarkerGap + M));
    c.cmdDefault.moveLeft(c.lblDefault.left());
    AssignWidth(c.txtName, W - (3 * M + kMarkerGap + c.lblDefault.width()));
    c.cmdAdd.moveLeft(2 * c.lstWinsocks.left() + c.lstWinsocks.width());
    c.cmdEdit.moveLeft(c.cmdAdd.left());
    c.cmdRemove.moveLeft(c.cmdAdd.left());
    c.cmdSwap.moveLeft(c.cmdAdd.left());
    c.cmdSave.moveLeft(c.cmdAdd.left() + kSaveIndent);
    c.cmdHelp.moveLeft(c.cmdSave.left());
    return c;
}

frmConfig* ConfigWindow(int slot) {
    return qobject_cast<frmConfig*>(LoadedConfigWindow(slot));
}

frmConfig::frmConfig(QMdiArea* area)
    : Label1(new QLabel(this)), txtName(new QLineEdit(this)), cmdDefault(new QPushButton(this)),
      lblDefault(new QLabel(this)), Label2(new QLabel(this)), lstWinsocks(new ListBox(this)),
      cmdAdd(new QPushButton(this)), cmdEdit(new QPushButton(this)),
      cmdRemove(new QPushButton(this)), cmdSwap(new QPushButton(this)),
      cmdSave(new QPushButton(this)), cmdHelp(new QPushButton(this)), Controls(DesignLayout()) {
    setObjectName("frmConfig");
    setFont(DialogFont());
    Load(this, "frmConfig");
    BuildControls();
    if (area != nullptr) {
        frame_ = new QMdiSubWindow;
        frame_->setAttribute(Qt::WA_DeleteOnClose);
        frame_->setWidget(this);
        connect(frame_, &QMdiSubWindow::aboutToActivate, this, &frmConfig::Form_Activate);
    }
    SetOuterSize(kDesignWidth, kDesignHeight);
    if (PixelsToTwips(Outer()->height()) < kLoadMinimumHeight)
        SetOuterSize(kDesignWidth, kLoadMinimumHeight);
    // The area finds the window a place by its size, so it is sized first.
    if (area != nullptr) {
        area->addSubWindow(frame_);
        frame_->hide();
    }
    LayoutControls();
}

frmConfig::~frmConfig() {
    Form_Unload();
}

void frmConfig::BuildControls() {
    const struct {
        QWidget* control;
        const char* name;
    } names[] = {{Label1, "Label1"},         {txtName, "txtName"}, {cmdDefault, "cmdDefault"},
                 {lblDefault, "lblDefault"}, {Label2, "Label2"},   {lstWinsocks, "lstWinsocks"},
                 {cmdAdd, "cmdAdd"},         {cmdEdit, "cmdEdit"}, {cmdRemove, "cmdRemove"},
                 {cmdSwap, "cmdSwap"},       {cmdSave, "cmdSave"}, {cmdHelp, "cmdHelp"}};
    for (const auto& [control, name] : names)
        control->setObjectName(name);

    Label1->setText("&Configuration Name:");
    Label1->setBuddy(txtName);
    HoldWholeFields(*txtName);
    txtName->setAccessibleName(WithoutAccessKey(Label1->text()));
    Label2->setText("Re&gistered Applications:");
    Label2->setBuddy(lstWinsocks);
    lstWinsocks->setAccessibleName(WithoutAccessKey(Label2->text()));

    lblDefault->setText("This is the default configuration.");
    lblDefault->setAlignment(Qt::AlignCenter);
    lblDefault->setWordWrap(true);
    lblDefault->hide();

    const struct {
        QPushButton* button;
        const char* text;
    } buttons[] = {{cmdDefault, "Set &Default"},
                   {cmdAdd, "&Add Winsock..."},
                   {cmdEdit, "&Edit Winsock..."},
                   {cmdRemove, "&Remove Winsock"},
                   {cmdSwap, "S&wap Now"},
                   {cmdSave, "&Save"},
                   {cmdHelp, "&Help"}};
    for (const auto& [button, text] : buttons) {
        button->setText(text);
        button->setAccessibleName(WithoutAccessKey(text));
    }
    cmdSave->setDefault(true);
    SetCommandsEnabled(false);

    connect(txtName, &QLineEdit::textChanged, this, &frmConfig::txtName_Change);
    connect(lstWinsocks, &ListBox::itemSelectionChanged, this, &frmConfig::lstWinsocks_Click);
    connect(lstWinsocks, &ListBox::itemDoubleClicked, this, &frmConfig::lstWinsocks_DblClick);
    connect(cmdAdd, &QPushButton::clicked, this, &frmConfig::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmConfig::cmdEdit_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmConfig::cmdRemove_Click);
    connect(cmdSwap, &QPushButton::clicked, this, &frmConfig::cmdSwap_Click);
    connect(cmdDefault, &QPushButton::clicked, this, &frmConfig::cmdDefault_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmConfig::cmdSave_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmConfig::cmdHelp_Click);
    PlaceControls();
}

QWidget* frmConfig::Outer() const {
    return frame_ != nullptr ? static_cast<QWidget*>(frame_) : const_cast<frmConfig*>(this);
}

void frmConfig::SetOuterSize(int width, int height) {
    Outer()->resize(TwipsToPixels(width), TwipsToPixels(height));
}

void frmConfig::ShowWindow() {
    const bool opening = Outer()->isHidden();
    show();
    Outer()->show();
    if (frame_ == nullptr || frame_->mdiArea() == nullptr)
        return;
    if (opening)
        manager::PlaceNewChild(*frame_->mdiArea(), *frame_);
    frame_->mdiArea()->setActiveSubWindow(frame_);
}

void frmConfig::PlaceControls() {
    const std::pair<QWidget*, const QRect*> places[] = {
        {Label1, &Controls.Label1},         {txtName, &Controls.txtName},
        {cmdDefault, &Controls.cmdDefault}, {lblDefault, &Controls.lblDefault},
        {Label2, &Controls.Label2},         {lstWinsocks, &Controls.lstWinsocks},
        {cmdAdd, &Controls.cmdAdd},         {cmdEdit, &Controls.cmdEdit},
        {cmdRemove, &Controls.cmdRemove},   {cmdSwap, &Controls.cmdSwap},
        {cmdSave, &Controls.cmdSave},       {cmdHelp, &Controls.cmdHelp}};
    for (const auto& [control, place] : places)
        PlaceAt(*control, *place);
}

void frmConfig::LayoutControls() {
    if (Outer()->isMinimized() || InLayout == -1)
        return;
    InLayout = -1;
    Controls = ComputeConfigLayout(Controls, PixelsToTwips(Outer()->width()),
                                   PixelsToTwips(Outer()->height()));
    PlaceControls();
    InLayout = 0;
}

void frmConfig::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutControls();
}

// Enter anywhere in the window presses Save, its default button.
void frmConfig::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdSave->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

int frmConfig::ListIndex() const {
    return lstWinsocks->selectedRow();
}

void frmConfig::RecordEntry(ConfigSlot& slot, int index, const core::ApplicationEntry& entry) {
    if (index < 0) {
        lstWinsocks->addItem({});
        index = lstWinsocks->count() - 1;
        lstWinsocks->setCurrentRow(index);
    }
    SetSlotEntry(slot, static_cast<std::size_t>(index), entry);
    slot.Changed = -1;
    lstWinsocks->setText(index, entry.name);
}

std::vector<core::ApplicationEntry> frmConfig::Entries(const ConfigSlot& slot) const {
    std::vector<core::ApplicationEntry> entries;
    for (int i = 0; i < lstWinsocks->count(); ++i) {
        core::ApplicationEntry entry = SlotEntry(slot, static_cast<std::size_t>(i));
        entry.name = lstWinsocks->ansiText(i);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void frmConfig::ShowEntries(ListTexts names) {
    editedRow_ = -1;
    lstWinsocks->setItems(std::move(names));
}

void frmConfig::ShowDefaultMarker(bool isDefault) {
    lblDefault->setVisible(isDefault);
    cmdDefault->setVisible(!isDefault);
}

void frmConfig::SetCommandsEnabled(bool enabled) {
    for (QPushButton* button : {cmdEdit, cmdRemove, cmdSwap})
        button->setEnabled(enabled);
}

bool frmConfig::SelectionTest() {
    if (lstWinsocks->count() == 0 || ListIndex() == -1) {
        SetCommandsEnabled(false);
        return false;
    }
    return true;
}

std::int16_t frmConfig::TagSlot() const {
    return static_cast<std::int16_t>(Tag(*this).toInt());
}

void frmConfig::Form_Activate() {
    if (!Tag(*this).isEmpty())
        CurrentSlot = TagSlot();
}

void frmConfig::closeEvent(QCloseEvent* event) {
    event->setAccepted(Form_QueryUnload());
}

bool frmConfig::Form_QueryUnload() {
    if (Tag(*this).trimmed().isEmpty())
        SetTag(*this, QString::number(CurrentSlot));
    const std::int16_t s = TagSlot();
    if (s < 1 || s >= static_cast<int>(ConfigSlots.size()))
        return true;
    if (ConfigSlots[s].Free == -1 || ConfigSlots[s].Changed != -1)
        return true;
    const std::string question = "Save changes to " + Ansi(windowTitle()) + "?";
    const int answer = MsgBox(question, vbYesNoCancel + vbQuestion, "Save Changes");
    if (answer == vbCancel)
        return false;
    if (answer == vbYes) {
        {
            const Hourglass busy;
            const LockStep step;
            SaveConfig(s, false);
        }
        // Not saved (the save dialog cancelled, or the write failed): the changes stay open.
        if (ConfigSlots[s].Changed == -1)
            return false;
    }
    ConfigSlots[s].Free = -1;
    return true;
}

void frmConfig::Form_Unload() {
    const std::int16_t s = TagSlot();
    if (s < 1 || s >= static_cast<int>(ConfigSlots.size()))
        return;
    // A slot already handed to a new window is that window's.
    if (ConfigWindows[s] == this) {
        const LockStep step;
        WindowClosed(s, lstWinsocks->count());
        ConfigSlots[s].Free = -1;
    }
    if (!AnyConfigInUse())
        CurrentSlot = 0;
}

void frmConfig::txtName_Change() {
    if (CurrentSlot > 0 && CurrentSlot < static_cast<int>(ConfigSlots.size()))
        ConfigSlots[CurrentSlot].Changed = -1;
}

void frmConfig::lstWinsocks_Click() {
    SetCommandsEnabled(ListIndex() != -1);
}

void frmConfig::cmdAdd_Click() {
    const Hourglass busy;
    frmAddWinsock* dialog = frmAddWinsock::Loaded();
    SetTag(*dialog, "ADD");
    dialog->setWindowTitle("Add Winsock");
    ShowApplicationDialog(*dialog);
}

void frmConfig::cmdEdit_Click() {
    if (!SelectionTest())
        return;
    const Hourglass busy;
    frmAddWinsock* dialog = frmAddWinsock::Loaded();
    const int i = ListIndex();
    const core::ApplicationEntry entry =
        SlotEntry(ConfigSlots[CurrentSlot], static_cast<std::size_t>(i));
    editedRow_ = i;
    SetTag(*dialog, FromAnsi(entry.storeId));
    dialog->setWindowTitle("Edit Winsock");
    SetAnsiText(*dialog->txtName, lstWinsocks->ansiText(i));
    SetAnsiText(*dialog->txtCommand, entry.command);
    SetAnsiText(*dialog->txtWinsock, entry.winsockSource);
    SetAnsiText(*dialog->txtWsock32, entry.wsock32Source);
    ShowApplicationDialog(*dialog);
}

// The dialog works for the current configuration's window, which takes the entry it saves.
void frmConfig::ShowApplicationDialog(frmAddWinsock& dialog) {
    const QPointer<frmConfig> opener = ConfigWindow(CurrentSlot);
    if (opener != nullptr)
        connect(&dialog, &frmAddWinsock::entrySaved, opener, &frmConfig::TakeSavedEntry,
                Qt::UniqueConnection);
    dialog.Show({[opener] { return opener != nullptr ? opener->lstWinsocks->count() : 0; },
                 [opener] { return opener != nullptr ? opener->editedRow_ : -1; }});
}

void frmConfig::TakeSavedEntry(std::int16_t slot, int index, const core::ApplicationEntry& entry) {
    if (ConfigWindow(slot) == this)
        RecordEntry(ConfigSlots[slot], index, entry);
}

void frmConfig::lstWinsocks_DblClick() {
    cmdEdit_Click();
}

void frmConfig::cmdRemove_Click() {
    if (!SelectionTest())
        return;
    const Hourglass busy;
    const LockStep step;
    ConfigSlot& slot = ConfigSlots[CurrentSlot];
    const int i = ListIndex();
    const std::string removed = slot.StoreIds[static_cast<std::size_t>(i)];
    RemoveSlotEntry(slot, static_cast<std::size_t>(i),
                    static_cast<std::size_t>(lstWinsocks->count()));
    {
        const QSignalBlocker quiet(lstWinsocks);
        lstWinsocks->removeItem(i);
        lstWinsocks->clearSelection();
        lstWinsocks->setCurrentRow(-1);
    }
    editedRow_ = editedRow_ == i ? -1 : editedRow_ > i ? editedRow_ - 1 : editedRow_;
    slot.Changed = -1;
    EntryRemoved(CurrentSlot, removed, lstWinsocks->count());
}

void frmConfig::cmdSwap_Click() {
    if (!SelectionTest())
        return;
    const Hourglass busy;
    // The entry's command chooses the System folder, as it does in Quillstart.
    const core::ApplicationEntry entry =
        SlotEntry(ConfigSlots[CurrentSlot], static_cast<std::size_t>(ListIndex()));
    // A swap that fails is not told here; Quillstart swaps again at the application's start.
    static_cast<void>(core::SwapWinsock(entry.storeId, platform::PlaceOf(entry.command)));
}

void frmConfig::cmdDefault_Click() {
    const Hourglass busy;
    // Saving first and recording the default wait for their locks one bound in all.
    const LockStep step;
    if (ConfigSlots[CurrentSlot].FileName.empty()) {
        const std::string question =
            std::string("You must save this comfiguration before you set it as default.") + vbCrLf +
            vbCrLf + "Would you like to save it now?";
        if (MsgBox(question, vbYesNoCancel + vbQuestion, "Save Configuration") != vbYes)
            return;
        SaveConfig(CurrentSlot, false);
        if (ConfigSlots[CurrentSlot].FileName.empty())
            return;
    }
    const std::string path = ConfigSlots[CurrentSlot].FileName;
    if (const int error = core::SaveDefaultConfig(path); error != ErrNone) {
        MsgBox("The default configuration could not be recorded in" + std::string(vbCrLf) +
                   SettingsFilePath(kAppKey) + vbCrLf + vbCrLf + ErrorDescription(error),
               vbOKOnly + vbExclamation, "Set Default");
        return;
    }
    for (int slot = 1; slot < static_cast<int>(ConfigWindows.size()); ++slot)
        if (frmConfig* window = ConfigWindow(slot))
            window->ShowDefaultMarker(ConfigSlots[slot].FileName == path);
    ShowDefaultMarker(true);
}

void frmConfig::cmdSave_Click() {
    const Hourglass busy;
    SaveConfig(CurrentSlot, false);
}

void frmConfig::cmdHelp_Click() {
    HelpRequest(HELP_CONTEXT, {}, 5);
}

} // namespace editor

#include "frmAddLink.h"

#include "manager/file_dialogs.h"
#include "manager/help_commands.h"
#include "platform/files.h"
#include "platform/gui/ansi.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/fixed_window.h"
#include "platform/gui/loaded_windows.h"
#include "platform/gui/screen.h"
#include "platform/gui/twips.h"
#include "platform/gui/windows_look.h"
#include "platform/msgbox.h"
#include "platform/pointer.h"
#include "platform/shell_link.h"
#include "platform/upper_case.h"
#include "platform/wine/system_folder.h"

namespace editor {

using namespace platform;
using namespace platform::gui;

namespace {

constexpr int kHelpTopic = 7;

} // namespace

std::string LinkFolder(int where, const std::string& groups) {
    std::string folder;
    if (where == kDesktop) {
        folder = "..\\..\\Desktop";
        if (!groups.empty())
            folder += "\\";
    }
    return folder + groups;
}

void ReplaceQuotes(std::string& text) {
    const std::string::size_type length = text.size();
    for (std::string::size_type position = 0; position < length; ++position)
        if (text[position] == '"')
            text[position] = '\'';
}

std::string CreateLink(std::string target, std::string arguments, std::string name,
                       std::string folder, const std::vector<std::string>& environment) {
    ReplaceQuotes(name);
    if (fCreateShellLink(folder, name, target, arguments, environment) != 0)
        return "Yes";
    MsgBox(std::string("The link was not created successfully. Please try again. If you are "
                       "unable to create the link, please report the error, along with what you "
                       "typed in each of the fields, to ") +
               manager::kSupportAddress + ". Thank you.",
           vbOKOnly, "The Link Wasn't Created.");
    return "No";
}

std::string LinkQuillstart(const std::string& command, const std::string& name,
                           const std::string& folder) {
    // A desktop entry holds UTF-8 alone: a command kept in Windows-1252 is given in its UTF-8
    // spelling, which Quillstart takes for the same command.
    const std::string arguments = IsUtf8(command) ? command : Utf8OfWindows1252(command);
    // The program starts in the prefix its command was resolved in here, whatever WINEPREFIX
    // the desktop later starts the entry with.
    std::vector<std::string> environment;
    if (const std::string prefix = PlaceOf(command).Prefix(); !prefix.empty())
        environment.push_back("WINEPREFIX=" + prefix);
    return CreateLink(ProgramFile("Quillstart"), arguments, name, folder, environment);
}

frmAddLink::frmAddLink(const QLineEdit& txtCommand, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      command_(txtCommand) {
    setObjectName("frmAddLink");
    Load(this, "frmAddLink");
    setWindowTitle("Add Link?");
    setFont(DialogFont());
    // The design size is the area the controls stand in; the frame comes on top of it.
    setFixedSize(TwipsToPixels(kWidthTwips), TwipsToPixels(kHeightTwips));
    const QRect screen = ScreenGeometry(parent);
    move(screen.topLeft() +
         PlaceInside(screen.size(),
                     QRect(QPoint(TwipsToPixels(kLeftTwips), TwipsToPixels(kTopTwips)), size())));
    BuildControls();
}

QLabel* frmAddLink::AddLabel(const char* name, const char* text, QRect twips) {
    QLabel* label = PlaceNamed(new QLabel(text), this, name, twips);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void frmAddLink::BuildControls() {
    Label1 = AddLabel("Label1",
                      "You can add a link to the Start Menu or Desktop that will run the program "
                      "that requires winsock. Adding this link is requiered in order for Quillet "
                      "to work correctly.",
                      QRect(0, 120, 4932, 612));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2 =
        AddLabel("Label2", "Name of group to add link to. (Seperate multiple groups with \"\\\".)",
                 QRect(120, 840, 4572, 252));
    Label3 = AddLabel("Label3", "(NOTE: This group must exsist.)", QRect(120, 1080, 4692, 252));
    txtGroups = PlaceNamed(new QLineEdit, this, "txtGroups", QRect(120, 1320, 4692, 288));
    Label4 = AddLabel("Label4", "Add link to:", QRect(120, 1800, 4572, 252));
    cmbWhere = PlaceNamed(new QComboBox, this, "cmbWhere", QRect(120, 2040, 4692, 288));
    cmbWhere->addItems({"Start Menu", "Desktop"});
    cmbWhere->setCurrentIndex(-1);
    Label5 = AddLabel("Label5",
                      "Name of link. (If link already exsits, it will be replaced with this link.)",
                      QRect(120, 2520, 4692, 252));
    Label6 = AddLabel("Label6",
                      "NOTE: Do not replace a link unless you are sure you're going to keep "
                      "Quillet. See Help for more.",
                      QRect(120, 2695, 4572, 380));
    txtName = PlaceNamed(new QLineEdit, this, "txtName", QRect(120, 3120, 4692, 288));
    cmdAdd = PlaceNamed(new QPushButton("&Add"), this, "cmdAdd", QRect(720, 3600, 972, 372));
    cmdDontAdd =
        PlaceNamed(new QPushButton("&Don't Add"), this, "cmdDontAdd", QRect(1920, 3600, 972, 372));
    cmdHelp = PlaceNamed(new QPushButton("&Help"), this, "cmdHelp", QRect(3120, 3600, 972, 372));

    // Each box is named by the label above it, for the focus and for a screen reader.
    Label2->setBuddy(txtGroups);
    txtGroups->setAccessibleName("Name of group to add link to");
    Label4->setBuddy(cmbWhere);
    cmbWhere->setAccessibleName("Add link to");
    Label5->setBuddy(txtName);
    txtName->setAccessibleName("Name of link");
    // No button answers Enter or Escape.
    for (QPushButton* button : {cmdAdd, cmdDontAdd, cmdHelp})
        button->setAutoDefault(false);

    connect(cmdAdd, &QPushButton::clicked, this, &frmAddLink::cmdAdd_Click);
    connect(cmdDontAdd, &QPushButton::clicked, this, &frmAddLink::cmdDontAdd_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmAddLink::cmdHelp_Click);
}

void frmAddLink::cmdAdd_Click() {
    const std::string name = Ansi(txtName->text());
    const std::string folder = LinkFolder(cmbWhere->currentIndex(), Ansi(txtGroups->text()));
    if (LinkQuillstart(AnsiText(command_), name, folder) == "No") {
        SetMousePointer(vbDefault);
        return;
    }
    accept();
}

void frmAddLink::cmdDontAdd_Click() {
    reject();
}

void frmAddLink::cmdHelp_Click() {
    manager::HelpRequest(HELP_CONTEXT, {}, kHelpTopic);
}

} // namespace editor

#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace editor {

// The choices of cmbWhere.
enum LinkPlace : int { kStartMenu = 0, kDesktop = 1 };

// The folder a shortcut goes to, relative to the Start menu's Programs folder: the groups as
// typed, under "..\..\Desktop" for the desktop. No choice at all means the Start menu.
std::string LinkFolder(int where, const std::string& groups);

// Every double quote of the text becomes an apostrophe.
void ReplaceQuotes(std::string& text);

// Creates the shortcut, which starts the target with the environment's settings added, or tells
// the person it was not created: "Yes" or "No".
std::string CreateLink(std::string target, std::string arguments, std::string name,
                       std::string folder, const std::vector<std::string>& environment = {});

// The shortcut to an application's command through Quillstart beside Quilldesk, which starts
// the command in the Wine prefix it is resolved in now (CreateLink): "Yes" or "No".
std::string LinkQuillstart(const std::string& command, const std::string& name,
                           const std::string& folder);

// The shortcut dialog: where a shortcut that starts the application through Quillstart goes and
// what it is called. It reads the application dialog's command box when Add is pressed.
class frmAddLink : public QDialog {
    Q_OBJECT

  public:
    explicit frmAddLink(const QLineEdit& txtCommand, QWidget* parent = nullptr);

    static constexpr int kWidthTwips = 4932;
    static constexpr int kHeightTwips = 4056;
    static constexpr int kLeftTwips = 1824;
    static constexpr int kTopTwips = 2172;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* txtGroups;
    QLabel* Label4;
    QComboBox* cmbWhere;
    QLabel* Label5;
    QLabel* Label6;
    QLineEdit* txtName;
    QPushButton* cmdAdd;
    QPushButton* cmdDontAdd;
    QPushButton* cmdHelp;

    void cmdAdd_Click();
    void cmdDontAdd_Click();
    void cmdHelp_Click();

  private:
    QLabel* AddLabel(const char* name, const char* text, QRect twips);
    void BuildControls();

    const QLineEdit& command_;
};

} // namespace editor

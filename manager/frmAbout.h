#pragma once

#include "platform/gui/click_label.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointF>
#include <QPushButton>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <vector>

namespace manager {

class Shell;

// The shift state of a key press: 1 Shift, 2 Ctrl, 4 Alt.
enum ShiftMask : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
int ShiftState(Qt::KeyboardModifiers modifiers);

QString VersionText(int major, int minor);
QString RevisionText(int revision);
// The longer text about the maker that a logo click shows in place of the contact lines.
QString MakerText();

// Where the About window goes inside the main window, in twips: centred on the screen, then
// raised by one and a half times the top bar's height.
QPointF PlaceAbout(QSizeF screenTwips, QSizeF windowTwips, double topBarTwips);

// The About window: the product, its version and the maker's contact lines. The version line
// switches to a revision line, and the maker's logo swaps the contact lines for the maker's text.
class frmAbout : public QWidget {
    Q_OBJECT

  public:
    // Loads the window hidden, as a child of the main window, and runs its start-up.
    explicit frmAbout(Shell& main);

    // The client area; the frame with its caption comes around it.
    static constexpr int kWidthTwips = 4212;
    static constexpr int kHeightTwips = 5124;

    QMdiSubWindow* Frame() const;
    // Shows the window without blocking and makes it the active child.
    void Show();

    QGroupBox* frmFennick;
    platform::gui::ClickLabel* picFennick;
    platform::gui::ClickLabel* lblLogo;
    QLabel* lblPresents;
    QLabel* lblProduct;
    QFrame* Picture3;
    platform::gui::ClickLabel* lblVersion;
    platform::gui::ClickLabel* lblRevision;
    QLabel* lblCopyRight;
    QWidget* linRule1;
    QLabel* lblSupport;
    QLabel* lblHomePage;
    QLabel* lblWebAddress;
    QWidget* linRule2;
    QLabel* lblReport;
    QLabel* lblEMail;
    QLabel* lblFennick;
    QPushButton* cmdOK;

    void Form_KeyDown(int keyCode, int shift);
    void lblVersion_Click();
    void lblRevision_Click();
    void picFennick_Click();
    void lblLogo_Click();
    void cmdOK_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildFrame();
    void BuildBox();
    void Form_Load(Shell& main);
    void Place(Shell& main);
    std::vector<QWidget*> NormalView() const;
    void ShowNormalView();
    void ShowMakerView();
    void LogoClick();
    void SwitchVersion(bool showRevision);
};

// Loads the About window unless it is open, then shows it.
void ShowAbout(Shell& main);

} // namespace manager

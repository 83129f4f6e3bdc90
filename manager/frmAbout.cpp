#include "frmAbout.h"

#include "file_dialogs.h"
#include "platform/gui/fixed_window.h"
#include "platform/gui/loaded_windows.h"
#include "platform/gui/twips.h"
#include "platform/gui/windows_look.h"
#include "platform/pointer.h"
#include "shell.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QPixmap>
#include <QScreen>

namespace manager {

using namespace platform::gui;

namespace {

constexpr const char* kWebAddress = "http://www.fennick.example/";
constexpr const char* kCopyRight = "Copyright \u00a9 1998 Fennick";
constexpr const char* kLineBreak = "\r\n";
constexpr int kKeyR = 82;
constexpr int kRuleWidthPixels = 2;

// The window's design, in twips; nested controls are placed in their container's client area.
constexpr QRect kFrameFennick(480, 0, 3252, 1572);
constexpr QRect kPictureFennick(360, 240, 1092, 492);
constexpr QRect kLogo(1560, 120, 1332, 612);
constexpr QRect kPresents(1080, 720, 972, 252);
constexpr QRect kProduct(120, 1008, 3012, 432);
constexpr QRect kPicture3(120, 1680, 3972, 2892);
constexpr QRect kMakerText(120, 120, 3732, 2652);
constexpr QRect kOK(1440, 4680, 1332, 372);
constexpr int kLineLeft = 120;
constexpr int kLineWidth = 3732;
constexpr int kLineHeight = 252;
constexpr int kRuleLeft = 120;
constexpr int kRuleRight = 3840;

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kDarkBlue(0, 0, 128);
const QColor kWhite(255, 255, 255);

void SetColour(QWidget* control, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(role, colour);
    control->setPalette(palette);
}

QFont TimesNewRoman(double points) {
    QFont font("Times New Roman");
    font.setPointSizeF(points);
    return font;
}

template <class Label>
Label* AddLabel(QWidget* container, const QString& name, const QString& text, const QRect& twips,
                Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignTop) {
    auto* label = new Label(text, container);
    label->setObjectName(name);
    label->setAlignment(alignment);
    PlaceAt(*label, twips);
    return label;
}

QRect Line(int top) {
    return QRect(kLineLeft, top, kLineWidth, kLineHeight);
}

// A line two pixels wide across the box, centred on `top` twips.
QWidget* AddRule(QWidget* container, const QString& name, int top) {
    auto* rule = new QWidget(container);
    rule->setObjectName(name);
    rule->setAutoFillBackground(true);
    SetColour(rule, QPalette::Window, kDarkBlue);
    const QRect pixels = TwipsToPixels(QRect(kRuleLeft, top, kRuleRight - kRuleLeft, 0));
    rule->setGeometry(pixels.x() + container->contentsRect().left(),
                      pixels.y() + container->contentsRect().top() - kRuleWidthPixels / 2,
                      pixels.width(), kRuleWidthPixels);
    return rule;
}

bool Showing(const QWidget* control) {
    return !control->isHidden();
}

} // namespace

int ShiftState(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        shift |= vbShiftMask;
    if (modifiers.testFlag(Qt::ControlModifier))
        shift |= vbCtrlMask;
    if (modifiers.testFlag(Qt::AltModifier))
        shift |= vbAltMask;
    return shift;
}

QString VersionText(int major, int minor) {
    return QString("Version %1.%2").arg(major).arg(minor);
}

QString RevisionText(int revision) {
    return QString("Revision %1").arg(revision, 3, 10, QChar('0'));
}

QString MakerText() {
    const QString first =
        QString("Fennick writes programs for MS-DOS or Windows 95 on request. If you need a "
                "program written, e-mail us at %1 or visit our web page at:")
            .arg(kSupportAddress);
    const QString second = QString("We would like to hear your suggestions and comments on our "
                                   "programs. Please send them by e-mail to %1.")
                               .arg(kSupportAddress);
    return kLineBreak + first + kLineBreak + kWebAddress + kLineBreak + second + kLineBreak +
           "Thank You.";
}

QPointF PlaceAbout(QSizeF screenTwips, QSizeF windowTwips, double topBarTwips) {
    return QPointF((screenTwips.width() - windowTwips.width()) / 2,
                   (screenTwips.height() - windowTwips.height()) / 2 - 1.5 * topBarTwips);
}

frmAbout::frmAbout(Shell& main) {
    setObjectName("frmAbout");
    Load(this, "frmAbout");
    setWindowTitle("About Quillet");
    setFont(DialogFont());
    setFixedSize(TwipsToPixels(kWidthTwips), TwipsToPixels(kHeightTwips));
    BuildFrame();
    BuildBox();
    cmdOK = new QPushButton("&OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    PlaceAt(*cmdOK, kOK);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    // The key-down handler gets each press where it arrives first: at the control with the focus,
    // or the window itself when none has it.
    PreviewKeys(*this);
    AddFixedChild(main.Area(), *this, false);
    Form_Load(main);
}

void frmAbout::BuildFrame() {
    frmFennick = new QGroupBox(this);
    frmFennick->setObjectName("frmFennick");
    PlaceAt(*frmFennick, kFrameFennick);

    picFennick = AddLabel<ClickLabel>(frmFennick, "picFennick", {}, kPictureFennick,
                                      Qt::AlignLeft | Qt::AlignTop);
    picFennick->setPixmap(QPixmap(":/assets/fennick.png"));
    connect(picFennick, &ClickLabel::Click, this, &frmAbout::picFennick_Click);

    lblLogo =
        AddLabel<ClickLabel>(frmFennick, "lblLogo", "nick", kLogo, Qt::AlignLeft | Qt::AlignTop);
    lblLogo->setFont(TimesNewRoman(28.2));
    SetColour(lblLogo, QPalette::WindowText, kBlue);
    connect(lblLogo, &ClickLabel::Click, this, &frmAbout::lblLogo_Click);

    lblPresents = AddLabel<QLabel>(frmFennick, "lblPresents", "Presents", kPresents);
    lblPresents->setFont(TimesNewRoman(10.2));
    SetColour(lblPresents, QPalette::WindowText, kBlue);

    lblProduct = AddLabel<QLabel>(frmFennick, "lblProduct", "Quillet", kProduct);
    lblProduct->setFont(TimesNewRoman(18));
    SetColour(lblProduct, QPalette::WindowText, kRed);
}

void frmAbout::BuildBox() {
    Picture3 = new QFrame(this);
    Picture3->setObjectName("Picture3");
    Picture3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture3->setLineWidth(2);
    Picture3->setAutoFillBackground(true);
    SetColour(Picture3, QPalette::Window, kWhite);
    PlaceAt(*Picture3, kPicture3);

    lblVersion =
        AddLabel<ClickLabel>(Picture3, "lblVersion",
                             VersionText(QUILLET_VERSION_MAJOR, QUILLET_VERSION_MINOR), Line(120));
    connect(lblVersion, &ClickLabel::Click, this, &frmAbout::lblVersion_Click);
    lblRevision = AddLabel<ClickLabel>(Picture3, "lblRevision",
                                       RevisionText(QUILLET_VERSION_REVISION), Line(120));
    connect(lblRevision, &ClickLabel::Click, this, &frmAbout::lblRevision_Click);
    lblCopyRight = AddLabel<QLabel>(Picture3, "lblCopyRight", kCopyRight, Line(360));
    linRule1 = AddRule(Picture3, "linRule1", 1200);
    lblSupport =
        AddLabel<QLabel>(Picture3, "lblSupport",
                         QString("For Technical Support E-Mail:  ") + kSupportAddress, Line(1320));
    lblHomePage =
        AddLabel<QLabel>(Picture3, "lblHomePage", "Vist the Fennick Home Page at:", Line(1560));
    lblWebAddress = AddLabel<QLabel>(Picture3, "lblWebAddress", kWebAddress, Line(1800));
    SetColour(lblWebAddress, QPalette::WindowText, kGreen);
    linRule2 = AddRule(Picture3, "linRule2", 2040);
    lblReport = AddLabel<QLabel>(Picture3, "lblReport", "Report all bugs to:", Line(2160));
    lblEMail = AddLabel<QLabel>(Picture3, "lblEMail", kSupportAddress, Line(2400));
    lblFennick = AddLabel<QLabel>(Picture3, "lblFennick", {}, kMakerText);
    lblFennick->setWordWrap(true);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    QWidget* firstReceiver = focusWidget() ? focusWidget() : this;
    if (event->type() == QEvent::KeyPress && watched == firstReceiver) {
        const auto* key = static_cast<QKeyEvent*>(event);
        Form_KeyDown(key->key(), ShiftState(key->modifiers()));
    }
    return QWidget::eventFilter(watched, event);
}

// OK is the default button: Enter pressed anywhere in the window answers it.
void frmAbout::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && cmdOK->isDefault()) {
        cmdOK->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmAbout::Form_Load(Shell& main) {
    const platform::Hourglass busy;
    Place(main);
    ShowNormalView();
    lblFennick->setText(MakerText());
}

void frmAbout::Place(Shell& main) {
    const QSize screen = main.Window().screen()->geometry().size();
    const QSize window = Frame()->size();
    const QPointF place =
        PlaceAbout(QSizeF(PixelsToTwips(screen.width()), PixelsToTwips(screen.height())),
                   QSizeF(PixelsToTwips(window.width()), PixelsToTwips(window.height())),
                   PixelsToTwips(main.TopBarHeight()));
    const QRect pixels(TwipsToPixels(place.x()), TwipsToPixels(place.y()), window.width(),
                       window.height());
    Frame()->move(PlaceInside(main.Area().viewport()->size(), pixels));
}

QMdiSubWindow* frmAbout::Frame() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void frmAbout::Show() {
    Frame()->show();
    Frame()->mdiArea()->setActiveSubWindow(Frame());
}

// The version line, the copyright line, the rules and the five contact lines.
std::vector<QWidget*> frmAbout::NormalView() const {
    return {lblVersion,    lblCopyRight, linRule1,  lblSupport, lblHomePage,
            lblWebAddress, linRule2,     lblReport, lblEMail};
}

void frmAbout::ShowNormalView() {
    lblFennick->hide();
    lblRevision->hide();
    for (QWidget* control : NormalView())
        control->show();
}

void frmAbout::ShowMakerView() {
    lblRevision->hide();
    for (QWidget* control : NormalView())
        control->hide();
    lblFennick->show();
}

void frmAbout::SwitchVersion(bool showRevision) {
    lblRevision->setVisible(showRevision);
    lblVersion->setVisible(!showRevision);
}

void frmAbout::Form_KeyDown(int keyCode, int shift) {
    if (Showing(lblFennick) || keyCode != kKeyR || (shift & vbCtrlMask) == 0)
        return;
    SwitchVersion(!Showing(lblRevision));
}

void frmAbout::lblVersion_Click() {
    SwitchVersion(true);
}

void frmAbout::lblRevision_Click() {
    SwitchVersion(false);
}

// Which view is on shows in the support line; leaving the maker's view always comes back to
// the version line.
void frmAbout::LogoClick() {
    const platform::Hourglass busy;
    lblFennick->setText(MakerText());
    if (Showing(lblSupport))
        ShowMakerView();
    else
        ShowNormalView();
}

void frmAbout::picFennick_Click() {
    LogoClick();
}

void frmAbout::lblLogo_Click() {
    LogoClick();
}

void frmAbout::cmdOK_Click() {
    Unload(this);
}

void ShowAbout(Shell& main) {
    frmAbout* about = nullptr;
    for (QWidget* window : LoadedWindows())
        if (auto* loaded = qobject_cast<frmAbout*>(window))
            about = loaded;
    if (!about)
        about = new frmAbout(main);
    about->Show();
}

} // namespace manager

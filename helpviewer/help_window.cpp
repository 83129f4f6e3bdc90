/*
 * Shows one help file at a time on two pages, a text browser for topics and messages and a search
 * page with a keyword list and a topic list. A program's call enters by Apply, which loads the
 * file through ForceFile and then moves to the contents, a topic or the search; buttons, links and
 * list choices end in the same methods. They share the loaded file, the current topic number and
 * the history of earlier numbers, and these belong together: loading another file resets them
 * before anything new is shown.
 */
#include "help_window.h"
#include "platform/gui/ansi.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

namespace helpviewer {

using namespace platform::gui;

namespace {

const QString kCaption = QStringLiteral("Quillet Help");

// The button is made without a parent; the layout hands it to the widget it lays out, which then
// owns it.
QPushButton* AddButton(QHBoxLayout* bar, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(false);
    bar->addWidget(button);
    return button;
}

// Each string is escaped, so a path or an error holding "<" or "&" appears as typed instead of
// being read as markup.
QString Paragraphs(const QStringList& paragraphs) {
    QString html;
    for (const QString& paragraph : paragraphs)
        html += QStringLiteral("<p>%1</p>").arg(paragraph.toHtmlEscaped());
    return html;
}

} // namespace

HelpWindow::HelpWindow()
    : cmdContents(nullptr), cmdSearch(nullptr), cmdBack(nullptr), pages(new QStackedWidget),
      txtTopic(new QTextBrowser), picSearch(new QWidget), txtKeyword(new QLineEdit),
      lstKeywords(new QListWidget), lstTopics(new QListWidget), cmdDisplay(nullptr) {
    setObjectName("HelpWindow");
    setWindowTitle(kCaption);
    resize(560, 440);
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    auto* bar = new QWidget;
    BuildButtons(bar);
    layout->addWidget(bar);
    layout->addWidget(pages, 1);
    setCentralWidget(frame);

    txtTopic->setObjectName("txtTopic");
    // Without this the browser would try to load "topic:5" itself; the click instead arrives here,
    // and the path part "5" becomes the number for ShowTopic. A link of another scheme does
    // nothing.
    txtTopic->setOpenLinks(false);
    connect(txtTopic, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (link.scheme() == QLatin1String("topic"))
            ShowTopic(link.path().toInt());
    });
    pages->addWidget(txtTopic);
    BuildSearchPage();
    pages->addWidget(picSearch);
    // Needs the buttons from BuildButtons. With no file loaded yet, all three start disabled.
    UpdateButtons();
    // Escape closes the viewer as it closes a dialog, and so does Alt+F4 where no window
    // manager runs to close it.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_F4)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::BuildButtons(QWidget* bar) {
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    cmdContents = AddButton(buttons, "cmdContents", "&Contents");
    cmdSearch = AddButton(buttons, "cmdSearch", "&Search");
    cmdBack = AddButton(buttons, "cmdBack", "&Back");
    buttons->addStretch(1);
    connect(cmdContents, &QPushButton::clicked, this, &HelpWindow::ShowContents);
    connect(cmdSearch, &QPushButton::clicked, this, [this] { ShowSearch(); });
    connect(cmdBack, &QPushButton::clicked, this, &HelpWindow::Back);
}

void HelpWindow::BuildSearchPage() {
    picSearch->setObjectName("picSearch");
    txtKeyword->setObjectName("txtKeyword");
    lstKeywords->setObjectName("lstKeywords");
    lstTopics->setObjectName("lstTopics");
    auto* layout = new QVBoxLayout(picSearch);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* typeLabel = new QLabel("&Type a word, or choose one from the list:");
    typeLabel->setBuddy(txtKeyword);
    layout->addWidget(typeLabel);
    layout->addWidget(txtKeyword);
    layout->addWidget(lstKeywords, 2);
    auto* topicsLabel = new QLabel("T&opics for the chosen word:");
    topicsLabel->setBuddy(lstTopics);
    layout->addWidget(topicsLabel);
    layout->addWidget(lstTopics, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    cmdDisplay = AddButton(row, "cmdDisplay", "&Display");
    layout->addLayout(row);

    // textEdited fires for typing only, not for setText, so ShowSearch has to call KeywordTyped
    // itself.
    connect(txtKeyword, &QLineEdit::textEdited, this, &HelpWindow::KeywordTyped);
    connect(txtKeyword, &QLineEdit::returnPressed, this, &HelpWindow::DisplayChosenTopic);
    connect(lstKeywords, &QListWidget::currentRowChanged, this, &HelpWindow::FillTopics);
    connect(lstKeywords, &QListWidget::itemActivated, this, &HelpWindow::DisplayChosenTopic);
    connect(lstTopics, &QListWidget::itemActivated, this, &HelpWindow::DisplayChosenTopic);
    connect(cmdDisplay, &QPushButton::clicked, this, &HelpWindow::DisplayChosenTopic);
}

QString HelpWindow::Apply(const HelpCall& call, qint64 callerPid) {
    const QString path = FromAnsi(call.helpFile);
    if (call.command == HELP_QUIT) {
        // Callers are a set of process ids: one that asked for help three times is let go by a
        // single quit, and a quit from a process that never opened the help does not end the
        // viewer.
        if (openedBy_.erase(callerPid) && openedBy_.empty())
            emit finished();
        return Shown();
    }
    openedBy_.insert(callerPid);
    // The file comes first, since the commands below look things up in it. If it cannot be read,
    // they return early and the message stays. For a newly opened file whose contents topic is 1,
    // a call for topic 6 leaves 1 in the history, so Back leads to the contents.
    ForceFile(path);
    switch (call.command) {
    case HELP_CONTENTS:
        ShowContents();
        break;
    case HELP_CONTEXT:
        ShowTopic(call.context);
        break;
    case HELP_KEY:
        ShowSearch(FromAnsi(call.key));
        break;
    default:
        break;
    }
    Present();
    return Shown();
}

QString HelpWindow::Shown() const {
    // Tested before the topic, because topic_ keeps its number while the search page is up.
    if (pages->currentWidget() == picSearch)
        return QStringLiteral("search");
    if (topic_)
        return QStringLiteral("topic %1").arg(*topic_);
    return QStringLiteral("message");
}

void HelpWindow::ForceFile(const QString& path) {
    // A file that could not be read is tried again, since it may have been put right since.
    if (path == path_ && file_)
        return;
    path_ = path;
    HelpFileRead read = ReadHelpFile(path);
    file_ = std::move(read.file);
    // Old topic numbers mean nothing in another file, and Back looks them up without a check.
    history_.clear();
    topic_.reset();
    lstKeywords->clear();
    txtKeyword->clear();
    if (!file_) {
        setWindowTitle(kCaption);
        ShowPage(Paragraphs(
            {QStringLiteral("Quillet Help cannot show the help file"), path,
             QStringLiteral("because %1.").arg(read.error),
             QStringLiteral("The help file QIL.HLP belongs with the Quillet "
                            "programs; installing Quillet again puts a whole one there.")}));
        return;
    }
    setWindowTitle(file_->title);
    lstKeywords->addItems(file_->Keywords());
    ShowContents();
}

void HelpWindow::ShowContents() {
    if (file_)
        ShowTopic(file_->Contents().number);
}

void HelpWindow::ShowTopic(int number) {
    if (!file_)
        return;
    // Asking again for the topic being read adds nothing; going from 5 to 7 stores 5. This runs
    // before the lookup, so when 7 does not exist, Back still returns from the message to 5.
    if (topic_ && !(*topic_ == number && pages->currentWidget() == txtTopic))
        history_.push_back(*topic_);
    const HelpTopic* topic = file_->Topic(number);
    if (!topic) {
        topic_.reset();
        ShowPage(
            Paragraphs({QStringLiteral("This help file has no topic numbered %1.").arg(number)}) +
            QStringLiteral("<p><a href=\"topic:%1\">%2</a></p>")
                .arg(file_->Contents().number)
                .arg(file_->Contents().title.toHtmlEscaped()));
        return;
    }
    topic_ = number;
    ShowPage(TopicHtml(*topic));
}

void HelpWindow::ShowSearch(const QString& keyword) {
    if (!file_)
        return;
    pages->setCurrentWidget(picSearch);
    txtKeyword->setText(keyword);
    KeywordTyped(keyword);
    txtKeyword->setFocus();
    UpdateButtons();
    // The search page is filled in even when a single match leads straight on to its topic, and
    // ShowTopic then refreshes the buttons again.
    if (!keyword.isEmpty() && file_->TopicsFor(keyword).size() == 1)
        ShowTopic(file_->TopicsFor(keyword).front()->number);
}

void HelpWindow::Back() {
    // Leaving the search returns to the topic it was opened from and takes nothing off the
    // history.
    if (pages->currentWidget() == picSearch && topic_) {
        ShowPage(TopicHtml(*file_->Topic(*topic_)));
        return;
    }
    if (history_.empty())
        return;
    topic_ = history_.back();
    history_.pop_back();
    // The lookup cannot fail: a number enters topic_ only after the file was found to have it, and
    // the history is filled only from topic_.
    ShowPage(TopicHtml(*file_->Topic(*topic_)));
}

void HelpWindow::ShowPage(const QString& html) {
    txtTopic->setHtml(html);
    pages->setCurrentWidget(txtTopic);
    UpdateButtons();
}

void HelpWindow::Present() {
    // Noted before the window is raised, and only when it is not active already, or the viewer
    // would note itself as the place to return to.
    if (!isActiveWindow())
        focusReturn_.Note();
    show();
    raise();
    activateWindow();
}

void HelpWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    focusReturn_.GiveBack();
}

void HelpWindow::UpdateButtons() {
    cmdContents->setEnabled(file_.has_value());
    cmdSearch->setEnabled(file_.has_value());
    // Mirrors the two cases Back handles; a change to one needs the other.
    cmdBack->setEnabled((pages->currentWidget() == picSearch && topic_) || !history_.empty());
}

void HelpWindow::KeywordTyped(const QString& text) {
    // Chooses the first keyword that begins with the text: with "store" and "winsock" listed, "wi"
    // picks "winsock". Empty text matches the first row, and text without a match leaves the
    // choice as it was. Changing the row makes FillTopics run.
    for (int row = 0; row < lstKeywords->count(); ++row)
        if (lstKeywords->item(row)->text().startsWith(text, Qt::CaseInsensitive)) {
            lstKeywords->setCurrentRow(row);
            lstKeywords->scrollToItem(lstKeywords->item(row), QAbstractItemView::PositionAtTop);
            return;
        }
}

void HelpWindow::FillTopics() {
    lstTopics->clear();
    const QListWidgetItem* keyword = lstKeywords->currentItem();
    if (!keyword || !file_)
        return;
    for (const HelpTopic* topic : file_->TopicsFor(keyword->text())) {
        // The list takes the item and owns it. The number travels with it, as titles need not be
        // unique.
        auto* item = new QListWidgetItem(topic->title, lstTopics);
        item->setData(Qt::UserRole, topic->number);
    }
    // Choosing the first topic lets Enter in the keyword box open it at once.
    lstTopics->setCurrentRow(0);
}

void HelpWindow::DisplayChosenTopic() {
    if (const QListWidgetItem* topic = lstTopics->currentItem())
        ShowTopic(topic->data(Qt::UserRole).toInt());
}

} // namespace helpviewer

#pragma once

#include "help_file.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/bare_display.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>

#include <optional>
#include <set>
#include <vector>

namespace helpviewer {

using platform::gui::HelpCall;

// The help viewer's window: one help file, its topics with links and Back, and the keyword
// search. A file that is missing or damaged is said so in the window itself.
class HelpWindow : public QMainWindow {
    Q_OBJECT

  public:
    HelpWindow();

    QPushButton* cmdContents;
    QPushButton* cmdSearch;
    QPushButton* cmdBack;
    QStackedWidget* pages;
    QTextBrowser* txtTopic;
    QWidget* picSearch;
    QLineEdit* txtKeyword;
    QListWidget* lstKeywords;
    QListWidget* lstTopics;
    QPushButton* cmdDisplay;

    // Carries out one help command from the caller's process; gives what is shown afterwards.
    QString Apply(const HelpCall& call, qint64 callerPid);
    // "topic 6", "search" or "message".
    QString Shown() const;

    // Opens the file unless it is the one shown; a file opened afresh shows its contents.
    void ForceFile(const QString& path);
    void ShowContents();
    void ShowTopic(int number);
    // The search, with the keyword typed in; a keyword of exactly one topic shows that topic.
    void ShowSearch(const QString& keyword = {});
    void Back();

  signals:
    // Every caller that opened the help has quit it.
    void finished();

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    void BuildButtons(QWidget* bar);
    void BuildSearchPage();
    void ShowPage(const QString& html);
    void Present();
    void UpdateButtons();
    void FillTopics();
    void DisplayChosenTopic();
    void KeywordTyped(const QString& text);

    QString path_;
    std::optional<HelpFile> file_;
    // The topic shown, or none while the search or a message is shown.
    std::optional<int> topic_;
    std::vector<int> history_;
    std::set<qint64> openedBy_;
    // The window the viewer took the keyboard focus from.
    platform::gui::FocusReturn focusReturn_;
};

} // namespace helpviewer

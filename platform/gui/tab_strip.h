#pragma once

#include <QTabBar>
#include <QWidget>

namespace platform::gui {

// A tab strip: a row of tabs over a framed client area. The pages that lie over the client area
// are the program's own controls; the strip only tells which tab is selected.
class TabStrip : public QWidget {
    Q_OBJECT

  public:
    explicit TabStrip(QWidget* parent = nullptr);

    // Adds a tab with its caption (an & marks its access key) and its key.
    void AddTab(const QString& caption, const QString& key);
    int TabCount() const;
    // Tabs are counted from 1.
    bool Selected(int tab) const;
    QString Key(int tab) const;
    // Selecting another tab, by the program or by a click, sends clicked().
    void Select(int tab);

    QTabBar* Tabs() const { return bar_; }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QTabBar* bar_;
};

} // namespace platform::gui

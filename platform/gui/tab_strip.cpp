/*
 * Wraps a QTabBar that no layout holds, so its size is set by hand after each added tab and each
 * resize, and paints the client area's frame below it. Callers count tabs from 1 and the bar from
 * 0, hence the shift by one in each call.
 */
#include "tab_strip.h"

#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

namespace platform::gui {

TabStrip::TabStrip(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    connect(bar_, &QTabBar::currentChanged, this, &TabStrip::clicked);
}

void TabStrip::AddTab(const QString& caption, const QString& key) {
    // The first tab added becomes current at once; without the blocker that would send clicked()
    // while the strip is still being filled.
    const QSignalBlocker quiet(bar_);
    bar_->setTabData(bar_->addTab(caption), key);
    bar_->resize(bar_->sizeHint());
}

int TabStrip::TabCount() const {
    return bar_->count();
}

bool TabStrip::Selected(int tab) const {
    return bar_->currentIndex() == tab - 1;
}

QString TabStrip::Key(int tab) const {
    return bar_->tabData(tab - 1).toString();
}

void TabStrip::Select(int tab) {
    bar_->setCurrentIndex(tab - 1);
}

void TabStrip::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    // With a bar 22 pixels high and an overlap of 2, the frame starts at y = 20, under the tabs'
    // lower edge.
    frame.rect = rect().adjusted(0, bar_->height() - overlap, 0, 0);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = bar_->size();
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

void TabStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    bar_->resize(bar_->sizeHint());
}

} // namespace platform::gui

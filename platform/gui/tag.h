#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace platform::gui {

// A control's Tag: free text that the program keeps on the control.
inline QString Tag(const QObject& control) {
    return control.property("Tag").toString();
}
inline void SetTag(QObject& control, const QString& tag) {
    control.setProperty("Tag", tag);
}

} // namespace platform::gui

#pragma once

#include <QString>

#include <string>

namespace platform::gui {

// The windows show text as Qt holds it; files, settings and the core hold it in the system's
// 8-bit code page.
inline std::string Ansi(const QString& text) {
    return text.toLocal8Bit().toStdString();
}
inline QString FromAnsi(const std::string& text) {
    return QString::fromLocal8Bit(text);
}

} // namespace platform::gui

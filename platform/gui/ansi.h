#pragma once

#include <QByteArray>
#include <QLineEdit>
#include <QString>
#include <QStringDecoder>
#include <QVariant>

#include <string>

namespace platform::gui {

// Files, settings and the core hold 8-bit text: UTF-8, or Windows-1252 as the Windows 95
// program wrote it in the ANSI code page. The windows show text as Qt holds it.

// Bytes that are valid UTF-8 read as UTF-8, any others as Windows-1252.
inline QString FromAnsi(const std::string& bytes) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                    QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    // 0x80 to 0x9F as Windows-1252 has them; the five it leaves out keep their own number, as
    // Windows reads them. The rest is Latin-1.
    static constexpr char16_t kHigh[32] = {
        0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
        0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};
    text.clear();
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const unsigned char byte : bytes)
        text += QChar(byte >= 0x80 && byte < 0xa0 ? kHigh[byte - 0x80] : char16_t(byte));
    return text;
}

// Text as the user typed it, written as UTF-8.
inline std::string Ansi(const QString& text) {
    return text.toUtf8().toStdString();
}

// A box shows 8-bit text and keeps the bytes it was given: while it still shows
// them, they are what it gives back, so a field the user did not change is written back byte
// for byte; a changed one gives what it shows, as UTF-8.
inline void SetAnsiText(QLineEdit& box, const std::string& bytes) {
    box.setProperty("ansi", QByteArray::fromStdString(bytes));
    box.setText(FromAnsi(bytes));
}
inline std::string AnsiText(const QString& shown, const QVariant& given) {
    const std::string bytes = given.toByteArray().toStdString();
    return shown == FromAnsi(bytes) ? bytes : Ansi(shown);
}
inline std::string AnsiText(const QLineEdit& box) {
    return AnsiText(box.text(), box.property("ansi"));
}

} // namespace platform::gui

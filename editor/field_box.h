#pragma once

#include "core/config_file.h"
#include "platform/gui/ansi.h"

#include <QLineEdit>
#include <QValidator>

namespace editor {

// Refuses what a field of a configuration file cannot carry, by the writer's own rule.
class FieldValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return core::IsWritableField(platform::gui::Ansi(input)) ? Acceptable : Invalid;
    }
};

// A box holds as much as one record, so a field read from a file is never cut on its way
// through the box (a line edit cuts at 32,767 characters unless told otherwise).
inline void HoldWholeFields(QLineEdit& box) {
    box.setMaxLength(static_cast<int>(core::kLongestRecord));
}

} // namespace editor

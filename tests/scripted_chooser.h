#pragma once

// The person at the file dialog: records how each dialog was set up and gives scripted choices.

#include "platform/gui/common_dialog.h"

#include <string>
#include <vector>

class ScriptedFileChooser {
  public:
    struct Shown {
        bool save = false;
        std::string filter;
        int filterIndex = 0;
        int flags = 0;
        std::string fileName;
        bool cancelError = false;
    };

    // Each choice in turn; once they are used up, the person cancels.
    explicit ScriptedFileChooser(std::vector<platform::gui::FileChoice> choices = {})
        : choices_(std::move(choices)) {
        platform::gui::CommonDialog::SetFileChooser(
            [this](const platform::gui::CommonDialog& dialog, bool save) {
                shown.push_back({save, dialog.Filter, dialog.FilterIndex, dialog.Flags,
                                 dialog.FileName, dialog.CancelError});
                if (next_ < choices_.size())
                    return choices_[next_++];
                return platform::gui::FileChoice{true, {}, 0};
            });
    }
    ~ScriptedFileChooser() { platform::gui::CommonDialog::SetFileChooser({}); }

    static platform::gui::FileChoice Choose(const std::string& fileName) {
        return {false, fileName, 0};
    }
    static platform::gui::FileChoice Cancel() { return {true, {}, 0}; }

    std::vector<Shown> shown;

  private:
    std::vector<platform::gui::FileChoice> choices_;
    size_t next_ = 0;
};

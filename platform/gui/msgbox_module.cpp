#include "msgbox_module.h"

#include "msgbox_window.h"
#include "windows_look.h"

#include <QApplication>
#include <memory>

// The entry point that Quillstart finds with dlsym. A program without Qt has no application
// object, so one is made for the time the box is shown.
extern "C" __attribute__((visibility("default"))) int QilShowMessage(const char* text, int style,
                                                                     const char* title,
                                                                     const char* helpFile,
                                                                     int helpContext) {
    static int argc = 1;
    static char name[] = "Quillstart";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> application;
    if (QApplication::instance() == nullptr) {
        application = std::make_unique<QApplication>(argc, argv);
        platform::gui::UseWindowsLook();
    }
    return platform::ShowMessageWindow({text, style, title, helpFile, helpContext});
}

#include "message_window.h"

#include "platform/files.h"
#include "platform/gui/msgbox_module.h"

#include <dlfcn.h>
#include <string>

namespace launcher {

namespace {

// Opened on the first message only; a module that is missing or broken is not tried again.
QilShowMessageFunction WindowEntry() {
    static bool tried = false;
    static QilShowMessageFunction entry = nullptr;
    if (tried)
        return entry;
    tried = true;
    const std::string module = platform::ProgramFolder() + "/" + QIL_MSGBOX_MODULE;
    if (void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL))
        entry = reinterpret_cast<QilShowMessageFunction>(::dlsym(handle, QIL_MSGBOX_ENTRY));
    return entry;
}

} // namespace

int ShowMessage(const platform::Message& message) {
    if (platform::HasDisplay())
        if (QilShowMessageFunction show = WindowEntry())
            return show(message.text.c_str(), message.style, message.title.c_str(),
                        message.helpFile.c_str(), message.helpContext);
    return platform::MsgBoxToStandardError(message);
}

} // namespace launcher

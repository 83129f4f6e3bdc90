#include "shell.h"

namespace manager {

namespace {

Shell* bound = nullptr;

} // namespace

void BindShell(Shell* shell) {
    bound = shell;
}

Shell* BoundShell() {
    return bound;
}

QString LiteralMenuText(QString text) {
    return text.replace('&', "&&");
}

} // namespace manager

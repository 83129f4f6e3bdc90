#include "assets.h"

#include <QtGlobal>

// The resource's registration has to be named outside any namespace.
static void RegisterQuilldeskAssets() {
    Q_INIT_RESOURCE(quilldesk);
}

namespace manager {

void LoadAssets() {
    RegisterQuilldeskAssets();
}

} // namespace manager

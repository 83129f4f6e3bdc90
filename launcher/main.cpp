// Quillstart: swaps a registered application's winsock files into the System folder and starts it.

#include "message_window.h"
#include "quillstart.h"

int main(int argc, char** argv) {
    platform::SetMsgBoxResponder(launcher::ShowMessage);
    return launcher::Quillstart(launcher::JoinArguments(argc, argv));
}

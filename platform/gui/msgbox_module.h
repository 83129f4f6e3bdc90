#pragma once

// The message-box window as a module that a program without Qt opens at run time, so that it
// pays for Qt only when a message must be shown on a display.

// The module's file name, in the folder of the programs.
#define QIL_MSGBOX_MODULE "qilmsgbox.so"
// The entry point's name and type: shows the message and gives the answer number (1, 2, 6, 7).
#define QIL_MSGBOX_ENTRY "QilShowMessage"

extern "C" {
typedef int (*QilShowMessageFunction)(const char* text, int style, const char* title,
                                      const char* helpFile, int helpContext);
}

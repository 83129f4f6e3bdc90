/* A console program for Wine: loads wsock32.dll as any program of ours would, and writes to
   result.txt in the current folder which library it got: the mark of one of ours, "builtin" for
   Wine's own copy, or what went wrong. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

/* The spelling the program asks for; Wine opens that name before it looks without regard to case. */
#ifndef LIBRARY_NAME
#define LIBRARY_NAME "wsock32.dll"
#endif

typedef const char* (*MarkProc)(void);
typedef int(WINAPI* StartupProc)(WORD, void*);

static const char* WhichLibrary(void) {
    HMODULE library = LoadLibraryA(LIBRARY_NAME);
    if (library == NULL)
        return "not loaded";
    /* The forwarded exports must reach ws2_32, as a real program's calls do. */
    StartupProc startup = (StartupProc)GetProcAddress(library, "WSAStartup");
    char data[512];
    if (startup == NULL || startup(MAKEWORD(1, 1), data) != 0)
        return "no WSAStartup";
    MarkProc mark = (MarkProc)GetProcAddress(library, "QuilletMark");
    if (mark != NULL)
        return mark();
    /* Wine marks its own libraries in the DOS stub of their header. */
    if (memcmp((const char*)library + 0x40, "Wine builtin DLL", 16) == 0)
        return "builtin";
    return "unknown";
}

int main(void) {
    const char* result = WhichLibrary();
    FILE* out = fopen("result.new", "w");
    if (out == NULL)
        return 1;
    fputs(result, out);
    fclose(out);
    /* Renamed into place, so that the reader never sees half the text. */
    return MoveFileExA("result.new", "result.txt", MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}

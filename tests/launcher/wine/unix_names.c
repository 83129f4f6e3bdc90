/* A console program for Wine: asks Wine itself where each Windows path of paths.txt leads.
   Each line of paths.txt is a code page, a tab and the path's bytes in that code page; each line
   of names.txt is "+" and the path's Linux name as Wine gives it, or "-" when Wine gives none. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

typedef char*(CDECL* UnixNameProc)(const WCHAR*);

int main(void) {
    UnixNameProc unixName =
        (UnixNameProc)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    FILE* in = fopen("paths.txt", "rb");
    FILE* out = fopen("names.new", "wb");
    if (unixName == NULL || in == NULL || out == NULL)
        return 1;
    static char line[8192];
    static WCHAR path[8192];
    while (fgets(line, sizeof line, in) != NULL) {
        line[strcspn(line, "\n")] = '\0';
        char* tab = strchr(line, '\t');
        if (tab == NULL)
            return 2;
        *tab = '\0';
        const int length = MultiByteToWideChar((UINT)atoi(line), 0, tab + 1, -1, path, 8192);
        char* name = length > 0 ? unixName(path) : NULL;
        fprintf(out, name != NULL ? "+%s\n" : "-\n", name);
        if (name != NULL)
            HeapFree(GetProcessHeap(), 0, name);
    }
    fclose(in);
    fclose(out);
    /* Renamed into place, so that the reader never sees half the text. */
    return MoveFileExA("names.new", "names.txt", MOVEFILE_REPLACE_EXISTING) ? 0 : 3;
}

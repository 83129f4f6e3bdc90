// Another Quilldesk that has just opened the file its argument names: once it says it is ready
// and its standard input has ended, it adds the file to the recent-file list.

#include "manager/mdiMain.h"
#include "manager/recent_files.h"

#include <QApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    auto* window = new manager::mdiMain;
    std::puts("ready");
    std::fflush(stdout);
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    manager::AddRecentFile(argv[1]);
    delete window;
    return 0;
}

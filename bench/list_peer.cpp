// The list peer of bench/open.sh: a bare Qt program that reads a configuration file line by line
// and adds each record's name to a QListWidget with addItem, default settings, then shows the
// list and lets it paint. It first fills and drops a list from a small file, as Quilldesk's bench
// opens one first, then prints the seconds and the memory growth of the measured fill.
// Usage: bench_list_peer WARMUP-FILE FILE

#include "peak_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The list's size in Quilldesk's configuration window after its layout, in pixels.
constexpr int kListWidth = 259;
constexpr int kListHeight = 202;

// The text of a record's first field, between its quotes.
QString FirstField(const std::string& line) {
    const auto open = line.find('"');
    const auto close = line.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    return QString::fromLocal8Bit(line.data() + open + 1, static_cast<qsizetype>(close - open - 1));
}

// Fills a shown list from the file, its header line aside, until it has painted.
QListWidget* ShowList(const char* path) {
    auto* list = new QListWidget;
    list->resize(kListWidth, kListHeight);
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        list->addItem(FirstField(line));
    list->show();
    QCoreApplication::processEvents();
    return list;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WARMUP-FILE FILE\n", argv[0]);
        return 2;
    }
    delete ShowList(argv[1]);
    QCoreApplication::processEvents();

    const long long before = bench::StartPeak();
    QElapsedTimer timer;
    timer.start();
    QListWidget* list = ShowList(argv[2]);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const long long growth = bench::PeakBytes() - before;
    std::printf("%.6f %lld %d\n", seconds, growth, list->count());
    delete list;
    return 0;
}

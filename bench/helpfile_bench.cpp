// Times reading a help file of 40 kB and one of 4 MB of the same shape, as the viewer reads one
// when it opens it: the file read and checked (every link's topic found) and its keyword list
// made. Prints each median and their ratio. Run by bench/helpfile.sh [ROUNDS].

#include "helpviewer/help_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace helpviewer;

namespace {

// Topics with four keywords, one of them shared by a group, and links back, half-way and on to
// the next, until the file holds the given bytes; the last topic ends the chain.
QByteArray HelpText(qsizetype bytes) {
    QByteArray text("QILHELP 1\n@title Bench\n");
    int n = 1;
    for (; text.size() < bytes; ++n)
        text += QStringLiteral("@topic %1 Topic number %1\n"
                               "@keywords key %1; other %1; Word %1; group %2\n"
                               "Text of topic %1, which leads to [[%3|the one before]], to "
                               "[[%4|one half-way]] and to [[%5|the next]].\n\n- an item\n")
                    .arg(n)
                    .arg(n % 50)
                    .arg(std::max(1, n - 1))
                    .arg(n / 2 + 1)
                    .arg(n + 1)
                    .toUtf8();
    return text + QStringLiteral("@topic %1 The last topic\nThe end.\n").arg(n).toUtf8();
}

double ReadMs(const QString& path) {
    const auto start = std::chrono::steady_clock::now();
    const HelpFileRead read = ReadHelpFile(path);
    if (!read.file) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(read.error));
        std::exit(1);
    }
    if (read.file->Keywords().isEmpty())
        std::exit(1);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QString WriteHelp(const QTemporaryDir& dir, const char* name, qsizetype bytes) {
    const QByteArray text = HelpText(bytes);
    const QString path = dir.filePath(QString::fromLatin1(name) + ".hlp");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        std::exit(1);
    std::printf("%-6s %8lld bytes, %6lld topics\n", name, static_cast<long long>(text.size()),
                static_cast<long long>(ReadHelpFile(path).file->topics.size()));
    return path;
}

} // namespace

int main(int argc, char* argv[]) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 11;
    // The small file is read a hundred times in each round, the large one once, so that both are
    // read over the same stretch of time, whatever else the machine does meanwhile.
    constexpr int kSmallPerRound = 100;
    QTemporaryDir dir;
    const QString small = WriteHelp(dir, "40 kB", 40 * 1000);
    const QString large = WriteHelp(dir, "4 MB", 4 * 1000 * 1000);
    std::vector<double> smallTimes;
    std::vector<double> largeTimes;
    for (int round = 0; round < rounds; ++round) {
        largeTimes.push_back(ReadMs(large));
        for (int i = 0; i < kSmallPerRound; ++i)
            smallTimes.push_back(ReadMs(small));
    }
    const double smallMs = Median(smallTimes);
    const double largeMs = Median(largeTimes);
    std::printf("40 kB median %.3f ms, 4 MB median %.3f ms\n", smallMs, largeMs);
    std::printf("ratio of the medians: %.1f (a hundred times the file; linear is 100, target: "
                "at most 150)\n",
                largeMs / smallMs);
    return 0;
}

// The help file's reader: whatever the file holds, a file read is one the viewer can show, and a
// refused one says why.

#include "fuzz_input_file.h"
#include "helpviewer/help_file.h"

#include <QSet>

#include <cstdlib>

using namespace helpviewer;

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

void CheckFile(const HelpFile& file) {
    Require(!file.topics.empty() && !file.title.isEmpty());
    Require(file.places.size() == file.topics.size());
    for (const HelpTopic& topic : file.topics) {
        Require(file.Topic(topic.number) == &topic);
        Require(!topic.title.isEmpty());
        Require(TopicHtml(topic).startsWith(QStringLiteral("<h2>")));
    }
    // Every keyword once, sorted, and each leads to its topics.
    const QStringList keywords = file.Keywords();
    QSet<QString> folded;
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        Require(!keywords[i].isEmpty());
        Require(i == 0 || keywords[i - 1].compare(keywords[i], Qt::CaseInsensitive) <= 0);
        folded.insert(keywords[i].toCaseFolded());
        if (i < 16)
            Require(!file.TopicsFor(keywords[i]).empty());
    }
    Require(folded.size() == keywords.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const HelpFileRead parsed = ParseHelpFile(text);
    Require(parsed.file.has_value() != !parsed.error.isEmpty());
    if (parsed.file)
        CheckFile(*parsed.file);

    // Read from a file, the same bytes give the same result.
    WriteFuzzFile(data, size);
    const HelpFileRead read = ReadHelpFile(QString::fromStdString(FuzzFilePath()));
    Require(read.error == parsed.error);
    Require(read.file.has_value() == parsed.file.has_value());
    return 0;
}

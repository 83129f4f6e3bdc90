/*
 * Turns the bytes of a help file into topics with their text lines and keywords, and renders one
 * topic as HTML. ReadHelpFile vets the path and size, then hands the bytes to ParseHelpFile, which
 * goes line by line and adds text and keywords to the topic begun last. Links are checked only
 * after the last line, and a failure at any stage returns a reason instead of a file. The lookups
 * and TopicHtml work on the parsed result, and one link pattern serves both the check and the
 * rendering, so both see the same links.
 */
#include "help_file.h"

#include "platform/input_file.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace helpviewer {

namespace {

const QString kMagic = QStringLiteral("QILHELP 1");
// The first capture is the topic number, the second the text shown, which may be empty but cannot
// hold a closing bracket: "[[6|Adding]]" gives 6 and "Adding".
const QRegularExpression& LinkPattern() {
    static const QRegularExpression pattern(QStringLiteral("\\[\\[(\\d+)\\|([^\\]]*)\\]\\]"));
    return pattern;
}

HelpFileRead Damaged(int line, const QString& reason) {
    // The reason goes in last, so a percent sign and digit that it quotes from the file are not
    // taken for a place to fill.
    return {std::nullopt, QStringLiteral("line %1: %2").arg(line).arg(reason)};
}

// "@topic 6 Adding an application" gives 6 and the title.
bool ReadTopicLine(const QString& rest, HelpTopic& topic) {
    // Without a blank the index is -1 and left() returns the whole text, so "6" still reads as a
    // number but is refused for its empty title.
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    bool isNumber = false;
    topic.number = rest.left(blank).toInt(&isNumber);
    topic.title = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
    return isNumber && topic.number >= 0 && !topic.title.isEmpty();
}

void AddKeywords(const QString& rest, HelpTopic& topic) {
    for (const QString& keyword : rest.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!keyword.trimmed().isEmpty())
            topic.keywords << keyword.trimmed();
}

// Links name topics that may stand later in the file, so they are checked once all are read.
QString FirstBrokenLink(const HelpFile& file) {
    for (const HelpTopic& topic : file.topics)
        for (const QString& line : topic.lines) {
            if (!line.contains(QLatin1String("[[")))
                continue;
            auto links = LinkPattern().globalMatch(line);
            while (links.hasNext()) {
                const int target = links.next().captured(1).toInt();
                if (!file.Topic(target))
                    return QStringLiteral(
                               "topic %1 links to topic %2, which the file does not hold")
                        .arg(topic.number)
                        .arg(target);
            }
        }
    return {};
}

// Each stretch between links is escaped on its own, since escaping the finished line would also
// escape the anchors. "done" is the end of the last link handled.
QString InlineHtml(const QString& text) {
    QString html;
    qsizetype done = 0;
    auto links = LinkPattern().globalMatch(text);
    while (links.hasNext()) {
        const QRegularExpressionMatch link = links.next();
        html += text.mid(done, link.capturedStart() - done).toHtmlEscaped();
        // Both arguments are filled in by one call, so "%1" or "%2" within the link's text stays
        // as written.
        html += QStringLiteral("<a href=\"topic:%1\">%2</a>")
                    .arg(link.captured(1), link.captured(2).toHtmlEscaped());
        done = link.capturedEnd();
    }
    return html + text.mid(done).toHtmlEscaped();
}

// The values index the table of closing tags in TopicHtml; keep both in the same order.
enum class Block { None, Paragraph, List, Numbered, Typed };

// A list item: "- text", or "1. text" for a numbered list.
std::optional<Block> ListItem(const QString& line, QString& text) {
    // The blank after the dot is required: "12. Save" is an item with the text "Save", while "1.5
    // MB" is plain text.
    static const QRegularExpression numbered(QStringLiteral("^\\d+\\. "));
    if (line.startsWith(QLatin1String("- "))) {
        text = line.mid(2);
        return Block::List;
    }
    if (const QRegularExpressionMatch number = numbered.match(line); number.hasMatch()) {
        text = line.mid(number.capturedLength());
        return Block::Numbered;
    }
    return std::nullopt;
}

} // namespace

// The pointer leads into topics, so it holds only while that vector is unchanged. An unknown
// number gives null.
const HelpTopic* HelpFile::Topic(int number) const {
    const auto found = places.find(number);
    return found == places.end() ? nullptr : &topics[found->second];
}

QStringList HelpFile::Keywords() const {
    // Sorted by their folded case once, so that each spelling of a word stands beside the others
    // and the first one met in the file is kept.
    struct Keyword {
        QString folded;
        const QString* spelling;
    };
    std::vector<Keyword> all;
    for (const HelpTopic& topic : topics)
        for (const QString& keyword : topic.keywords)
            all.push_back({keyword.toCaseFolded(), &keyword});
    // The sort must be stable: with "Print" before "print" in the file, both fold to "print" and
    // the loop below keeps "Print".
    std::stable_sort(all.begin(), all.end(),
                     [](const Keyword& a, const Keyword& b) { return a.folded < b.folded; });
    QStringList keywords;
    for (size_t i = 0; i < all.size(); ++i)
        if (i == 0 || all[i].folded != all[i - 1].folded)
            keywords << *all[i].spelling;
    return keywords;
}

// Compares whole keywords without regard to case, so the one spelling that Keywords() keeps also
// finds topics that spell it otherwise.
std::vector<const HelpTopic*> HelpFile::TopicsFor(const QString& keyword) const {
    std::vector<const HelpTopic*> found;
    for (const HelpTopic& topic : topics)
        if (topic.keywords.contains(keyword, Qt::CaseInsensitive))
            found.push_back(&topic);
    return found;
}

HelpFileRead ParseHelpFile(const QByteArray& text) {
    if (text.contains('\0'))
        return Damaged(1, QStringLiteral("the file holds binary data, not text"));
    // Splitting an empty text still gives one empty line, so first() has a line to return and an
    // empty file fails the header check.
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    if (lines.first().trimmed() != kMagic)
        return Damaged(1, QStringLiteral("the file does not begin with \"%1\"").arg(kMagic));
    HelpFile file;
    for (int index = 1; index < lines.size(); ++index) {
        QString line = lines[index];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int lineNumber = index + 1;
        // Only the first column counts, here and for "@": an indented "#" or "@" is topic text.
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (!line.startsWith(QLatin1Char('@'))) {
            if (file.topics.empty()) {
                if (!line.trimmed().isEmpty())
                    return Damaged(lineNumber, QStringLiteral("text before the first topic"));
                continue;
            }
            file.topics.back().lines << line;
            continue;
        }
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString word = line.left(blank);
        const QString rest = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
        if (word == QLatin1String("@title")) {
            file.title = rest;
        } else if (word == QLatin1String("@topic")) {
            HelpTopic topic;
            if (!ReadTopicLine(rest, topic))
                return Damaged(lineNumber, QStringLiteral("a topic needs a number and a title"));
            // The place is the index the topic gets from the push_back below, so it must be taken
            // first. A number already held makes emplace return false.
            if (!file.places.emplace(topic.number, file.topics.size()).second)
                return Damaged(lineNumber,
                               QStringLiteral("topic %1 is there twice").arg(topic.number));
            file.topics.push_back(std::move(topic));
        } else if (word == QLatin1String("@keywords") && !file.topics.empty()) {
            AddKeywords(rest, file.topics.back());
        } else {
            return Damaged(lineNumber, QStringLiteral("\"%1\" is not understood here").arg(word));
        }
    }
    if (file.topics.empty())
        return Damaged(static_cast<int>(lines.size()), QStringLiteral("the file holds no topic"));
    if (const QString broken = FirstBrokenLink(file); !broken.isEmpty())
        return {std::nullopt, broken};
    // Contents() is asked only now, when at least one topic is known to exist.
    if (file.title.isEmpty())
        file.title = file.Contents().title;
    return {std::move(file), {}};
}

HelpFileRead ReadHelpFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {std::nullopt, QStringLiteral("the file does not exist")};
    if (!info.isFile())
        return {std::nullopt, QStringLiteral("it is not a regular file")};
    platform::InputFile in(path.toLocal8Bit().toStdString());
    if (!in.IsOpen())
        return {std::nullopt, QStringLiteral("the file cannot be read")};
    // Checked before the buffer is allocated, so the bound also limits the memory taken; a file of
    // exactly that size passes.
    if (in.Size() > kHelpFileBound)
        return {std::nullopt, QStringLiteral("the file is larger than %1 MB, the most a help "
                                             "file may be")
                                  .arg(kHelpFileBound / (1024 * 1024))};
    // Read as far as its size at the open: a file that grows meanwhile is cut there.
    QByteArray text(in.Size(), Qt::Uninitialized);
    const ssize_t got = in.Read(text.data(), static_cast<size_t>(text.size()));
    if (got < 0)
        return {std::nullopt, QStringLiteral("the file cannot be read")};
    // The buffer starts uninitialized, so after a short read the bytes past "got" must be cut off
    // before parsing.
    text.truncate(got);
    return ParseHelpFile(text);
}

QString TopicHtml(const HelpTopic& topic) {
    QString html = QStringLiteral("<h2>%1</h2>\n").arg(topic.title.toHtmlEscaped());
    Block open = Block::None;
    // Closes the open block before starting the next, so blocks never nest; with Block::None and
    // an empty start it only closes.
    const auto begin = [&](Block block, const QString& start) {
        static const char* const ends[] = {"", "</p>\n", "</li></ul>\n", "</li></ol>\n",
                                           "</pre>\n"};
        html += QLatin1String(ends[static_cast<int>(open)]);
        html += start;
        open = block;
    };
    for (const QString& line : topic.lines) {
        QString item;
        // Tested before blank lines and list items: an indented "- x" stays typed text, and a line
        // of just four spaces is an empty line within the block, while an empty line ends it.
        if (line.startsWith(QLatin1String("    "))) {
            if (open == Block::Typed)
                html += QLatin1Char('\n');
            else
                begin(Block::Typed, QStringLiteral("<pre>"));
            html += line.mid(4).toHtmlEscaped();
        } else if (line.trimmed().isEmpty()) {
            begin(Block::None, QString());
        } else if (const std::optional<Block> list = ListItem(line, item)) {
            // An item of the same kind continues the list. Otherwise a new one opens, so "3. Save"
            // after a paragraph starts at 3.
            if (open == *list)
                html += QLatin1String("</li><li>");
            else if (*list == Block::List)
                begin(*list, QStringLiteral("<ul><li>"));
            else
                // A numbered list broken by other text goes on with its own numbers.
                begin(*list, QStringLiteral("<ol start=\"%1\"><li>")
                                 .arg(line.section(QLatin1Char('.'), 0, 0)));
            html += InlineHtml(item);
        } else if (open == Block::Paragraph || open == Block::List || open == Block::Numbered) {
            // A line that follows on joins the open paragraph or item. Links are matched per line,
            // so one split over two lines stays plain text.
            html += QLatin1Char(' ') + InlineHtml(line.trimmed());
        } else {
            begin(Block::Paragraph, QStringLiteral("<p>"));
            html += InlineHtml(line.trimmed());
        }
    }
    // Closes the block still open when the topic's lines run out.
    begin(Block::None, QString());
    return html;
}

} // namespace helpviewer

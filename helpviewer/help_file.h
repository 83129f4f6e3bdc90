#pragma once

// The help file QIL.HLP: topics in a small marked-up text file that people can edit.
//
//   QILHELP 1                     the first line names the format
//   @title Quillet Help           the viewer's caption
//   # a remark                    skipped
//   @topic 6 Adding an application
//   @keywords store; winsock      the topic's keywords, separated by semicolons
//   Text, in paragraphs split by empty lines. A line beginning with "- " is a list item, one
//   beginning with four blanks is shown as typed, and [[5|the configuration window]] links to
//   topic 5.
//
// The first topic is the contents topic. The file is UTF-8.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <unordered_map>
#include <vector>

namespace helpviewer {

struct HelpTopic {
    int number = 0;
    QString title;
    QStringList keywords;
    QStringList lines;
};

struct HelpFile {
    QString title;
    std::vector<HelpTopic> topics;
    // Each topic's place in topics, by its number.
    std::unordered_map<int, size_t> places;

    const HelpTopic& Contents() const { return topics.front(); }
    const HelpTopic* Topic(int number) const;
    // Every keyword once, sorted without regard to case.
    QStringList Keywords() const;
    // The topics that carry the keyword, compared without regard to case.
    std::vector<const HelpTopic*> TopicsFor(const QString& keyword) const;
};

// A help file, or why it cannot be read ("line 12: ...").
struct HelpFileRead {
    std::optional<HelpFile> file;
    QString error;
};

// A help file larger than this is refused: the viewer answers no one while it reads one.
inline constexpr qint64 kHelpFileBound = 8 * 1024 * 1024;

HelpFileRead ParseHelpFile(const QByteArray& text);
// Reads only a regular file within the bound, opened without blocking (a pipe given as the help
// file would stop the viewer, a device might never end).
HelpFileRead ReadHelpFile(const QString& path);

// The topic as the viewer's page; a link's target is "topic:NUMBER".
QString TopicHtml(const HelpTopic& topic);

} // namespace helpviewer

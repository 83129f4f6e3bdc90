#include "common_dialog.h"

#include "ansi.h"
#include "platform/errors.h"

#include <QFileDialog>

#include <utility>

namespace platform::gui {

namespace {

FileChooser& Chooser() {
    static FileChooser chooser;
    return chooser;
}

HelpViewer& Viewer() {
    static HelpViewer viewer;
    return viewer;
}

// "*.*" matches every name on the original platform; here a name need not have a dot.
QString PatternForChooser(QString pattern) {
    pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    QStringList patterns = pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& one : patterns)
        if (one == QLatin1String("*.*"))
            one = QStringLiteral("*");
    return patterns.join(QLatin1Char(' '));
}

FileChoice ShowFileDialog(const CommonDialog& dialog, bool save) {
    QFileDialog chooser;
    chooser.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    chooser.setFileMode((dialog.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
    chooser.setOption(QFileDialog::DontConfirmOverwrite, !(dialog.Flags & OFN_OVERWRITEPROMPT));
    const QStringList filters = NameFilters(dialog.Filter);
    chooser.setNameFilters(filters);
    if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size())
        chooser.selectNameFilter(filters[dialog.FilterIndex - 1]);
    if (!dialog.FileName.empty())
        chooser.selectFile(FromAnsi(dialog.FileName));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return {true, {}};
    return {false, Ansi(chooser.selectedFiles().first())};
}

} // namespace

QStringList NameFilters(const std::string& filter) {
    const QStringList parts = FromAnsi(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString pattern = PatternForChooser(parts[i + 1]);
        // A description that already names its pattern in brackets would show it twice.
        const qsizetype bracket = description.lastIndexOf(QLatin1Char('('));
        if (bracket > 0 && description.endsWith(QLatin1Char(')')))
            description.truncate(bracket);
        filters << QStringLiteral("%1 (%2)").arg(description.trimmed(), pattern);
    }
    return filters;
}

int CommonDialog::ShowOpen() {
    return Show(false);
}

int CommonDialog::ShowSave() {
    return Show(true);
}

int CommonDialog::Show(bool save) {
    const FileChoice choice = Chooser() ? Chooser()(*this, save) : ShowFileDialog(*this, save);
    if (choice.error != ErrNone)
        return choice.error;
    if (choice.cancelled)
        return CancelError ? ErrCancel : ErrNone;
    FileName = choice.fileName;
    return ErrNone;
}

void CommonDialog::ShowHelp() {
    if (Viewer())
        Viewer()({HelpFile, HelpCommand, HelpKey, HelpContext});
}

FileChooser CommonDialog::SetFileChooser(FileChooser chooser) {
    return std::exchange(Chooser(), std::move(chooser));
}

HelpViewer CommonDialog::SetHelpViewer(HelpViewer viewer) {
    return std::exchange(Viewer(), std::move(viewer));
}

} // namespace platform::gui

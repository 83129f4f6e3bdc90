#include "common_dialog.h"

#include "ansi.h"
#include "platform/errors.h"
#include "platform/pointer.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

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

// Here a program is any file one may execute, whatever its name: a filter for Windows programs
// (*.exe) shows those as well. The chooser greys out the names its filter does not match instead
// of leaving them out, so that this model can still show the programs among them.
class ExecutablesAsPrograms : public QSortFilterProxyModel {
  public:
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
        if (ExtraProgram(mapToSource(index)))
            flags |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        return flags;
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        return sourceModel()->flags(index).testFlag(Qt::ItemIsEnabled) || ExtraProgram(index);
    }

  private:
    const QFileSystemModel& Files() const {
        return *static_cast<const QFileSystemModel*>(sourceModel());
    }
    bool ExtraProgram(const QModelIndex& index) const {
        return Files().nameFilters().contains(QStringLiteral("*.exe"), Qt::CaseInsensitive) &&
               !Files().isDir(index) && Files().fileInfo(index).isExecutable();
    }
};

FileChoice ShowFileDialog(const CommonDialog& dialog, bool save) {
    // Over the window it was opened from, on that window's monitor.
    QFileDialog chooser(QApplication::activeWindow());
    // The chooser's own widgets, which take the model below and wear the program's look.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    auto* programs = new ExecutablesAsPrograms;
    chooser.setProxyModel(programs);
    static_cast<QFileSystemModel*>(programs->sourceModel())->setNameFilterDisables(true);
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
    const DefaultPointerWhileWaiting choosing;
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

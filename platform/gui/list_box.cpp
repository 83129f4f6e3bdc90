/*
 * Shows a single-selection list of 8-bit texts through a Qt list view. The texts lie end to end in
 * one string with a table of end offsets, held by a private model that converts a row to a QString
 * only when it is asked for. ListBox passes edits to that model, which announces each change so
 * that view and selection stay in step. Selection is read from the selection model, not from Qt's
 * current row, because the two can differ.
 */
#include "list_box.h"

#include "ansi.h"

#include <QAbstractListModel>
#include <QKeyEvent>

namespace platform::gui {

std::string_view ListTexts::at(std::size_t index) const {
    // The index must be below size(); nothing checks it. The view points into the shared block, so
    // a later append, replace or erase can invalidate it.
    const std::size_t from = begin(index);
    return std::string_view(bytes_).substr(from, ends_[index] - from);
}

void ListTexts::append(std::string_view bytes) {
    bytes_ += bytes;
    ends_.push_back(bytes_.size());
}

void ListTexts::replace(std::size_t index, std::string_view bytes) {
    const std::size_t from = begin(index);
    const std::size_t length = ends_[index] - from;
    bytes_.replace(from, length, bytes);
    // The replaced row's end and those after it shift by the difference in length. With ends 2, 5,
    // 6, putting one byte in row 1 (length 3) gives 2, 3, 4. Subtracting first cannot wrap, since
    // each of these ends is at least the old length.
    for (std::size_t i = index; i < ends_.size(); ++i)
        ends_[i] = ends_[i] - length + bytes.size();
}

void ListTexts::erase(std::size_t index) {
    const std::size_t from = begin(index);
    const std::size_t length = ends_[index] - from;
    bytes_.erase(from, length);
    ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(index));
    // The entry at index is now the row that followed the erased one. Erasing row 1 from ends 2,
    // 5, 6 leaves 2, 6, and the shift by 3 makes them 2, 3.
    for (std::size_t i = index; i < ends_.size(); ++i)
        ends_[i] -= length;
}

class ListBox::Model : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(texts.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return FromAnsi(std::string(texts.at(static_cast<std::size_t>(index.row()))));
    }
    void Append(const std::string& bytes) {
        const int row = rowCount();
        // Qt requires the announcement before the texts change and the matching end call after, or
        // its stored indexes no longer fit the rows.
        beginInsertRows({}, row, row);
        texts.append(bytes);
        endInsertRows();
    }
    void Replace(int row, const std::string& bytes) {
        texts.replace(static_cast<std::size_t>(row), bytes);
        emit dataChanged(index(row), index(row), {Qt::DisplayRole});
    }
    void Remove(int row) {
        beginRemoveRows({}, row, row);
        texts.erase(static_cast<std::size_t>(row));
        endRemoveRows();
    }
    void Reset(ListTexts replacement) {
        // A reset drops the selection and the current row without a selectionChanged signal, so
        // itemSelectionChanged stays silent here.
        beginResetModel();
        texts = std::move(replacement);
        endResetModel();
    }

    ListTexts texts;
};

ListBox::ListBox(QWidget* parent) : QListView(parent), model_(new Model(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    // This must follow setModel, which gives the view a new selection model; a connection to an
    // earlier one would hear nothing.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListBox::itemSelectionChanged);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit itemDoubleClicked(index.row()); });
}

int ListBox::count() const {
    return model_->rowCount();
}

QString ListBox::text(int row) const {
    return FromAnsi(ansiText(row));
}

std::string ListBox::ansiText(int row) const {
    return std::string(model_->texts.at(static_cast<std::size_t>(row)));
}

void ListBox::addItem(const std::string& bytes) {
    model_->Append(bytes);
}

void ListBox::setText(int row, const std::string& bytes) {
    model_->Replace(row, bytes);
}

void ListBox::removeItem(int row) {
    model_->Remove(row);
}

void ListBox::setItems(ListTexts texts) {
    model_->Reset(std::move(texts));
}

int ListBox::selectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::setCurrentRow(int row) {
    // Row -1 gives an invalid index, so the clear takes effect and nothing is selected. This goes
    // straight to the selection model, past selectionCommand, which would refuse to clear.
    selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
}

// The caret of a list with nothing selected stands before the first entry, whichever row Qt
// has made current, so the first step down or up selects that entry.
void ListBox::keyPressEvent(QKeyEvent* event) {
    const bool step = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (step && event->modifiers() == Qt::NoModifier && selectedRow() == -1 && count() > 0) {
        setCurrentRow(0);
        // The key is used up here; passing it on as well would let the base class move a second
        // step.
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

// Neither Ctrl with a click or Space on the selected entry nor a click beside the entries takes
// the selection away.
QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    if (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect))
        return QItemSelectionModel::NoUpdate;
    return command;
}

QRect ListBox::visualItemRect(int row) const {
    return visualRect(model_->index(row));
}

} // namespace platform::gui

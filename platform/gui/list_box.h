#pragma once

#include <QListView>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gui {

// 8-bit texts kept one after another in one block: each costs its bytes and the place of its
// end, not an object and an allocation of its own, so a list of many short names stays small.
class ListTexts {
  public:
    std::size_t size() const { return ends_.size(); }
    std::string_view at(std::size_t index) const;
    void append(std::string_view bytes);
    void replace(std::size_t index, std::string_view bytes);
    void erase(std::size_t index);

  private:
    std::size_t begin(std::size_t index) const { return index == 0 ? 0 : ends_[index - 1]; }

    std::string bytes_;
    std::vector<std::size_t> ends_;
};

// A list box: a single-selection, unsorted list of 8-bit texts as the files hold them, each shown
// as FromAnsi reads it and given back byte for byte. Its rows are one line of one font, so they
// all take the first row's size: no other row is measured, and only the rows shown are drawn.
// As a list box of the period, Down or Up from no selection selects the first entry, and neither
// a click nor a key leaves it with none once an entry is selected.
class ListBox : public QListView {
    Q_OBJECT

  public:
    explicit ListBox(QWidget* parent = nullptr);

    int count() const;
    // The row's text as shown.
    QString text(int row) const;
    // The row's bytes as given.
    std::string ansiText(int row) const;
    void addItem(const std::string& bytes);
    void setText(int row, const std::string& bytes);
    void removeItem(int row);
    // Takes all the texts at once, in place of the present ones.
    void setItems(ListTexts texts);

    // The selected row, or -1.
    int selectedRow() const;
    // Makes the row current and the one selected; -1 leaves none current or selected.
    void setCurrentRow(int row);
    QRect visualItemRect(int row) const;

  signals:
    void itemSelectionChanged();
    void itemDoubleClicked(int row);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

  private:
    class Model;
    Model* model_;
};

} // namespace platform::gui

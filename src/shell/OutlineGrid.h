#pragma once

#include "store/AbbreviationRow.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QVector>

#include <optional>

namespace qw::shell {

// The rows of one headword as the outline grid shows them: the row itself
// is the data, its cells are how it reads.
class OutlineRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QVector<store::AbbreviationRow> rows);
    const store::AbbreviationRow* rowAt(int row) const;
    void removeRowAt(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<store::AbbreviationRow> m_rows;
};

// StringGridStenokuerzel: the outline grid of the word-search page. Its
// owner fills it and chooses its row; a change of the chosen row is told
// by rowChosen, except while the grid is filled or a row taken out.
class OutlineGrid : public QTableView {
    Q_OBJECT
public:
    explicit OutlineGrid(QWidget* parent);

    void setRows(QVector<store::AbbreviationRow> rows);
    int rowCount() const;
    // The chosen row, -1 for none.
    int currentRow() const;
    const store::AbbreviationRow* rowAt(int row) const;
    // Chooses a row (-1: none), as the user's click does.
    void chooseRow(int row);
    // The row above or below the chosen one; below an unchosen grid is the first.
    void step(bool down);
    // Takes a row out without telling.
    void removeRowQuietly(int row);
    // StringGridStenokuerzelResized: the code column takes the rest of the width.
    void sizeCodeColumn();

signals:
    void rowChosen(int row);

private:
    OutlineRowModel m_model;
    bool m_quiet = false;
};

} // namespace qw::shell

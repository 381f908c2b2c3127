#include "shell/OutlineGrid.h"

#include "wordsearch/WordSearch.h"

#include <QHeaderView>

namespace qw::shell {

namespace {

// The grid's columns are the row's cells after its id, which stays with the row.
constexpr int FirstCell = wordsearch::SpalteWbName;
constexpr int Columns = wordsearch::GitterSpalten - FirstCell;
constexpr int CodeColumn = wordsearch::SpalteKuerzel - FirstCell;
const int ColumnWidths[Columns] = {45, 35, 35, 35, 20, 20, 20, 35, 25, 246};
const char* const ColumnNames[Columns] = {"ColumnWbName", "ColumnSprache",     "ColumnLand",   "ColumnRegion",
                                          "ColumnStufe1", "ColumnStufe2",      "ColumnStufe3", "ColumnStenoSystem",
                                          "ColumnEngine", "ColumnKuerzel"};

bool centred(int cell) {
    return (cell >= wordsearch::SpalteStufe1 && cell <= wordsearch::SpalteStufe3) || cell == wordsearch::SpalteStenoSystem ||
           cell == wordsearch::SpalteEngine;
}

} // namespace

void OutlineRowModel::setRows(QVector<store::AbbreviationRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const store::AbbreviationRow* OutlineRowModel::rowAt(int row) const {
    return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
}

void OutlineRowModel::removeRowAt(int row) {
    if (!rowAt(row)) return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

int OutlineRowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int OutlineRowModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant OutlineRowModel::data(const QModelIndex& index, int role) const {
    const store::AbbreviationRow* row = rowAt(index.row());
    if (!row || index.column() < 0 || index.column() >= Columns) return {};
    const int cell = index.column() + FirstCell;
    if (role == Qt::DisplayRole) return wordsearch::gitterZellen(*row).value(cell);
    if (role == Qt::TextAlignmentRole && centred(cell)) return int(Qt::AlignCenter);
    return {};
}

QVariant OutlineRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Columns) return {};
    return QLatin1String(ColumnNames[section]);
}

OutlineGrid::OutlineGrid(QWidget* parent) : QTableView(parent), m_model(this) {
    setObjectName(QStringLiteral("StringGridStenokuerzel"));
    setModel(&m_model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(23);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
    for (int c = 0; c < Columns; ++c) setColumnWidth(c, ColumnWidths[c]);
    setMinimumHeight(3 * 23 + 4);
    setMaximumHeight(5 * 23 + 4);
    // Choosing the row that is chosen already tells nothing.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (!m_quiet && current.row() != previous.row()) emit rowChosen(current.row());
            });
}

void OutlineGrid::setRows(QVector<store::AbbreviationRow> rows) {
    m_quiet = true;
    m_model.setRows(std::move(rows));
    setCurrentIndex({});
    m_quiet = false;
}

int OutlineGrid::rowCount() const { return m_model.rowCount(); }

int OutlineGrid::currentRow() const { return currentIndex().row(); }

const store::AbbreviationRow* OutlineGrid::rowAt(int row) const { return m_model.rowAt(row); }

void OutlineGrid::chooseRow(int row) { setCurrentIndex(m_model.index(row, CodeColumn)); }

void OutlineGrid::step(bool down) {
    const int row = currentRow();
    const int n = rowCount();
    if (down) {
        if (row < 0 && n > 0) setCurrentIndex(m_model.index(0, 0));
        else if (row >= 0 && row < n - 1) setCurrentIndex(m_model.index(row + 1, 0));
    } else if (row > 0) {
        setCurrentIndex(m_model.index(row - 1, 0));
    }
}

void OutlineGrid::removeRowQuietly(int row) {
    m_quiet = true;
    m_model.removeRowAt(row);
    m_quiet = false;
}

void OutlineGrid::sizeCodeColumn() {
    int fixed = 0;
    for (int c = 0; c < CodeColumn; ++c)
        if (!isColumnHidden(c)) fixed += columnWidth(c);
    setColumnWidth(CodeColumn, std::max(0, width() - fixed - 34));
}

} // namespace qw::shell

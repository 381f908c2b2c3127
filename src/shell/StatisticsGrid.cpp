#include "shell/StatisticsGrid.h"

#include "store/DictionaryStatistics.h"

#include <QHeaderView>

namespace qw::shell {

void StatisticsModel::setTable(QStringList columns, QVector<QStringList> rows) {
    beginResetModel();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    endResetModel();
}

int StatisticsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int StatisticsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant StatisticsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const QStringList& row = m_rows[index.row()];
    if (index.column() >= row.size()) return {};
    if (role == Qt::DisplayRole) return row[index.column()];
    // The counts of the three levels stand at the right of their cells.
    if (role == Qt::TextAlignmentRole && index.column() >= m_columns.size() - 3)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant StatisticsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size()) return {};
    return m_columns[section];
}

StatisticsGrid::StatisticsGrid(QWidget* parent, const QString& objectName) : QTableView(parent), m_model(this) {
    setObjectName(objectName);
    setModel(&m_model);
    m_model.setTable({QStringLiteral("Spalte 1"), QStringLiteral("Spalte 2"), QStringLiteral("Spalte 3"),
                      QStringLiteral("Spalte 4"), QStringLiteral("Stufe 1"), QStringLiteral("Stufe 2"),
                      QStringLiteral("Stufe 3")},
                     {});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(23);
    horizontalHeader()->setDefaultSectionSize(70);
    setFixedHeight(140);
}

void StatisticsGrid::clearTable() { m_model.setTable({}, {}); }

void StatisticsGrid::setStatistik(const store::Statistik& s) {
    if (s.keineEintraege()) {
        m_model.setTable(s.spalten, {QStringList()});
        // A hidden page is not laid out yet: its section's width then.
        const int width = isVisible() ? this->width() : parentWidget()->maximumWidth();
        setColumnWidth(0, std::min(width, 2000) - 10);
        return;
    }
    m_model.setTable(s.spalten, s.zeilen);
    for (int c = 0; c < m_model.columnCount(); ++c) setColumnWidth(c, 70);
}

} // namespace qw::shell

#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <QVector>

namespace qw::store {
struct Statistik;
}

namespace qw::shell {

// The statistics of one dictionary as a grid shows them: its column heads
// and its groups, the last three columns the counts of the levels.
class StatisticsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(QStringList columns, QVector<QStringList> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_columns;
    QVector<QStringList> m_rows;
};

// StringGridHauptWbStatistik, StringGridCustomWbStatistik: a statistics
// grid of the dictionaries page.
class StatisticsGrid : public QTableView {
    Q_OBJECT
public:
    StatisticsGrid(QWidget* parent, const QString& objectName);

    // No columns and no rows.
    void clearTable();
    // The statistics' columns and groups; a dictionary without entries
    // shows its one line over an empty row as wide as the section.
    void setStatistik(const store::Statistik& statistik);

private:
    StatisticsModel m_model;
};

} // namespace qw::shell

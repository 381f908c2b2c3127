#pragma once

#include <QHash>
#include <QString>

namespace qw::datagen {

// A gettext message catalogue (.mo): English reference name to translation.
class MoCatalog {
public:
    static MoCatalog load(const QString& path);
    QString translate(const QString& msgid) const;
    bool isEmpty() const { return m_map.isEmpty(); }

private:
    QHash<QString, QString> m_map;
};

} // namespace qw::datagen

#pragma once

#include <QWidget>

class QLabel;

namespace qw::shell {

// PanelImpressum: logo, name, maker and the two version lines.
class ImprintPage : public QWidget {
    Q_OBJECT
public:
    explicit ImprintPage(QWidget* parent);

    QLabel* LabelImpressumVersionNummer;
    QLabel* LabelImpressumWbVersionNummer;
};

} // namespace qw::shell

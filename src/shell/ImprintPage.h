#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace qw {
class UiPort;
}

namespace qw::shell {

// PanelImpressum: logo, name, maker, the two version lines and the footer
// of links.
class ImprintPage : public QWidget {
    Q_OBJECT
public:
    // manualFile gives the manual the footer's manual link opens.
    ImprintPage(QWidget* parent, UiPort& ui, std::function<QString()> manualFile);

    // The program's version line and the main dictionary's.
    void setProgramVersion(const QString& text);
    void setDictionaryVersion(const QString& text);

private:
    QLabel* m_version;
    QLabel* m_dictionaryVersion;
};

} // namespace qw::shell

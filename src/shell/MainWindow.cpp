#include "shell/MainWindow.h"

#include "common/Constants.h"
#include "common/IniFile.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qw::shell {

MainWindow::MainWindow(QString programFolder, QWidget* parent)
    : QMainWindow(parent), m_programFolder(std::move(programFolder)), m_ui(this) {
    setObjectName(QStringLiteral("FormQuillwerk"));
    setWindowTitle(QStringLiteral("Quillwerk"));
    resize(1060, 628);
    setMinimumSize(650, 500);

    // The settings file is read once, here; a missing file gives the defaults.
    auto ini = IniFile::load(m_programFolder + SettingsFileName);
    m_settings = readSettings(ini.ok() ? ini.value() : IniFile());

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QLabel(QStringLiteral("Quillwerk"), central);
    header->setObjectName(QStringLiteral("LabelKopfzeile"));
    header->setStyleSheet(QStringLiteral("background:#428BCA;color:white;font-size:20px;padding:12px;"));
    layout->addWidget(header);

    auto* page = new QLabel(QStringLiteral("Kurzschrift DEK\n\nVersion %1 (%2)").arg(ProgramVersion, PlatformName),
                            central);
    page->setObjectName(QStringLiteral("PanelStartseite"));
    page->setAlignment(Qt::AlignCenter);
    layout->addWidget(page, 1);

    setCentralWidget(central);
}

MainWindow::~MainWindow() { m_ui.beginShutdown(); }

} // namespace qw::shell

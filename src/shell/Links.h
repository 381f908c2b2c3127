#pragma once

#include <QString>

#include <functional>

class QToolButton;
class QWidget;

namespace qw {
class UiPort;
}

namespace qw::shell {

// Pages on the maker's web server.
inline const QString DownloadSeite = QStringLiteral("download.htm");
inline const QString VersionenSeite = QStringLiteral("versionen.htm");
inline const QString SpendenSeite = QStringLiteral("spenden.htm");
// Pages of the manual, offline when the local manual has them.
inline const QString HandbuchInhalt = QStringLiteral("inhaltsverzeichnis.htm");
inline const QString HandbuchZeichenUebersicht = QStringLiteral("zeichenuebersicht_dek_01.htm");

// The address of a page at the root of the maker's web server.
QString webSeite(const QString& page);

// A help button that opens a page of the manual: from the local manual
// whose file manualFile gives, else from the web server.
QToolButton* manualButton(QWidget* parent, const char* name, const QString& hint);
void connectManualButton(QToolButton* button, UiPort& ui, std::function<QString()> manualFile, const QString& page);

// The imprint page's footer of link buttons, at the page's bottom.
void addImprintFooter(QWidget* imprintPage, UiPort& ui, std::function<QString()> offlineManualPath);

} // namespace qw::shell

/*
 * Builds the link buttons that open pages of the web site or the manual, and wires their clicks to
 * the UI port. A web link joins the page name to the server address and hands it to the desktop. A
 * manual link passes the local manual's path and the page name to the transfer code's help
 * function. The imprint footer is put together here in one call, while a single help button is
 * first created and then connected in a second step.
 */
#include "shell/Links.h"

#include "common/UiPort.h"
#include "shell/WrapLayout.h"
#include "shell/Theme.h"
#include "transfer/TextFiles.h"

#include <QBoxLayout>
#include <QToolButton>
#include <QWidget>

namespace qw::shell {

QString webSeite(const QString& page) { return transfer::HandbuchServer + page; }

namespace {

QToolButton* linkButton(QWidget* parent, const char* name, IconId icon, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    // A button without text shows its icon alone, so no empty space is kept beside it.
    b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    setMonochromeIcon(b, icon, 40);
    return b;
}

} // namespace

QToolButton* manualButton(QWidget* parent, const char* name, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    setMonochromeIcon(b, IconId::Help, 32);
    b->setIconSize(QSize(18, 18));
    b->setAutoRaise(true);
    // Without a focus policy, a click on the help button leaves the keyboard focus in the field
    // the user was working in.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The path function is kept and called at each click, so a manual path changed later takes effect
// without reconnecting. An empty function gives an empty path. Only a pointer to the port is
// stored, so the port must live as long as the button can be clicked.
void connectManualButton(QToolButton* button, UiPort& ui, std::function<QString()> manualFile, const QString& page) {
    UiPort* port = &ui;
    QObject::connect(button, &QToolButton::clicked, button, [port, manualFile = std::move(manualFile), page] {
        transfer::hilfeSeiteOeffnen(*port, manualFile ? manualFile() : QString(), page);
    });
}

void addImprintFooter(QWidget* imprintPage, UiPort& ui, std::function<QString()> offlineManualPath) {
    auto* footer = new QWidget(imprintPage);
    footer->setObjectName(QStringLiteral("LayoutImpressumFuss"));
    auto* flow = new WrapLayout(footer, 20, 10);
    flow->setContentsMargins(16, 10, 16, 16);
    UiPort* port = &ui;
    // Returns a click action for one page. Pointer and page name are captured by value because the
    // action runs long after this function and its locals are gone.
    auto web = [port](const QString& page) { return [port, page] { port->openWithDesktop(webSeite(page)); }; };
    const struct {
        const char* name;
        IconId icon;
        QString text;
        QString hint;
        std::function<void()> action;
    } buttons[] = {
        {"ButtonImpressumVersion", IconId::Reload, QStringLiteral("Programmversion"),
         QStringLiteral("Prüfung auf neue Programmversion > Online..."), web(DownloadSeite)},
        {"ButtonImpressumWbVersion", IconId::Books, QStringLiteral("Wörterbuchversion"),
         QStringLiteral("Prüfung auf neue Wörterbuchversion > Online..."), web(DownloadSeite)},
        {"ButtonImpressumAenderungen", IconId::File, QStringLiteral("Versionshistorie"),
         QStringLiteral("Versionshistorie anzeigen > Online..."), web(VersionenSeite)},
        {"ButtonImpressumSpenden", IconId::Logo, QStringLiteral("Spenden"),
         QStringLiteral("Spendenmöglichkeit > Online..."), web(SpendenSeite)},
        {"ButtonImpressumHandbuch", IconId::Help, QStringLiteral("Handbuch"),
         QStringLiteral("Handbuch anzeigen > Offline/Online"),
         [port, offlineManualPath] {
             transfer::hilfeSeiteOeffnen(*port, offlineManualPath ? offlineManualPath() : QString(), HandbuchInhalt);
         }},
    };
    for (const auto& b : buttons) {
        auto* button = linkButton(footer, b.name, b.icon, b.text, b.hint);
        // The connection keeps its own copy of the action, so the local table may end with the
        // function; the footer as context ends the connection when it is destroyed.
        QObject::connect(button, &QToolButton::clicked, footer, b.action);
        flow->addWidget(button);
    }
    // On a page without a box layout the footer stays a child of the page but is not placed by its
    // layout.
    if (auto* box = qobject_cast<QBoxLayout*>(imprintPage->layout())) box->addWidget(footer);
}

} // namespace qw::shell

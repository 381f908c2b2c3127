#include "shell/MainMenuPage.h"

#include "shell/Icons.h"
#include "shell/WrapLayout.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw::shell {

namespace {

template <typename W>
W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& name) {
    auto* l = named(new QLabel(text, parent), name);
    l->setTextFormat(Qt::PlainText);
    l->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    return l;
}

} // namespace

MainMenuPage::MainMenuPage(QWidget* parent, MainMenuPageHost host) : QWidget(parent), m_host(std::move(host)) {
    setObjectName(QStringLiteral("PanelHauptmenue"));
    setAttribute(Qt::WA_StyledBackground);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* scroll = named(new QScrollArea(this), QStringLiteral("ScrollBoxHauptmenue"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("LayoutHauptmenueInhalt"));
    auto* centre = new QVBoxLayout(inner);
    centre->addStretch(1);
    auto* flow = named(new QWidget(inner), QStringLiteral("FlowLayout1Hauptmenue"));
    // The tiles wrap into centred rows when the page is too narrow for both.
    auto* tiles = new WrapLayout(flow, 25, 20);
    auto tile = [&](const char* name, IconId icon, const QString& text, auto action) {
        auto* b = named(new QToolButton(flow), QLatin1String(name));
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(shellIcon(icon, QColor(0x42, 0x8B, 0xCA), 96));
        b->setIconSize(QSize(72, 72));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(220, 165);
        b->setProperty("kachel", true);
        connect(b, &QToolButton::clicked, this, action);
        tiles->addWidget(b);
        return b;
    };
    ButtonTextUebertragen = tile("ButtonTextUebertragen", IconId::Text, QStringLiteral("Text übertragen"), [this] {
        if (m_host.PanelTextUebertragenZeigen) m_host.PanelTextUebertragenZeigen();
    });
    ButtonWortSuchen = tile("ButtonWortSuchen", IconId::Search, QStringLiteral("Wort suchen"), [this] {
        if (m_host.PanelWortSuchenZeigen) m_host.PanelWortSuchenZeigen();
    });
    centre->addWidget(flow);
    centre->addStretch(1);
    scroll->setWidget(inner);
    v->addWidget(scroll, 1);

    // The update notes; the update check shows them.
    LayoutHauptmenueFuss = named(new QWidget(this), QStringLiteral("LayoutHauptmenueFuss"));
    // Side by side, centred, wrapping into rows.
    auto* notes = new WrapLayout(LayoutHauptmenueFuss, 5, 10);
    notes->setContentsMargins(0, 5, 0, 5);
    for (const char* n : {"LayoutHauptmenueAktuell", "LayoutHauptmenueVersion", "LayoutHauptmenueWbVersion",
                          "LayoutHauptmenueOfflineHB", "LayoutHauptmenueAenderungen"}) {
        auto* note = named(new QWidget(LayoutHauptmenueFuss), QLatin1String(n));
        note->hide();
        notes->addWidget(note);
    }
    LayoutHauptmenueAktuell = LayoutHauptmenueFuss->findChild<QWidget*>(QStringLiteral("LayoutHauptmenueAktuell"));
    LayoutHauptmenueFuss->hide();
    v->addWidget(LayoutHauptmenueFuss);

    auto* bar = named(new QWidget(this), QStringLiteral("ToolBarHauptmenueFussbereich"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(48);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(12, 0, 12, 0);
    h->setSpacing(8);
    SwitchCacheWBs = named(new QCheckBox(bar), QStringLiteral("SwitchCacheWBs"));
    SwitchCacheWBs->setToolTip(QStringLiteral("Wörterbuch-Cache ein-/ausschalten"));
    SwitchCacheWBs->setProperty("schalter", true);
    SwitchCacheStenogramme = named(new QCheckBox(bar), QStringLiteral("SwitchCacheStenogramme"));
    SwitchCacheStenogramme->setToolTip(QStringLiteral("Stenogramm-Cache ein-/ausschalten"));
    SwitchCacheStenogramme->setProperty("schalter", true);
    h->addWidget(SwitchCacheWBs);
    h->addWidget(plainLabel(QStringLiteral("Cache Wörterbücher"), bar, QStringLiteral("LabelCacheWBs")));
    h->addSpacing(8);
    h->addWidget(SwitchCacheStenogramme);
    h->addWidget(plainLabel(QStringLiteral("Cache Stenogramme"), bar, QStringLiteral("LabelCacheStenogramme")));
    h->addStretch(1);
    v->addWidget(bar);

    connect(SwitchCacheWBs, &QCheckBox::clicked, this, [this](bool on) {
        if (m_host.SwitchCacheWBsClick) m_host.SwitchCacheWBsClick(on);
    });
    connect(SwitchCacheStenogramme, &QCheckBox::clicked, this, [this](bool on) {
        if (m_host.SwitchCacheStenogrammeClick) m_host.SwitchCacheStenogrammeClick(on);
    });
}

} // namespace qw::shell

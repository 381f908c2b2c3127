/*
 * Builds the start page from top to bottom: a scrolling area with two tiles, a row of update notes
 * that starts hidden, and a fixed bar with two cache switches. Clicks on tiles and switches go out
 * through the host's callbacks, while the window calls back in to show or dismiss notes and to
 * reset or remove switches. The page holds no cache state beyond the check marks. All widgets are
 * created in the constructor, so the other methods use their pointers without testing them.
 */
#include "shell/MainMenuPage.h"

#include "shell/Icons.h"
#include "shell/LayoutEdit.h"
#include "shell/Theme.h"
#include "shell/UpdateCheck.h"
#include "shell/WrapLayout.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw::shell {

namespace {

// Names a widget and returns it with its own type, so that creating, naming and storing fit in one
// expression.
template <typename W>
W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& name) {
    auto* l = named(new QLabel(text, parent), name);
    l->setTextFormat(Qt::PlainText);
    // With the Minimum policy the layout does not squeeze the label below the width of its text.
    l->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    return l;
}

} // namespace

MainMenuPage::MainMenuPage(QWidget* parent, UiPort& ui, MainMenuPageHost host)
    : QWidget(parent), m_ui(ui), m_host(std::move(host)) {
    setObjectName(QStringLiteral("PanelHauptmenue"));
    setAttribute(Qt::WA_StyledBackground);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* scroll = named(new QScrollArea(this), QStringLiteral("ScrollBoxHauptmenue"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it. Its layout is filled before that.
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("LayoutHauptmenueInhalt"));
    auto* centre = new QVBoxLayout(inner);
    // Equal stretches above and below the tiles keep them vertically centred; as the scroll area
    // resizes its content, they take up spare height and shrink to nothing before scrolling
    // starts.
    centre->addStretch(1);
    auto* flow = named(new QWidget(inner), QStringLiteral("FlowLayout1Hauptmenue"));
    // The tiles wrap into centred rows when the page is too narrow for both.
    auto* tiles = new WrapLayout(flow, 25, 20);
    // Creates one tile. The references captured here are used only while the constructor runs; the
    // action is copied into the connection and lives on with it.
    auto tile = [&](const char* name, IconId icon, const QString& text, auto action) {
        auto* b = named(new QToolButton(flow), QLatin1String(name));
        b->setText(text);
        b->setToolTip(text);
        // Blue in the light theme, a paler blue in the dark one.
        setTwinIcon(b, icon, QColor(0x42, 0x8B, 0xCA), QColor(0x8F, 0xBF, 0xE8), 96);
        b->setIconSize(QSize(72, 72));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(220, 165);
        b->setProperty("kachel", true);
        connect(b, &QToolButton::clicked, this, action);
        tiles->addWidget(b);
        return b;
    };
    tile("ButtonTextUebertragen", IconId::Text, QStringLiteral("Text übertragen"), [this] {
        // The callback is looked up at the click, and an empty one makes the tile do nothing.
        if (m_host.PanelTextUebertragenZeigen) m_host.PanelTextUebertragenZeigen();
    });
    tile("ButtonWortSuchen", IconId::Search, QStringLiteral("Wort suchen"), [this] {
        if (m_host.PanelWortSuchenZeigen) m_host.PanelWortSuchenZeigen();
    });
    centre->addWidget(flow);
    centre->addStretch(1);
    scroll->setWidget(inner);
    v->addWidget(scroll, 1);

    // The update notes; the update check shows them.
    m_notes = named(new QWidget(this), QStringLiteral("LayoutHauptmenueFuss"));
    // Side by side, centred, wrapping into rows.
    auto* notes = new WrapLayout(m_notes, 5, 10);
    notes->setContentsMargins(0, 5, 0, 5);
    for (const char* n : {"LayoutHauptmenueAktuell", "LayoutHauptmenueVersion", "LayoutHauptmenueWbVersion",
                          "LayoutHauptmenueOfflineHB", "LayoutHauptmenueAenderungen"}) {
        auto* note = named(new QWidget(m_notes), QLatin1String(n));
        // An explicit hide keeps each note hidden when the row itself is shown, so notes have to
        // be shown one by one.
        note->hide();
        notes->addWidget(note);
    }
    // Found by name, so it must come after the loop that creates the notes, and the name must
    // match the one in the list.
    m_upToDate = m_notes->findChild<QWidget*>(QStringLiteral("LayoutHauptmenueAktuell"));
    m_notes->hide();
    v->addWidget(m_notes);

    auto* bar = named(new QWidget(this), QStringLiteral("ToolBarHauptmenueFussbereich"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(48);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(12, 0, 12, 0);
    h->setSpacing(8);
    m_dictionaryCache = named(new QCheckBox(bar), QStringLiteral("SwitchCacheWBs"));
    m_dictionaryCache->setToolTip(QStringLiteral("Wörterbuch-Cache ein-/ausschalten"));
    m_dictionaryCache->setProperty("schalter", true);
    m_outlineCache = named(new QCheckBox(bar), QStringLiteral("SwitchCacheStenogramme"));
    m_outlineCache->setToolTip(QStringLiteral("Stenogramm-Cache ein-/ausschalten"));
    m_outlineCache->setProperty("schalter", true);
    m_outlineCacheLabel = plainLabel(QStringLiteral("Cache Stenogramme"), bar, QStringLiteral("LabelCacheStenogramme"));
    h->addWidget(m_dictionaryCache);
    h->addWidget(plainLabel(QStringLiteral("Cache Wörterbücher"), bar, QStringLiteral("LabelCacheWBs")));
    h->addSpacing(8);
    h->addWidget(m_outlineCache);
    h->addWidget(m_outlineCacheLabel);
    h->addStretch(1);
    v->addWidget(bar);

    // Connected to clicked, not toggled: only the user's action reaches the host, and setting the
    // switch from code does not.
    connect(m_dictionaryCache, &QCheckBox::clicked, this, [this](bool on) {
        if (m_host.SwitchCacheWBsClick) m_host.SwitchCacheWBsClick(on);
    });
    connect(m_outlineCache, &QCheckBox::clicked, this, [this](bool on) {
        if (m_host.SwitchCacheStenogrammeClick) m_host.SwitchCacheStenogrammeClick(on);
    });
    // The layout-edit mode's boxes over the tiles and its tags.
    tagMainMenu(this);
}

// The shell:: prefix is needed: without it the name would resolve to this method instead of the
// free function.
void MainMenuPage::showUpdateNotes(const UpdateNotes& notes) { shell::showUpdateNotes(m_notes, notes, m_ui); }

void MainMenuPage::hideUpToDateNote() {
    // Asks whether the note would show if its row did. The window hides all pages before it calls
    // this, so a plain isVisible would give false even for a note that had been up. When the note
    // is not set to show, the row and its other notes stay as they are.
    if (!m_upToDate->isVisibleTo(m_notes)) return;
    m_notes->hide();
    m_upToDate->hide();
}

// setChecked does not emit clicked, so the host's callback is not run and the caller has to end
// the cache itself.
void MainMenuPage::dictionaryCacheSwitchOff() { m_dictionaryCache->setChecked(false); }

void MainMenuPage::outlineCacheSwitchOff() { m_outlineCache->setChecked(false); }

void MainMenuPage::hideOutlineCacheSwitch() {
    // Disabled as well as hidden, so that showing it again alone would not make it usable. The
    // check mark is left unchanged.
    m_outlineCache->setEnabled(false);
    m_outlineCache->hide();
    m_outlineCacheLabel->hide();
}

} // namespace qw::shell

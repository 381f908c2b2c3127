/*
 * Builds the settings page and keeps three things in step: the controls, the settings values in
 * memory and the settings file. The constructor creates the cards and connects the user's choices;
 * setUpFromSettings and the fill methods then bring in stored values and lists without triggering
 * those handlers. A handler returns early when nothing has changed; otherwise it updates the value
 * in memory and writes the file, and some also refresh the store's lists. File path, store and
 * program folder are asked of the host at the time of use, and an unset callback counts as absent.
 */
#include "shell/SettingsPage.h"

#include "wordsearch/ComboEditRules.h"

#include "common/Constants.h"
#include "shell/CardFlow.h"
#include "store/DataStore.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace qw::shell {

namespace {

// Shown in a picker box while no path is set. The picker code compares against it, so that the
// placeholder is not taken for a path.
const QString Choose = QStringLiteral("<Verzeichnis wählen>");

// The file's words for the start pages, in the order of the entries of PopupBoxEinstUIMaske: index
// 2 there is written as Wort_suchen. A new page needs an entry in both lists and higher limits in
// setUpFromSettings and PopupBoxEinstUIMaskeChange.
const QStringList MaskeWerte{QStringLiteral("Startseite"),     QStringLiteral("Text_uebertragen"),
                             QStringLiteral("Wort_suchen"),    QStringLiteral("Woerterbuecher"),
                             QStringLiteral("Einstellungen"),  QStringLiteral("Impressum")};

QLabel* plain(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    // Keeps Qt from guessing the format and reading markup into a label's text.
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// One group: a header for the flow and a section with its rows.
struct Group {
    QLabel* header;
    QWidget* section;
    QGridLayout* grid;
    int rows = 0;
};

// The grid starts empty and is filled by row. Its second column takes the spare width, so the
// controls grow with the section while the labels keep theirs.
Group group(QWidget* parent, const QString& title, const QString& sectionName) {
    Group g{plain(title, parent), new QWidget(parent), nullptr};
    g.header->setProperty("abschnitt", true);
    g.header->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    g.section->setObjectName(sectionName);
    g.grid = new QGridLayout(g.section);
    g.grid->setContentsMargins(0, 0, 0, 0);
    g.grid->setColumnStretch(1, 1);
    return g;
}

// Adds a label and its control as the next line of the group and hands the control back with its
// own type, so the caller can store it directly. The grid makes both children of the section,
// whatever parent the control was built with. The group comes by reference because its rows
// counter decides where the next line goes. labelOut receives the label for callers that change it
// later.
template <typename Box>
Box* row(Group& g, const QString& label, Box* box, const QString& name, const QString& hint, QLabel** labelOut = nullptr) {
    auto* l = plain(label, g.section);
    l->setWordWrap(true);
    l->setFixedWidth(200);
    box->setObjectName(name);
    box->setToolTip(hint);
    box->setMinimumHeight(32);
    g.grid->addWidget(l, g.rows, 0);
    g.grid->addWidget(box, g.rows, 1);
    g.grid->setRowMinimumHeight(g.rows, 48);
    ++g.rows;
    if (labelOut) *labelOut = l;
    return box;
}

QComboBox* popup(QWidget* parent, const QStringList& items) {
    auto* b = new QComboBox(parent);
    b->addItems(items);
    return b;
}

void setIndex(QComboBox* box, int index) {
    // Holds back currentIndexChanged; activated is not sent for a change made in code anyway.
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
}

// Turns the box into a one-line display of a path. An empty or blank text shows the placeholder
// instead; any other text is shown untrimmed, so currentText gives back the exact path.
void setSingleLine(QComboBox* box, const QString& text) {
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(text.trimmed().isEmpty() ? Choose : text);
    box->setCurrentIndex(0);
}

} // namespace

SettingsPage::SettingsPage(QWidget* parent, UiPort& ui, SettingsValues& settings, SettingsPageHost host)
    : QWidget(parent), m_ui(ui), m_settings(settings), m_host(std::move(host)) {
    setObjectName(QStringLiteral("PanelEinstellungen"));
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    ScrollBoxEinstellungen = new CardFlow(this, QStringLiteral("ScrollBoxEinstellungen"),
                                          QStringLiteral("FlowLayoutEinstellungen"), 790, 755);
    v->addWidget(ScrollBoxEinstellungen);
    QWidget* flow = ScrollBoxEinstellungen->flow();

    Group ui1 = group(flow, QStringLiteral("Programm/UI"), QStringLiteral("LayoutEinst_01_UI"));
    PopupBoxEinstUISprache =
        row(ui1, QStringLiteral("Sprache/Language:"), popup(flow, {"de - Deutsch", "en - English"}),
            QStringLiteral("PopupBoxEinstUISprache"), QStringLiteral("Wählen Sie hier die Sprache der Benutzeroberfläche."));
    // Disabled and without a handler, so the user cannot change it and nothing is written for it.
    // The same goes for PopupBoxEinstSchriftsystem and PopupBoxEinstStenoEngine below.
    PopupBoxEinstUISprache->setEnabled(false);
    PopupBoxEinstUILayout = row(ui1, QStringLiteral("Layout bei Programmstart:"),
                                popup(flow, {"helles Layout", "dunkles Layout"}), QStringLiteral("PopupBoxEinstUILayout"),
                                QStringLiteral("Wählen Sie hier, welches Layout bei Programmstart eingestellt werden soll."));
    PopupBoxEinstUIMaske = row(ui1, QStringLiteral("Maske bei Programmstart:"),
                               popup(flow, {"Startseite", "Text übertragen", "Wort suchen", "Wörterbücher",
                                            "Einstellungen", "Impressum"}),
                               QStringLiteral("PopupBoxEinstUIMaske"),
                               QStringLiteral("Wählen Sie hier, welche Maske nach dem Programmstart angezeigt werden soll."));
    PopupBoxEinstUIMenue = row(ui1, QStringLiteral("Seitenmenü bei Programmstart:"),
                               popup(flow, {"ausgeblendet", "Buttonleiste"}), QStringLiteral("PopupBoxEinstUIMenue"),
                               QStringLiteral("Wählen Sie hier, ob das Seitenmenü bei Programmstart angezeigt werden soll."));
    ComboBoxEinstUIHandbuch = row(ui1, QStringLiteral("Offline-Handbuch:"), new PickerBox(flow),
                                  QStringLiteral("ComboBoxEinstUIHandbuch"),
                                  QStringLiteral("Wählen Sie das Verzeichnis des Offline-Handbuchs."), &LabelEinstUIHandbuch);
    // row names only the control, so the label that came back through its last argument gets its
    // object name here.
    LabelEinstUIHandbuch->setObjectName(QStringLiteral("LabelEinstUIHandbuch"));
    ComboBoxEinstUIDatenpfad = row(ui1, QStringLiteral("Wörterbücher:"), new PickerBox(flow),
                                   QStringLiteral("ComboBoxEinstUIDatenpfad"),
                                   QStringLiteral("Wählen Sie das Verzeichnis der Wörterbücher."), &LabelEinstUIDatenpfad);
    LabelEinstUIDatenpfad->setObjectName(QStringLiteral("LabelEinstUIDatenpfad"));

    Group sp = group(flow, QStringLiteral("Sprachen"), QStringLiteral("LayoutEinst_02_Sprachen"));
    PopupBoxEinstHauptsprachen =
        row(sp, QStringLiteral("Umfang der Sprachauswahl:"), popup(flow, {"Hauptsprachen", "Alle Sprachen"}),
            QStringLiteral("PopupBoxEinstHauptsprachen"),
            QStringLiteral("Wählen Sie hier, ob alle Sprachen oder nur die Hauptsprachen zu Auswahl stehen sollen."));
    // The boxes made here start without entries. The lines come later through fillLanguageBoxes,
    // fillCountryBox and Einstellungen_RegionenSuchen, and 20 limits how many of them the open
    // list shows at once.
    auto listBox = [&](const QString& label, const QString& name, const QString& hint) {
        auto* b = row(sp, label, new QComboBox(flow), name, hint);
        b->setMaxVisibleItems(20);
        return b;
    };
    ComboBoxEinstSprache1 = listBox(QStringLiteral("Erste Sprache:"), QStringLiteral("ComboBoxEinstSprache1"),
                                    QStringLiteral("Wählen Sie hier die Standard-Sprache der Stenogramme."));
    ComboBoxEinstSprache2 = listBox(QStringLiteral("Zweite Sprache:"), QStringLiteral("ComboBoxEinstSprache2"),
                                    QStringLiteral("Wählen Sie hier die Zweit-Sprache der Stenogramme."));
    ComboBoxEinstLand = listBox(QStringLiteral("Land:"), QStringLiteral("ComboBoxEinstLand"),
                                QStringLiteral("Wählen Sie hier, welches Land standardmäßig vorgeschlagen werden soll."));
    ComboBoxEinstRegion = listBox(QStringLiteral("Region:"), QStringLiteral("ComboBoxEinstRegion"),
                                  QStringLiteral("Wählen Sie hier, welche Region standardmäßig vorgeschlagen werden soll."));
    // Placeholder lines until the real lists arrive. The region box also stays disabled until a
    // lookup brings more than one entry.
    ComboBoxEinstLand->addItem(QStringLiteral("---"));
    ComboBoxEinstRegion->addItem(QStringLiteral("---"));
    ComboBoxEinstRegion->setEnabled(false);
    PopupBoxEinstSchriftsystem =
        row(sp, QStringLiteral("Schriftsystem:"),
            popup(flow, {"DEK - Deutsche Einheitskurzschrift", "STS - Einigungssystem Stolze/Schrey", "GAB - Gabelsberger"}),
            QStringLiteral("PopupBoxEinstSchriftsystem"), QStringLiteral("Wählen Sie hier das Standard-Schriftsystem."));
    PopupBoxEinstSchriftsystem->setEnabled(false);
    PopupBoxEinstStenoEngine =
        row(sp, QStringLiteral("Steno-Engine:"),
            popup(flow, {"de - Deutsche Vokale", "en - Englische Aussprache", "fr  - Französische Aussprache"}),
            QStringLiteral("PopupBoxEinstStenoEngine"), QStringLiteral("Wählen Sie hier die Stardard-StenoEngine."));
    PopupBoxEinstStenoEngine->setEnabled(false);

    Group tr = group(flow, QStringLiteral("Text übertragen"), QStringLiteral("LayoutEinst_03_Uebertragung"));
    // The list begins at 2, so the stored count is the index plus 2; setUpFromSettings and the
    // change handler both reckon with that offset.
    PopupBoxEinstAnzahlWortverbindungen =
        row(tr, QStringLiteral("Wie viele Wörter sollen maximal verbunden werden?"),
            popup(flow, {"2", "3", "4", "5", "6", "7", "8", "9"}), QStringLiteral("PopupBoxEinstAnzahlWortverbindungen"),
            QStringLiteral("Wählen Sie hier, wie viele Wörter für Wortverbinden geprüft werden sollen."));

    Group up = group(flow, QStringLiteral("Update"), QStringLiteral("LayoutEinst_04_Update"));
    PopupBoxEinstUpdateHaeufigkeit =
        row(up, QStringLiteral("Wie oft soll nach Updates gesucht werden?"),
            popup(flow, {"Nie", "Täglich", "1 mal in der Woche", "1 mal in 14 Tagen", "1 mal im Monat"}),
            QStringLiteral("PopupBoxEinstUpdateHaeufigkeit"),
            QStringLiteral("Wählen Sie hier, wie häufig nach Updates gesucht werden soll."));

    for (Group* g : {&ui1, &sp, &tr, &up}) ScrollBoxEinstellungen->addCard(g->header, 200, g->section);

    // Only the user's choices act; setting a control from the settings does not.
    connect(PopupBoxEinstUILayout, &QComboBox::activated, this, &SettingsPage::PopupBoxEinstUILayoutChange);
    connect(PopupBoxEinstUIMaske, &QComboBox::activated, this, &SettingsPage::PopupBoxEinstUIMaskeChange);
    connect(PopupBoxEinstUIMenue, &QComboBox::activated, this, &SettingsPage::PopupBoxEinstUIMenueChange);
    connect(PopupBoxEinstHauptsprachen, &QComboBox::activated, this, &SettingsPage::PopupBoxEinstHauptsprachenChange);
    connect(PopupBoxEinstAnzahlWortverbindungen, &QComboBox::activated, this,
            &SettingsPage::PopupBoxEinstAnzahlWortverbindungenChange);
    connect(PopupBoxEinstUpdateHaeufigkeit, &QComboBox::activated, this,
            &SettingsPage::PopupBoxEinstUpdateHaeufigkeitChange);
    // Qt sends activated even when the user picks the entry already selected, so the handlers
    // compare with the stored value themselves.
    connect(ComboBoxEinstSprache1, &QComboBox::activated, this, [this] { ComboBoxEinstSprache1ClosePopup(); });
    connect(ComboBoxEinstSprache2, &QComboBox::activated, this, [this] { ComboBoxEinstSprache2ClosePopup(); });
    // The order matters: the handler refills the region box first, and only then does landGewaehlt
    // let RegionMirror copy that list into the word search. The signal also goes out when the
    // country stayed the same, because an early return in the handler ends only the handler.
    connect(ComboBoxEinstLand, &QComboBox::activated, this, [this] {
        ComboBoxEinstLandClosePopup();
        emit landGewaehlt();
    });
    connect(ComboBoxEinstRegion, &QComboBox::activated, this, [this] {
        ComboBoxEinstRegionClosePopup();
        emit regionGewaehlt();
    });
    connect(ComboBoxEinstUIDatenpfad, &PickerBox::picked, this, &SettingsPage::ComboBoxEinstUIDatenpfadClick);
    connect(ComboBoxEinstUIHandbuch, &PickerBox::picked, this, &SettingsPage::ComboBoxEinstUIHandbuchClick);
}

// Built anew for each use, so it takes the path the host gives at that moment. Without the
// callback the path is empty.
SettingsWriter SettingsPage::writer() const {
    return SettingsWriter(m_host.settingsFilePath ? m_host.settingsFilePath() : QString(), m_ui);
}

// Where a handler asks this first, a choice made without a settings file still takes effect in
// memory.
bool SettingsPage::pathSet() const { return m_host.settingsFilePath && !m_host.settingsFilePath().isEmpty(); }

// Translates stored values into list positions. Page, word count and update interval are clamped,
// so a value out of range still selects an entry: a word count of 4 selects index 2, while 12 is
// cut to 9 and selects index 7. Only the display is clamped; the value in m_settings stays as it
// was. Languages, country and region are left to the fill methods.
void SettingsPage::setUpFromSettings() {
    setIndex(PopupBoxEinstUILayout, m_settings.EinstLayoutHell == 1 ? 0 : 1);
    setIndex(PopupBoxEinstUIMaske, std::clamp(m_settings.EinstMaske, 0, 5));
    setIndex(PopupBoxEinstUIMenue, m_settings.EinstSeitenmenue == 1 ? 1 : 0);
    // Anything other than H counts as all languages, in step with
    // PopupBoxEinstHauptsprachenChange.
    setIndex(PopupBoxEinstHauptsprachen, m_settings.EinstSprachenAlle == QLatin1String("H") ? 0 : 1);
    setIndex(PopupBoxEinstAnzahlWortverbindungen, std::clamp(m_settings.EinstWortVerbindungen, 2, 9) - 2);
    setIndex(PopupBoxEinstUpdateHaeufigkeit, std::clamp(m_settings.EinstUpdateIntervall, 0, 4));
    setSingleLine(ComboBoxEinstUIHandbuch, m_settings.OfflineManualPath);
    setSingleLine(ComboBoxEinstUIDatenpfad, m_settings.DictionaryFolderSetting);
}

// ------------------------------------------------------------ list boxes

void SettingsPage::fillLanguageBoxes(const store::LanguageBoxes& boxes) {
    // Puts the sizes of the two lists into the entries in German notation, 1234 as 1.234. Without
    // a store the entries keep their present text.
    if (store::DataStore* s = m_host.store ? m_host.store() : nullptr) {
        const QLocale german(QLocale::German);
        const QSignalBlocker block(PopupBoxEinstHauptsprachen);
        PopupBoxEinstHauptsprachen->setItemText(
            0, QStringLiteral("Hauptsprachen (%1)").arg(german.toString(qint64(s->lists.HauptsprachenListe.size()))));
        PopupBoxEinstHauptsprachen->setItemText(
            1, QStringLiteral("Alle Sprachen (%1)").arg(german.toString(qint64(s->lists.AlleSprachenListe.size()))));
    }
    // Both boxes get the same lines, each with its own selected index. The blocker keeps the
    // passing selections during clearing and refilling from being reported.
    for (auto [box, index] : {std::pair{ComboBoxEinstSprache1, boxes.index1}, std::pair{ComboBoxEinstSprache2, boxes.index2}}) {
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(boxes.items);
        box->setCurrentIndex(index);
    }
}

void SettingsPage::fillCountryBox(const store::CountryBoxes& boxes) {
    // The region box is not touched here. Einstellungen_RegionenSuchen reads the country selected
    // below, so it has to run after this method to match it.
    const QSignalBlocker block(ComboBoxEinstLand);
    ComboBoxEinstLand->clear();
    ComboBoxEinstLand->addItems(boxes.items);
    ComboBoxEinstLand->setCurrentIndex(boxes.index);
}

void SettingsPage::Einstellungen_RegionenSuchen() {
    guarded(m_ui, QStringLiteral("Einstellungen_RegionenSuchen"), [&] {
        // Locked first, so that a lookup that throws does not leave the box open with the regions
        // of another country.
        ComboBoxEinstRegion->setEnabled(false);
        store::DataStore* s = m_host.store ? m_host.store() : nullptr;
        wordsearch::RegionList r;
        if (s) r = wordsearch::regionList(*s, ComboBoxEinstLand->currentText(), m_settings.EinstRegion);
        // Without a store, or for a country without regions, one placeholder line remains, so the
        // box has a valid index 0.
        if (r.items.isEmpty()) r.items << QStringLiteral("---");
        const QSignalBlocker block(ComboBoxEinstRegion);
        ComboBoxEinstRegion->clear();
        ComboBoxEinstRegion->addItems(r.items);
        // A negative position from the lookup falls back to the first line.
        ComboBoxEinstRegion->setCurrentIndex(std::max(r.selected, 0));
        // A single line offers no choice, so the box stays locked; two or more lines unlock it.
        ComboBoxEinstRegion->setEnabled(r.items.size() > 1);
    });
}

void SettingsPage::dictionaryFolderLabel(bool bold) {
    // Works on a copy of the label's present font, so family and size stay as they are.
    QFont f = LabelEinstUIDatenpfad->font();
    f.setBold(bold);
    LabelEinstUIDatenpfad->setFont(f);
}

// Gives the whole line of the box, not just the three-character code that
// ComboBoxEinstLandClosePopup takes from it.
QString SettingsPage::land() const { return ComboBoxEinstLand->currentText(); }

// Copies the lines as shown, the placeholder included, so a country without regions still gives a
// list of one entry.
QStringList SettingsPage::regionen() const {
    QStringList items;
    for (int i = 0; i < ComboBoxEinstRegion->count(); ++i) items << ComboBoxEinstRegion->itemText(i);
    return items;
}

// The value is -1 when nothing is selected; RegionMirror raises that to 0 when it copies the list.
int SettingsPage::regionIndex() const { return ComboBoxEinstRegion->currentIndex(); }

// ------------------------------------------------------------- pop-ups

void SettingsPage::PopupBoxEinstUILayoutChange(int index) {
    guarded(m_ui, QStringLiteral("PopupBoxEinstUILayoutChange"), [&] {
        // The first entry is the light layout and is kept as 1; index 1 gives 0 and is written as
        // dunkel.
        const int hell = index == 0 ? 1 : 0;
        if (hell == m_settings.EinstLayoutHell) return;
        // The file is written before the value in memory changes. If writing throws, the old value
        // stays, and the same choice is not mistaken for an unchanged one next time.
        if (pathSet())
            writer().IniDateiSchreiben_Text(QStringLiteral("UserInterface"), QStringLiteral("Layout"),
                                            hell ? QStringLiteral("hell") : QStringLiteral("dunkel"));
        m_settings.EinstLayoutHell = hell;
    });
}

void SettingsPage::PopupBoxEinstUIMaskeChange(int index) {
    guarded(m_ui, QStringLiteral("PopupBoxEinstUIMaskeChange"), [&] {
        // The range test also guards the access to MaskeWerte below, which has six entries.
        if (index < 0 || index > 5 || index == m_settings.EinstMaske) return;
        if (pathSet())
            writer().IniDateiSchreiben_Text(QStringLiteral("UserInterface"), QStringLiteral("Maske"), MaskeWerte[index]);
        m_settings.EinstMaske = index;
    });
}

void SettingsPage::PopupBoxEinstUIMenueChange(int index) {
    guarded(m_ui, QStringLiteral("PopupBoxEinstUIMenueChange"), [&] {
        const int on = index == 1 ? 1 : 0;
        if (on == m_settings.EinstSeitenmenue) return;
        if (pathSet())
            writer().IniDateiSchreiben_Text(QStringLiteral("UserInterface"), QStringLiteral("Seitenmenue"),
                                            on ? QStringLiteral("ja") : QStringLiteral("nein"));
        m_settings.EinstSeitenmenue = on;
    });
}

void SettingsPage::PopupBoxEinstHauptsprachenChange(int index) {
    const bool alle = m_settings.EinstSprachenAlle != QLatin1String("H");
    // Goes on only if the choice differs from the stored one: with all languages in force index 0
    // passes and index 1 returns. An index of -1 returns in both cases.
    if (!((alle && index == 0) || (!alle && index == 1))) return;
    const QString value = index == 0 ? QStringLiteral("H") : QStringLiteral("A");
    writer().IniDateiSchreiben_Text(QStringLiteral("Sprachen"), QStringLiteral("SprachenAlle"), value);
    m_settings.EinstSprachenAlle = value;
    if (store::DataStore* s = m_host.store ? m_host.store() : nullptr) s->referenceLists().SprachListenFuellen(value == QLatin1String("H"));
}

void SettingsPage::PopupBoxEinstAnzahlWortverbindungenChange(int index) {
    guarded(m_ui, QStringLiteral("PopupBoxEinstAnzahlWortverbindungenChange"), [&] {
        // Index 0 means 2 words, so index 3 stores 5. An index of -1 would give 1, hence the
        // separate test on index.
        const int n = index + 2;
        if (index < 0 || n == m_settings.EinstWortVerbindungen) return;
        if (pathSet()) writer().IniDateiSchreiben_Zahl(QStringLiteral("Uebertragung"), QStringLiteral("WortVerbindungen"), n);
        m_settings.EinstWortVerbindungen = n;
    });
}

void SettingsPage::PopupBoxEinstUpdateHaeufigkeitChange(int index) {
    guarded(m_ui, QStringLiteral("PopupBoxEinstUpdateHaeufigkeitChange"), [&] {
        // The index itself is the stored value, from 0 for Nie to 4 for 1 mal im Monat. Reordering
        // the entries would change the meaning of values already in settings files.
        if (index < 0 || index == m_settings.EinstUpdateIntervall) return;
        writer().IniDateiSchreiben_Zahl(QStringLiteral("Update"), QStringLiteral("Intervall"), index);
        m_settings.EinstUpdateIntervall = index;
    });
}

// ---------------------------------------------------------- list closes

void SettingsPage::languageClosed(QComboBox* box, QString& mirror, const QString& key) {
    // Shared by both language boxes: mirror is the settings field that belongs to the box, key its
    // name in the file. Because of this throw it has to run inside guarded, as both callers
    // arrange.
    if (box->currentIndex() < 0) throw Failure(QStringLiteral("Keine Sprache ausgewählt."));
    // The first three characters of the line are the code, so a line beginning with DEU gives deu.
    // If the code is unchanged, neither the file nor the store's lists are touched.
    const QString code = box->currentText().left(3).toLower();
    if (code == mirror) return;
    mirror = code;
    writer().IniDateiSchreiben_Text(QStringLiteral("Sprachen"), key, code);
    if (store::DataStore* s = m_host.store ? m_host.store() : nullptr) s->referenceLists().SprachListenFuellen(true);
}

void SettingsPage::ComboBoxEinstSprache1ClosePopup() {
    guarded(m_ui, QStringLiteral("ComboBoxEinstSprache1ClosePopup"),
            [&] { languageClosed(ComboBoxEinstSprache1, m_settings.EinstSprache1, QStringLiteral("Sprache1")); });
}

void SettingsPage::ComboBoxEinstSprache2ClosePopup() {
    guarded(m_ui, QStringLiteral("ComboBoxEinstSprache2ClosePopup"),
            [&] { languageClosed(ComboBoxEinstSprache2, m_settings.EinstSprache2, QStringLiteral("Sprache2")); });
}

void SettingsPage::ComboBoxEinstLandClosePopup() {
    guarded(m_ui, QStringLiteral("ComboBoxEinstLandClosePopup"), [&] {
        if (ComboBoxEinstLand->currentIndex() < 0) throw Failure(QStringLiteral("Kein Land ausgewählt."));
        // Country codes are compared and stored in upper case, unlike the language codes, which
        // are in lower case.
        const QString code = ComboBoxEinstLand->currentText().left(3).toUpper();
        if (code == m_settings.EinstLand) return;
        m_settings.EinstLand = code;
        writer().IniDateiSchreiben_Text(QStringLiteral("Sprachen"), QStringLiteral("Land"), code);
        if (store::DataStore* s = m_host.store ? m_host.store() : nullptr) s->referenceLists().LandListeFuellen();
        // Comes last because it reads the country from the box. When it returns, the region box is
        // ready for the landGewaehlt signal that the constructor's lambda sends next.
        Einstellungen_RegionenSuchen();
    });
}

void SettingsPage::ComboBoxEinstRegionClosePopup() {
    guarded(m_ui, QStringLiteral("ComboBoxEinstRegionClosePopup"), [&] {
        if (ComboBoxEinstRegion->currentIndex() < 0) throw Failure(QStringLiteral("Keine Region ausgewählt."));
        // Trimming serves codes of two letters: a line beginning with "BY - " gives "BY " first
        // and is stored as BY.
        const QString code = ComboBoxEinstRegion->currentText().left(3).trimmed().toUpper();
        if (code == m_settings.EinstRegion) return;
        m_settings.EinstRegion = code;
        writer().IniDateiSchreiben_Text(QStringLiteral("Sprachen"), QStringLiteral("Region"), code);
    });
}

// -------------------------------------------------------------- pickers

QString SettingsPage::pickFile(PickerBox* box, const QString& info, const QString& filter) {
    // The hint comes first, then the file dialog. An empty return means that nothing was chosen
    // and the box is unchanged. Otherwise the box already shows the new path, so a caller that
    // turns the file down has to put the old line back.
    m_ui.information(info);
    QString dir = m_host.programFolder ? m_host.programFolder() : QString();
    const QString line = box->currentText();
    // The dialog opens beside the file shown in the box if that still exists, otherwise in the
    // program folder. A line of /a/b/x.db3 gives /a/b.
    if (line.compare(Choose, Qt::CaseInsensitive) != 0 && QFileInfo::exists(line)) dir = QFileInfo(line).absolutePath();
    const QString chosen = m_ui.openFile(FileDialogRequest{QString(), {filter}, dir, QString()});
    if (chosen.isEmpty()) return {};
    setSingleLine(box, chosen);
    return chosen;
}

void SettingsPage::ComboBoxEinstUIDatenpfadClick() {
    guarded(m_ui, QStringLiteral("ComboBoxEinstUIDatenpfadClick"), [&] {
        // Taken before pickFile overwrites the box, because both ways back below need the old
        // line.
        const QString previous = ComboBoxEinstUIDatenpfad->currentText();
        const QString chosen = pickFile(
            ComboBoxEinstUIDatenpfad,
            QStringLiteral("Bitte wählen Sie im nächsten Dialog die Datei des Hauptwörterbuchs [Stenografie_WB.db3] aus."),
            QStringLiteral("Hauptwörterbuch (Stenografie_WB.db3)"));
        // Choosing the present file again, in whatever letter case, must not close and reopen the
        // databases.
        if (chosen.isEmpty() || chosen.compare(m_settings.DictionaryFolderSetting, Qt::CaseInsensitive) == 0 ||
            chosen.compare(Choose, Qt::CaseInsensitive) == 0)
            return;
        // Reopening would close the connection under a running task.
        if (m_host.connectionInUse && m_host.connectionInUse()) {
            setSingleLine(ComboBoxEinstUIDatenpfad, previous);
            m_ui.message(QStringLiteral("Die Wörterbücher können nicht gewechselt werden, solange eine Berechnung "
                                        "läuft. Bitte versuchen Sie es danach noch einmal."));
            return;
        }
        // The opening reads the folder from the mirror; the file is written
        // only once the databases are open on it.
        const QString before = m_settings.DictionaryFolderSetting;
        // The setting holds the full path of the chosen file. The old value was saved just before,
        // since a failed opening has to bring it back.
        m_settings.DictionaryFolderSetting = chosen;
        store::DataStore* s = m_host.store ? m_host.store() : nullptr;
        if (s) s->DBsOeffnen();
        // Open databases alone do not prove success, because after a cancelled opening the old
        // dictionary can still be open. Canonical paths resolve links and relative parts, so two
        // spellings of one file count as equal. Without a store the result is false, and the
        // choice is taken back.
        const bool opened = s && s->DatabasesOpen() &&
                            QFileInfo(s->MainDictionaryFile()).canonicalFilePath() == QFileInfo(chosen).canonicalFilePath();
        if (!opened) {
            // Cancelled or failed: the old folder stays, and a failure that
            // closed the old connection opens it again.
            m_settings.DictionaryFolderSetting = before;
            setSingleLine(ComboBoxEinstUIDatenpfad, previous);
            // Must follow the restoring of the mirror, since the opening reads the path from there
            // and would otherwise try the rejected file again.
            if (s && !s->DatabasesOpen()) s->DBsOeffnen();
            return;
        }
        // The file gets the path in the form quotedPath gives it, while m_settings keeps it as
        // chosen. This line is reached only with the new dictionary open, so an unsuccessful
        // change leaves the file's entry as it was.
        writer().IniDateiSchreiben_Text(QStringLiteral("Woerterbuch"), QStringLiteral("Pfad"), quotedPath(chosen));
    });
}

void SettingsPage::ComboBoxEinstUIHandbuchClick() {
    guarded(m_ui, QStringLiteral("ComboBoxEinstUIHandbuchClick"), [&] {
        const QString chosen = pickFile(
            ComboBoxEinstUIHandbuch,
            QStringLiteral("Bitte wählen Sie im nächsten Dialog die Datei des Offline-Handbuchs [handbuch.htm] aus."),
            QStringLiteral("Offline-Handbuch (handbuch.htm)"));
        if (chosen.isEmpty() || chosen.compare(m_settings.OfflineManualPath, Qt::CaseInsensitive) == 0 ||
            chosen.compare(Choose, Qt::CaseInsensitive) == 0)
            return;
        // No database depends on the manual, so the choice is taken over at once, without the
        // check and the way back that the dictionary needs.
        m_settings.OfflineManualPath = chosen;
        writer().IniDateiSchreiben_Text(QStringLiteral("Handbuch"), QStringLiteral("Offline"), quotedPath(chosen));
    });
}

} // namespace qw::shell

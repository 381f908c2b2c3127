#include "shell/WordSearchPage.h"

#include "common/GermanText.h"
#include "common/Settings.h"
#include "preview/WordPreview.h"
#include "shell/ComboEdit.h"
#include "shell/Icons.h"
#include "shell/Links.h"
#include "shell/OutlineGrid.h"
#include "shell/Theme.h"
#include "store/DataStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw::shell {

namespace {

constexpr uint White = 0xFFFFFFFF;
const QString Placeholder = QStringLiteral(".P");

template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel* plainLabel(const QString& text, QWidget* parent, const char* name) {
    auto* l = named(new QLabel(text, parent), name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}


// A field on a rectangle of its own whose fill is the field's state mark.
ColorRect* markedField(QWidget* parent, const char* name, QWidget* field) {
    auto* r = named(new ColorRect(parent, 0), name);
    auto* l = new QHBoxLayout(r);
    l->setContentsMargins(3, 3, 3, 3);
    field->setParent(r);
    l->addWidget(field);
    return r;
}

} // namespace

WordSearchPage::WordSearchPage(QWidget* parent, UiPort& ui, SettingsValues& settings, const QString& settingsFilePath,
                               const PreviewViewFactory& previewFactory, WordSearchPageHost host)
    : QWidget(parent), m_ui(ui), m_settings(settings), m_settingsFilePath(settingsFilePath), m_host(std::move(host)) {
    setObjectName(QStringLiteral("PanelWortSuchen"));
    setAttribute(Qt::WA_StyledBackground);
    build(previewFactory);
    connectHandlers();
}

WordSearchPage::~WordSearchPage() = default;

// ------------------------------------------------------------------ build

void WordSearchPage::build(const PreviewViewFactory& previewFactory) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 6, 8, 6);
    v->setSpacing(4);

    // Search row.
    auto* top = new QHBoxLayout;
    top->addWidget(plainLabel(QStringLiteral("Wort:"), this, "LabelSuchfeld"));
    ComboEditSuchfeld = named(new ComboEdit, "ComboEditSuchfeld");
    ComboEditSuchfeld->setToolTip(QStringLiteral("Geben Sie hier das neue oder zu suchende Wort ein"));
    ComboEditSuchfeld->setPlaceholderText(QStringLiteral("Geben Sie hier das neue oder zu suchende Wort ein"));
    QFont sf = ComboEditSuchfeld->font();
    sf.setPixelSize(20);
    ComboEditSuchfeld->setFont(sf);
    ComboEditSuchfeld->setAlignment(Qt::AlignCenter);
    RectangleSuchfeld = markedField(this, "RectangleSuchfeld", ComboEditSuchfeld);
    top->addWidget(RectangleSuchfeld, 1);
    ButtonWortSuchenStart = toolButton(this, "ButtonWortSuchenStart", QStringLiteral("Suchen"),
                                       QStringLiteral("Stichwort im Wörterbuch suchen"));
    ButtonWortSuchenAbbruch = toolButton(this, "ButtonWortSuchenAbbruch", QStringLiteral("Abbrechen"),
                                         QStringLiteral("Alle laufenden Berechnungen abbrechen!"));
    LabelStartposition = plainLabel(QStringLiteral(".../..."), this, "LabelStartposition");
    LabelStartposition->hide();
    top->addWidget(ButtonWortSuchenStart);
    top->addWidget(ButtonWortSuchenAbbruch);
    top->addWidget(LabelStartposition);
    ButtonUntenAusblenden = toolButton(this, "ButtonUntenAusblenden", QStringLiteral("▾"),
                                       QStringLiteral("Kürzelanzeige aus-/einblenden"));
    top->addWidget(ButtonUntenAusblenden);
    v->addLayout(top);

    // Preview and option column.
    auto* middle = new QHBoxLayout;
    RectangleStenogramm = named(new QWidget(this), "RectangleStenogramm");
    auto* pv = new QVBoxLayout(RectangleStenogramm);
    pv->setContentsMargins(0, 0, 0, 0);
    auto factory = previewFactory ? previewFactory : PreviewViewFactory(makeWebEnginePreview);
    m_preview = factory(RectangleStenogramm, QStringLiteral("WebBrowserStenogramm"));
    pv->addWidget(m_preview->widget());
    middle->addWidget(RectangleStenogramm, 1);
    middle->addWidget(buildOptionColumn());
    v->addLayout(middle, 1);

    // The rule writer's code goes here, beside the proposal.
    LabelRegelKuerzel = plainLabel(QString(), this, "LabelRegelKuerzel");
    LabelRegelKuerzel->hide();
    v->addWidget(LabelRegelKuerzel);

    // The words around the asked one, only during a hand-over.
    GridPanelLayoutWoerterLinksRechts = named(new QWidget(this), "GridPanelLayoutWoerterLinksRechts");
    GridPanelLayoutWoerterLinksRechts->setFixedHeight(38);
    auto* around = new QHBoxLayout(GridPanelLayoutWoerterLinksRechts);
    around->setContentsMargins(0, 0, 0, 0);
    LabelWoerterLinks = plainLabel(QStringLiteral("Wörter links ..."), GridPanelLayoutWoerterLinksRechts,
                                   "LabelWoerterLinks");
    LabelWoerterLinks->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelWoerterRechts = plainLabel(QStringLiteral("... Wörter rechts"), GridPanelLayoutWoerterLinksRechts,
                                    "LabelWoerterRechts");
    around->addWidget(LabelWoerterLinks, 49);
    around->addSpacing(2);
    around->addWidget(LabelWoerterRechts, 51);
    GridPanelLayoutWoerterLinksRechts->hide();
    v->addWidget(GridPanelLayoutWoerterLinksRechts);

    v->addWidget(buildBottom());
}

QWidget* WordSearchPage::buildOptionColumn() {
    // The column: its toggle on top, the options below.
    LayoutRechts = named(new QWidget(this), "LayoutRechts");
    LayoutRechts->setFixedWidth(OptionenBreit);
    auto* col = new QVBoxLayout(LayoutRechts);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    ButtonRechtsAusblenden = named(new QToolButton(LayoutRechts), "ButtonRechtsAusblenden");
    ButtonRechtsAusblenden->setToolTip(QStringLiteral("Ansichtsoptionen aus-/einblenden"));
    setMonochromeIcon(ButtonRechtsAusblenden, IconId::Collapse, 32);
    ButtonRechtsAusblenden->setIconSize(QSize(14, 14));
    ButtonRechtsAusblenden->setFixedSize(17, 17);
    ButtonRechtsAusblenden->setAutoRaise(true);
    ButtonRechtsAusblenden->setFocusPolicy(Qt::NoFocus);
    col->addWidget(ButtonRechtsAusblenden, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = named(new QScrollArea(LayoutRechts), "VertScrollBoxRechtsOptionen");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* inner = named(new QWidget, "LayoutRechtsOptionen");
    auto* v = new QVBoxLayout(inner);
    v->setContentsMargins(4, 0, 4, 0);
    auto box = [&](const char* name, const QString& text, const QString& hint, bool checked) {
        auto* c = named(new QCheckBox(text, inner), name);
        c->setToolTip(hint);
        c->setChecked(checked);
        c->setFocusPolicy(Qt::NoFocus);
        return c;
    };
    CheckBoxHilfslinien = box("CheckBoxHilfslinien", QStringLiteral("Hilfslinien"),
                              QStringLiteral("Hilfslinien im Stenogramm anzeigen/verbergen"), false);
    CheckBoxGrundlinien = box("CheckBoxGrundlinien", QStringLiteral("Grundlinie"),
                              QStringLiteral("Grundlinien im Stenogramm anzeigen/verbergen"), true);
    v->addWidget(CheckBoxHilfslinien);
    v->addWidget(CheckBoxGrundlinien);

    GroupBoxZoom = named(new QGroupBox(QStringLiteral("Zoom"), inner), "GroupBoxZoom");
    GroupBoxZoom->setToolTip(QStringLiteral("Steuert die Zoomstufe des Stenogramms"));
    auto* zv = new QVBoxLayout(GroupBoxZoom);
    zv->setSpacing(1);
    m_zoomGroup = new QButtonGroup(this);
    auto zoom = [&](const char* name, const QString& text, int level) {
        auto* r = named(new QRadioButton(text, GroupBoxZoom), name);
        r->setToolTip(QStringLiteral("Steuert die Zoomstufe des Stenogramms"));
        r->setFocusPolicy(Qt::NoFocus);
        m_zoomGroup->addButton(r, level + 3);
        zv->addWidget(r);
        return r;
    };
    RadioButtonZoom3 = zoom("RadioButtonZoom3", QStringLiteral("+++"), 3);
    RadioButtonZoom2 = zoom("RadioButtonZoom2", QStringLiteral("++"), 2);
    RadioButtonZoom1 = zoom("RadioButtonZoom1", QStringLiteral("+"), 1);
    RadioButtonZoom0 = zoom("RadioButtonZoom0", QStringLiteral("0"), 0);
    RadioButtonZoom1m = zoom("RadioButtonZoom1m", QStringLiteral("-"), -1);
    RadioButtonZoom2m = zoom("RadioButtonZoom2m", QStringLiteral("- -"), -2);
    RadioButtonZoom3m = zoom("RadioButtonZoom3m", QStringLiteral("- - -"), -3);
    RadioButtonZoom0->setChecked(true);
    RadioButtonZoom0->installEventFilter(this);
    v->addWidget(GroupBoxZoom);

    CheckBoxKerning = box("CheckBoxKerning", QStringLiteral("Kerning"),
                          QStringLiteral("Kerningbereiche im Stenogramm anzeigen/verbergen"), false);
    CheckBoxWolke = box("CheckBoxWolke", QStringLiteral("Wolke"), QStringLiteral("Wortwolke im Stenogramm anzeigen/verbergen"),
                        false);
    CheckBoxRaster = box("CheckBoxRaster", QStringLiteral("///-Raster"),
                         QStringLiteral("///-Raster im Stenogramm anzeigen/verbergen"), false);
    CheckBoxZufall = box("CheckBoxZufall", QStringLiteral("+ Zufall"),
                         QStringLiteral("Zufällige Positionierung der Zeichen innerhalb des Wortes"), false);
    CheckBoxZufall->setEnabled(false);
    CheckBoxZufall->hide();
    for (auto* c : {CheckBoxKerning, CheckBoxWolke, CheckBoxRaster, CheckBoxZufall}) v->addWidget(c);
    v->addStretch(1);
    scroll->setWidget(inner);
    VertScrollBoxRechtsOptionen = scroll;
    LayoutRechtsOptionen = inner;
    col->addWidget(scroll, 1);
    return LayoutRechts;
}

void WordSearchPage::LayoutRechtsEinAusblenden() {
    guarded(m_ui, QStringLiteral("LayoutRechtsEinAusblenden"), [&] {
        // Only a column at its full width collapses; any other width expands.
        const bool collapse = LayoutRechts->width() == OptionenBreit;
        LayoutRechts->setFixedWidth(collapse ? OptionenSchmal : OptionenBreit);
        LayoutRechtsOptionen->setEnabled(!collapse);
        VertScrollBoxRechtsOptionen->setVisible(!collapse);
        setMonochromeIcon(ButtonRechtsAusblenden, collapse ? IconId::Reduce : IconId::Collapse, 32);
        ComboEditSuchfeld->setFocus(Qt::OtherFocusReason);
    });
}

QWidget* WordSearchPage::buildBottom() {
    LayoutUnten = named(new QWidget(this), "LayoutUnten");
    auto* outer = new QVBoxLayout(LayoutUnten);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    LayoutUntenAuswahl = named(new QWidget(LayoutUnten), "LayoutUntenAuswahl");
    outer->addWidget(LayoutUntenAuswahl);
    auto* g = new QGridLayout(LayoutUntenAuswahl);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);

    GroupBoxStufe = named(new QGroupBox(QStringLiteral("Stufe"), LayoutUnten), "GroupBoxStufe");
    auto* sv = new QVBoxLayout(GroupBoxStufe);
    sv->setContentsMargins(6, 2, 6, 2);
    sv->setSpacing(0);
    GroupBoxStufe->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto stufe = [&](const char* name, const QString& text, const QString& hint, bool checked) {
        auto* c = named(new QCheckBox(text, GroupBoxStufe), name);
        c->setToolTip(hint);
        c->setChecked(checked);
        c->setFocusPolicy(Qt::NoFocus);
        sv->addWidget(c);
        return c;
    };
    CheckBoxStufe1 = stufe("CheckBoxStufe1", QStringLiteral("1"), QStringLiteral("Stufe 1 (Verkehrsschrift)"), true);
    CheckBoxStufe2 = stufe("CheckBoxStufe2", QStringLiteral("2"), QStringLiteral("Stufe 2 (Eilschrift)"), false);
    CheckBoxStufe3 = stufe("CheckBoxStufe3", QStringLiteral("3"), QStringLiteral("Stufe 3 (Redeschrift)"), false);
    g->addWidget(GroupBoxStufe, 0, 0, 1, 1, Qt::AlignTop);

    StringGridStenokuerzel = new OutlineGrid(LayoutUnten);
    StringGridStenokuerzel->installEventFilter(this);
    g->addWidget(StringGridStenokuerzel, 0, 1, 1, 3);

    // The abbreviation field and its buttons.
    auto* fieldRow = new QHBoxLayout;
    LabelStenokuerzel = plainLabel(QStringLiteral("Stenokürzel:"), LayoutUnten, "LabelStenokuerzel");
    fieldRow->addWidget(LabelStenokuerzel);
    EditStenokuerzel = named(new QLineEdit, "EditStenokuerzel");
    EditStenokuerzel->setPlaceholderText(QStringLiteral("Stenokürzel eingeben"));
    QFont ef = EditStenokuerzel->font();
    ef.setPixelSize(16);
    EditStenokuerzel->setFont(ef);
    EditStenokuerzel->setAlignment(Qt::AlignCenter);
    RectangleStenokuerzel = markedField(LayoutUnten, "RectangleStenokuerzel", EditStenokuerzel);
    EditStenokuerzel->installEventFilter(this);
    RectangleStenokuerzel->setFillColor(White);
    auto* shadow = new QGraphicsDropShadowEffect(RectangleStenokuerzel);
    shadow->setOffset(1.5, 1.5);
    shadow->setBlurRadius(0);
    shadow->setColor(QColor(0x69, 0x69, 0x69));
    shadow->setEnabled(false);
    RectangleStenokuerzel->setGraphicsEffect(shadow);
    fieldRow->addWidget(RectangleStenokuerzel, 1);
    ButtonStenoKontrolle = toolButton(LayoutUnten, "ButtonStenoKontrolle", QStringLiteral("Stenogramm"),
                                      QStringLiteral("Stenogramm zur Kontrolle erstellen"));
    ButtonKuerzelPruefen = toolButton(LayoutUnten, "ButtonKuerzelPruefen", QStringLiteral("Bereinigen"),
                                      QStringLiteral("Stenokürzel prüfen und evtl. bereinigen"));
    ButtonRautenLoeschen = toolButton(LayoutUnten, "ButtonRautenLoeschen", QStringLiteral("# → ␣"),
                                      QStringLiteral("Alle Rauten durch Leerzeichen ersetzen"));
    ButtonNeuKurztext = toolButton(LayoutUnten, "ButtonNeuKurztext", QStringLiteral("Hinzufügen"),
                                   QStringLiteral("Eintrag hinzufügen"));
    ButtonAuswahlKurztext = toolButton(LayoutUnten, "ButtonAuswahlKurztext", QStringLiteral("Auswählen"),
                                       QStringLiteral("Eintrag auswählen"));
    CheckBoxAuswahlMerken = named(new QCheckBox(QStringLiteral("Auswahl merken"), LayoutUnten), "CheckBoxAuswahlMerken");
    CheckBoxAuswahlMerken->setFocusPolicy(Qt::NoFocus);
    ButtonHilfeZeichenUebersicht =
        manualButton(LayoutUnten, "ButtonHilfeZeichenUebersicht", QStringLiteral("Zeichenübersicht > Offline/Online"));
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonStenoKontrolle, ButtonKuerzelPruefen, ButtonRautenLoeschen,
                                                     ButtonNeuKurztext, ButtonAuswahlKurztext, CheckBoxAuswahlMerken,
                                                     ButtonHilfeZeichenUebersicht})
        fieldRow->addWidget(w);
    ButtonNeuKurztext->hide();
    ButtonAuswahlKurztext->hide();
    CheckBoxAuswahlMerken->hide();
    g->addLayout(fieldRow, 1, 0, 1, 4);

    // Language, country, region, note and the entry buttons.
    auto* entryRow = new QHBoxLayout;
    auto combo = [&](const char* name, bool editable) {
        auto* c = named(new QComboBox(LayoutUnten), name);
        c->setEditable(editable);
        if (editable) {
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setCompleter(nullptr);
        }
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(8);
        return c;
    };
    ComboEditSprache = combo("ComboEditSprache", true);
    ComboEditSprache->setEditText(m_settings.EinstSprache1.isEmpty() ? QStringLiteral("deu") : m_settings.EinstSprache1);
    ComboEditLand = combo("ComboEditLand", true);
    ComboEditLand->setEditText(m_settings.EinstLand.isEmpty() ? QStringLiteral("---") : m_settings.EinstLand);
    ComboBoxRegion = combo("ComboBoxRegion", false);
    ComboBoxRegion->addItem(QStringLiteral("---"));
    ComboEditSprache->setToolTip(QStringLiteral("Wählen Sie hier eine Sprache aus."));
    ComboEditLand->setToolTip(QStringLiteral("Wählen Sie hier ein Land aus."));
    ComboBoxRegion->setToolTip(QStringLiteral("Wählen Sie hier eine Region aus."));
    ComboBoxRegion->setEnabled(false);  // until a country with regions is chosen
    LabelBemerkung = plainLabel(QStringLiteral("..."), LayoutUnten, "LabelBemerkung");
    LabelKuerzelIndex = plainLabel(QStringLiteral("0/0"), LayoutUnten, "LabelKuerzelIndex");
    LabelKuerzelIndex->setToolTip(QStringLiteral("Anzahl der Stenogramme zum Stichwort."));
    ButtonEintragNeu = toolButton(LayoutUnten, "ButtonEintragNeu", QStringLiteral("Neu"), QStringLiteral("Eintrag hinzufügen"));
    ButtonEintragSpeichern =
        toolButton(LayoutUnten, "ButtonEintragSpeichern", QStringLiteral("Speichern"), QStringLiteral("Eintrag ändern"));
    ButtonEintragLoeschen =
        toolButton(LayoutUnten, "ButtonEintragLoeschen", QStringLiteral("Löschen"), QStringLiteral("Eintrag entfernen"));
    entryRow->addWidget(ComboEditSprache);
    entryRow->addWidget(ComboEditLand);
    entryRow->addWidget(ComboBoxRegion);
    entryRow->addWidget(LabelBemerkung, 1);
    entryRow->addWidget(ButtonEintragNeu);
    entryRow->addWidget(ButtonEintragSpeichern);
    entryRow->addWidget(ButtonEintragLoeschen);
    g->addLayout(entryRow, 2, 0, 1, 4);
    // The position of the selected row, shown while the area is collapsed.
    LabelKuerzelIndex->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelKuerzelIndex->hide();
    outer->addWidget(LabelKuerzelIndex);
    setEntryButtons(false, false, false);
    for (auto* b : {ButtonRautenLoeschen, ButtonKuerzelPruefen, ButtonStenoKontrolle}) b->setEnabled(false);
    ButtonNeuKurztext->setEnabled(false);
    return LayoutUnten;
}

void WordSearchPage::connectHandlers() {
    connect(ButtonWortSuchenStart, &QToolButton::clicked, this, [this] { ButtonWortSuchenStartClick(); });
    connect(ComboEditSuchfeld, &QLineEdit::returnPressed, this, [this] { ButtonWortSuchenStartClick(); });
    connect(ButtonWortSuchenAbbruch, &QToolButton::clicked, this, [this] { ButtonWortSuchenAbbruchClick(); });
    connect(ComboEditSuchfeld, &QLineEdit::textEdited, this, [this] { suchfeldGeaendert(); });
    connect(ButtonUntenAusblenden, &QToolButton::clicked, this, [this] { LayoutUntenEinAusblenden(); });
    connect(ButtonRechtsAusblenden, &QToolButton::clicked, this, [this] { LayoutRechtsEinAusblenden(); });
    connect(StringGridStenokuerzel, &OutlineGrid::rowChosen, this, [this](int row) { StringGridStenokuerzelSelectCell(row); });
    connect(EditStenokuerzel, &QLineEdit::textEdited, this, [this] { EditStenokuerzelTyping(); });
    connect(EditStenokuerzel, &QLineEdit::returnPressed, this, [this] {
        guarded(m_ui, QStringLiteral("EditStenokuerzelKeyDown"), [&] { keepingMark([&] { MaskeWortSuchen_StenogrammKontrolle(); }); });
    });
    connect(ButtonStenoKontrolle, &QToolButton::clicked, this, [this] {
        guarded(m_ui, QStringLiteral("ButtonStenoKontrolleClick"),
                [&] { keepingMark([&] { MaskeWortSuchen_StenogrammKontrolle(); }); });
    });
    connect(ButtonKuerzelPruefen, &QToolButton::clicked, this, [this] { MaskeWortSuchen_StenokuerzelBereinigen(); });
    connect(ButtonRautenLoeschen, &QToolButton::clicked, this, [this] { MaskeWortSuchen_RautenLoeschen(); });
    connect(ButtonAuswahlKurztext, &QToolButton::clicked, this, [this] { ButtonAuswahlKurztextClick(); });
    for (auto* c : {CheckBoxHilfslinien, CheckBoxGrundlinien, CheckBoxKerning, CheckBoxWolke, CheckBoxRaster,
                    CheckBoxZufall})
        connect(c, &QCheckBox::toggled, this, [this] { optionChanged(); });
    // Two buttons change with each choice; only the one now checked redraws.
    connect(m_zoomGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked) return;
        static const char* const names[] = {"RadioButtonZoom3mChange", "RadioButtonZoom2mChange",
                                            "RadioButtonZoom1mChange", "RadioButtonZoom0Change",
                                            "RadioButtonZoom1Change",  "RadioButtonZoom2Change",
                                            "RadioButtonZoom3Change"};
        guarded(m_ui, QLatin1String(names[std::clamp(id, 0, 6)]), [&] { optionChanged(); });
    });
}

// ---------------------------------------------------------------- helpers

bool WordSearchPage::handOver() const { return m_host.handOverMode && m_host.handOverMode(); }

bool WordSearchPage::chooseMode() const {
    return handOver() && m_host.frageAnzeige && m_host.frageAnzeige().auswahl;
}

template <typename Body>
void WordSearchPage::keepingMark(Body&& body) {
    const uint mark = RectangleStenokuerzel->fillColor();
    body();
    RectangleStenokuerzel->setFillColor(mark);
}

preview::PreviewControls WordSearchPage::controls() const {
    preview::PreviewControls c;
    c.RadioButtonZoom3 = RadioButtonZoom3->isChecked();
    c.RadioButtonZoom2 = RadioButtonZoom2->isChecked();
    c.RadioButtonZoom1 = RadioButtonZoom1->isChecked();
    c.RadioButtonZoom0 = RadioButtonZoom0->isChecked();
    c.RadioButtonZoom1m = RadioButtonZoom1m->isChecked();
    c.RadioButtonZoom2m = RadioButtonZoom2m->isChecked();
    c.RadioButtonZoom3m = RadioButtonZoom3m->isChecked();
    c.CheckBoxHilfslinien = CheckBoxHilfslinien->isChecked();
    c.CheckBoxGrundlinien = CheckBoxGrundlinien->isChecked();
    c.CheckBoxRaster = CheckBoxRaster->isChecked();
    c.CheckBoxKerning = CheckBoxKerning->isChecked();
    c.CheckBoxWolke = CheckBoxWolke->isChecked();
    c.CheckBoxZufall = CheckBoxZufall->isChecked();
    return c;
}

void WordSearchPage::zeichnen(const QString& code) {
    ++zeichnungen;
    preview::WordPreview* wp = m_host.wordPreview ? m_host.wordPreview() : nullptr;
    if (!wp) return;
    if (m_host.previewModes) m_host.previewModes(StenogrammKontrolleAktiv);
    wp->WortketteBilden(code);
}

void WordSearchPage::vorschlagZeichnen(const QString& vorschlag, const QString& wort) {
    preview::WordPreview* wp = m_host.wordPreview ? m_host.wordPreview() : nullptr;
    const QString code = text::trimBlanks(vorschlag);
    // The proposal is drawn at once where the engine can draw it; what it
    // cannot draw the check reports when the user asks for it.
    if (m_host.previewModes) m_host.previewModes(false);
    if (!code.isEmpty() && code != Placeholder && m_host.kuerzelZeichenbar && m_host.kuerzelZeichenbar(code)) {
        if (wp) wp->ArbeitsText = wort.isEmpty() ? QStringLiteral(" ") : wort;
        zeichnen(code);
        return;
    }
    if (wp) wp->ArbeitsText = QStringLiteral(" ");
    zeichnen(Placeholder);
}

void WordSearchPage::suchfeldGeaendert() {
    // The loaded row belongs to the headword the grid lists: once the field
    // shows another word, a change would be written to that row.
    if (SelectedOutlineId.isEmpty() || handOver()) return;
    if (wordsearch::suchtextBereinigen(ComboEditSuchfeld->text()) == GitterStichwort) return;
    SelectedOutlineId.clear();
    GeladeneNotizNr = 0;
    ButtonEintragSpeichern->setEnabled(false);
}

void WordSearchPage::vorschauLaden() {
    preview::WordPreview* wp = m_host.wordPreview ? m_host.wordPreview() : nullptr;
    if (!wp) return;
    const bool light = !m_host.lightTheme || m_host.lightTheme();
    const QString file = light ? wp->Dateiname() : wp->Dateiname_DARK();
    if (!QFileInfo::exists(file)) return;
    const QUrl url = QUrl::fromLocalFile(file);
    if (m_preview->url() == url)
        m_preview->reload();
    else
        m_preview->setUrl(url);
}

void WordSearchPage::setStufenKaesten(const wordsearch::Stufen& s) {
    CheckBoxStufe1->setChecked(s[0]);
    CheckBoxStufe2->setChecked(s[1]);
    CheckBoxStufe3->setChecked(s[2]);
}

void WordSearchPage::setEntryButtons(bool neu, bool speichern, bool loeschen) {
    ButtonEintragNeu->setEnabled(neu);
    ButtonEintragSpeichern->setEnabled(speichern);
    ButtonEintragLoeschen->setEnabled(loeschen);
}

QStringList WordSearchPage::sprachListe() const {
    store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
    if (!s) return {};
    return text::upper(m_settings.EinstSprachenAlle) == QLatin1String("A") ? s->lists.AlleSprachenListe
                                                                          : s->lists.HauptsprachenListe;
}

void WordSearchPage::listenUebernehmen() {
    store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
    if (!s) return;
    const QString sprache = ComboEditSprache->currentText();
    const QString land = ComboEditLand->currentText();
    ComboEditSprache->clear();
    ComboEditSprache->addItems(sprachListe());
    ComboEditSprache->setCurrentIndex(-1);
    ComboEditSprache->setEditText(sprache);
    ComboEditLand->clear();
    ComboEditLand->addItems(s->lists.LaenderListe);
    ComboEditLand->setCurrentIndex(-1);
    ComboEditLand->setEditText(land);
}

void WordSearchPage::regionenUebernehmen(const QStringList& items, int index) {
    const QSignalBlocker block(ComboBoxRegion);
    ComboBoxRegion->clear();
    ComboBoxRegion->addItems(items);
    ComboBoxRegion->setCurrentIndex(index);
    ComboBoxRegion->setEnabled(items.size() > 1);
}

void WordSearchPage::regionWaehlen(const QString& land, int index) {
    auto code = [](const QString& t) { return t.left(3).trimmed().toUpper(); };
    if (code(ComboEditLand->currentText()) == code(land) && index >= 0 && index < ComboBoxRegion->count())
        ComboBoxRegion->setCurrentIndex(index);
}

uint WordSearchPage::frageFarbe(bool light) const {
    if (!m_host.frageAnzeige) return 0;
    const transfer::FrageAnzeige f = m_host.frageAnzeige();
    return light ? f.farbeHell : f.farbeDunkel;
}

// ------------------------------------------------------------ page switch

void WordSearchPage::zeigen() {
    const bool h = handOver();
    if (!h) {
        ComboEditSuchfeld->setEnabled(true);
        EditStenokuerzel->setEnabled(true);
        GridPanelLayoutWoerterLinksRechts->hide();
        CheckBoxAuswahlMerken->hide();
        ButtonNeuKurztext->hide();
        ButtonAuswahlKurztext->hide();
        for (auto* b : {ButtonRautenLoeschen, ButtonKuerzelPruefen, ButtonStenoKontrolle, ButtonEintragSpeichern,
                        ButtonEintragNeu, ButtonEintragLoeschen})
            b->show();
        ButtonWortSuchenStart->setEnabled(true);
        CheckBoxZufall->show();
        // What the last question left: its rules' line and the list's counter.
        if (m_nachFrage) {
            m_nachFrage = false;
            LabelRegelKuerzel->hide();
            if (WortlisteZuruecksetzen) WortlisteZuruecksetzen();
        }
    } else {
        m_nachFrage = true;
        LabelRegelKuerzel->hide();
        if (WortlisteZuruecksetzen) WortlisteZuruecksetzen();
        const transfer::FrageAnzeige f = m_host.frageAnzeige ? m_host.frageAnzeige() : transfer::FrageAnzeige{};
        GridPanelLayoutWoerterLinksRechts->show();
        if (untenZugeklappt()) LayoutUntenEinAusblenden();
        if (LayoutRechts->width() <= OptionenSchmal) LayoutRechtsEinAusblenden();
        LabelWoerterLinks->setText(f.links);
        LabelWoerterRechts->setText(f.rechts);
        ComboEditSuchfeld->setEnabled(true);
        ComboEditSuchfeld->setFocus(Qt::OtherFocusReason);
        ComboEditSuchfeld->setText(f.suchfeld);
        ComboEditSuchfeld->setEnabled(false);
        RectangleSuchfeld->setFillColor(0);
        EditStenokuerzel->clear();
        for (QWidget* w : std::initializer_list<QWidget*>{CheckBoxAuswahlMerken, ButtonNeuKurztext, ButtonAuswahlKurztext,
                                                         ButtonRautenLoeschen, ButtonKuerzelPruefen, ButtonStenoKontrolle,
                                                         ButtonEintragSpeichern, ButtonEintragNeu, ButtonEintragLoeschen})
            w->hide();
        ButtonWortSuchenStart->setEnabled(false);
        {
            const QSignalBlocker block(CheckBoxZufall);
            CheckBoxZufall->setChecked(false);
        }
        CheckBoxZufall->hide();
        // An unknown word is answered with the field's code as well, or with a
        // saved entry; its answer holds for the word's other occurrences, so
        // only a choice can be kept or not.
        CheckBoxAuswahlMerken->setChecked(false);
        CheckBoxAuswahlMerken->setVisible(f.auswahl);
        ButtonAuswahlKurztext->show();
        // Both kinds of question are searched at the level the transfer asks for.
        WortSucheStufe = std::clamp(f.stufe, 1, 3);
        setStufenKaesten(wordsearch::Stufen{WortSucheStufe == 1, WortSucheStufe == 2, WortSucheStufe == 3});
        if (!f.auswahl) {
            for (auto* b : {ButtonRautenLoeschen, ButtonKuerzelPruefen, ButtonStenoKontrolle, ButtonNeuKurztext})
                b->show();
            ButtonNeuKurztext->setEnabled(false);
        }
        MaskeWortSuchen_StichwortSuchen();
    }
    ComboEditSuchfeld->setFocus(Qt::OtherFocusReason);
    if (h && EditStenokuerzel->isEnabled()) EditStenokuerzel->setFocus(Qt::OtherFocusReason);
    m_preview->widget()->show();
}

// ----------------------------------------------------------------- search

void WordSearchPage::ButtonWortSuchenStartClick() {
    guarded(m_ui, QStringLiteral("ButtonWortSuchenStartClick"), [&] {
        StringGridStenokuerzel->chooseRow(-1);
        if (WortlisteEingrenzen) WortlisteEingrenzen();
        LabelKuerzelIndex->setText(QStringLiteral("0/0"));
        MaskeWortSuchen_StichwortSuchen();
    });
}

void WordSearchPage::MaskeWortSuchen_StatusSichern() {
    Status = wordsearch::Stufen{CheckBoxStufe1->isChecked(), CheckBoxStufe2->isChecked(), CheckBoxStufe3->isChecked()};
}

void WordSearchPage::MaskeWortSuchen_StichwortSuchen() {
    if (m_searching) return;
    m_searching = true;
    guarded(m_ui, QStringLiteral("MWS_StichwortSuchen"), [&] {
        const bool h = handOver();
        const bool choose = chooseMode();
        m_auswahlLeer = false;
        MaskeWortSuchen_StatusSichern();
        wordsearch::SuchAnfrage a;
        a.text = ComboEditSuchfeld->text();
        a.handOver = h;
        a.WortSucheStufe = WortSucheStufe;
        if (h && m_host.frageAnzeige) a.UebertragungsStufe = m_host.frageAnzeige().stufe;
        a.StufeBeachten = StufeBeachten;
        a.status = Status;
        a.sprache = ComboEditSprache->currentText();
        if (h) {
            a.sprache1 = m_host.transferSprache1 ? m_host.transferSprache1() : QString();
            a.sprache2 = m_host.transferSprache2 ? m_host.transferSprache2() : QString();
        }
        a.ZuletztGespeicherteKuerzelId = ZuletztGespeicherteKuerzelId;

        AuswahlKuerzel.clear();
        AktuelleNotiz.clear();
        if (m_host.AbortRequested) m_host.AbortRequested() = false;
        EditStenokuerzel->clear();
        EditStenokuerzel->setEnabled(!choose);
        StringGridStenokuerzel->setRows({});
        SelectedOutlineId.clear();
        GitterStichwort.clear();
        GeladeneNotizNr = 0;
        setEntryButtons(false, false, false);
        ButtonNeuKurztext->setEnabled(false);
        m_checkPassed = false;

        store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
        preview::WordPreview* wp = m_host.wordPreview ? m_host.wordPreview() : nullptr;
        bool gekuerzt = false;
        const QString trimmed = wordsearch::suchtextBereinigen(a.text, &gekuerzt);
        ComboEditSuchfeld->setEnabled(true);
        ComboEditSuchfeld->setText(trimmed);
        ComboEditSuchfeld->setCursorPosition(0);
        if (h) ComboEditSuchfeld->setEnabled(false);
        if (gekuerzt) m_ui.information(wordsearch::SuchtextZuLang);
        if (wp) wp->ArbeitsText = trimmed.isEmpty() ? QStringLiteral(" ") : trimmed;
        if (!trimmed.isEmpty()) LabelStartposition->show();

        wordsearch::SuchErgebnis r;
        if (s) {
            QElapsedTimer clock;
            clock.start();
            qint64 last = -1000;
            static std::atomic<bool> noAbort{false};
            std::atomic<bool>& abort = m_host.AbortRequested ? m_host.AbortRequested() : noAbort;
            r = wordsearch::stichwortSuchen(*s, a, abort, [&](int links, int laenge, int durchgang) {
                const qint64 now = clock.elapsed();
                if (now - last < (durchgang == 1 ? 200 : 500)) return;
                last = now;
                LabelStartposition->setText(QString::number(links) + QLatin1Char('/') + QString::number(laenge));
                LabelStartposition->repaint();
            });
        } else {
            r.suchtext = trimmed;
            r.leer = trimmed.isEmpty();
            if (r.leer) r.stufenKaesten = wordsearch::Stufen{true, false, false};
        }
        WortSucheStufe = r.WortSucheStufe;
        StufeBeachten = false;
        Status = r.status;
        WortSucheNrWB = r.WortSucheNrWB;
        WortSucheNrCust = r.WortSucheNrCust;

        if (r.leer) {
            if (wp) wp->ArbeitsText = QStringLiteral(" ");
            zeichnen(Placeholder);
            setStufenKaesten(*r.stufenKaesten);
            vorschauLaden();
            LabelStartposition->hide();
            return;
        }

        AktuelleNotiz = r.notiz;
        if (r.stufenKaesten && (h || r.zeilen.isEmpty())) setStufenKaesten(*r.stufenKaesten);
        if (!r.zeilen.isEmpty()) {
            GitterStichwort = r.suchtext;
            StringGridStenokuerzel->setRows(r.zeilen);
            sizeCodeColumn();
            StringGridStenokuerzel->chooseRow(r.auswahl);
        } else {
            // Nothing to choose from: the question is answered as for an unknown word.
            if (choose) {
                m_auswahlLeer = true;
                for (auto* b : {ButtonRautenLoeschen, ButtonKuerzelPruefen, ButtonStenoKontrolle, ButtonNeuKurztext})
                    b->show();
            }
            vorschlagZeichnen(r.vorschlag, trimmed);
            vorschauLaden();
        }
        if (r.markenSetzen) {
            RectangleSuchfeld->setFillColor(r.sucheMarke);
            RectangleStenokuerzel->setFillColor(r.kuerzelMarke);
        }
        LabelBemerkung->setText(AktuelleNotiz);  // plain text: an "&" shows as it is
        LabelRegelKuerzel->hide();
        if (r.zeilen.isEmpty()) {
            EditStenokuerzel->setEnabled(true);
            EditStenokuerzel->setFocus(Qt::OtherFocusReason);
            EditStenokuerzel->setText(r.vorschlag);
            const bool any = !text::isBlank(r.vorschlag);
            for (auto* b : {ButtonRautenLoeschen, ButtonKuerzelPruefen, ButtonStenoKontrolle}) b->setEnabled(any);
            if (feldGesperrt()) EditStenokuerzel->setEnabled(false);
            // The rule writer's code beside the proposal, where the two differ.
            const QString rule = regelKuerzel ? regelKuerzel(trimmed) : QString();
            if (!rule.isEmpty() && text::trimBlanks(rule) != text::trimBlanks(r.vorschlag)) {
                LabelRegelKuerzel->setText(QStringLiteral("Regeln: ") + rule);
                LabelRegelKuerzel->show();
            }
        }
        EditStenokuerzel->setEnabled(true);
        EditStenokuerzel->setFocus(Qt::OtherFocusReason);
        EditStenokuerzel->setCursorPosition(0);
        if (feldGesperrt()) EditStenokuerzel->setEnabled(false);
        LabelStartposition->hide();
    });
    m_searching = false;
}

void WordSearchPage::ButtonWortSuchenAbbruchClick() {
    guarded(m_ui, QStringLiteral("ButtonWortSuchenAbbruchClick"), [&] {
        const uint mark = RectangleStenokuerzel->fillColor();
        if (EditStenokuerzel->isEnabled()) EditStenokuerzel->setFocus(Qt::OtherFocusReason);
        RectangleStenokuerzel->setFillColor(mark);
        if (!handOver()) return;
        if (m_host.AbortRequested) m_host.AbortRequested() = true;
        if (m_host.MaskeWortSuchen_FremdaufrufBeenden) m_host.MaskeWortSuchen_FremdaufrufBeenden(false);
    });
}

// ------------------------------------------------------------------- grid

void WordSearchPage::sizeCodeColumn() {
    // Only while the page is enabled.
    if (isEnabled()) StringGridStenokuerzel->sizeCodeColumn();
}

void WordSearchPage::StringGridStenokuerzelSelectCell(int row) {
    guarded(m_ui, QStringLiteral("StringGridStenokuerzelSelectCell"), [&] {
        LabelKuerzelIndex->setText(QStringLiteral("0/0"));
        const store::AbbreviationRow* chosen = StringGridStenokuerzel->rowAt(row);
        if (!chosen) return;
        ButtonEintragNeu->setEnabled(false);
        ButtonEintragSpeichern->setEnabled(false);
        ButtonNeuKurztext->setEnabled(false);
        LabelKuerzelIndex->setText(
            wordsearch::positionsText(wordsearch::gitterZellen(*chosen), row + 1, StringGridStenokuerzel->rowCount()));
        StringGridStenokuerzel_StenogrammErstellen(row);
        RectangleStenokuerzel->setFillColor(handOver() ? 0 : wordsearch::MarkeGruen);
        if (ComboEditSprache->currentText() == QLatin1String("---")) {
            m_ui.warning(QStringLiteral("Bitte wählen Sie eine gültige Sprache aus!"));
            ComboEditSprache->setFocus(Qt::OtherFocusReason);
        }
    });
}

void WordSearchPage::StringGridStenokuerzel_StenogrammErstellen(int row) {
    guarded(m_ui, QStringLiteral("StringGridStenokuerzel_StenogrammErstellen"), [&] {
        const store::AbbreviationRow* chosen = StringGridStenokuerzel->rowAt(row);
        if (!chosen) return;
        const QString id = chosen->id();
        SelectedOutlineId = id;
        GeladeneNotizNr = 0;
        store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
        if (!s) return;
        const auto loaded = wordsearch::zeileLaden(*s, id);
        if (!loaded) {
            m_ui.error(loaded.error());
            return;
        }
        AuswahlKuerzel.clear();
        if (!loaded.value()) return;
        const wordsearch::GeladeneZeile& z = *loaded.value();
        ButtonEintragLoeschen->setEnabled(true);
        setStufenKaesten(z.stufen);
        AuswahlKuerzel = z.kuerzel;

        // Language: the code itself when the list of the setting holds it.
        const QStringList sprachen = sprachListe();
        int si = -1;
        if (s->lists.LanguageDictionary.contains(z.sprache))
            for (int i = 0; i < sprachen.size(); ++i)
                if (sprachen[i].startsWith(z.sprache)) {
                    si = i;
                    break;
                }
        {
            const QSignalBlocker block(ComboEditSprache);
            ComboEditSprache->hidePopup();
            ComboEditSprache->clear();
            ComboEditSprache->addItems(sprachen);
            ComboEditSprache->setCurrentIndex(si);
            ComboEditSprache->setEditText(si >= 0 ? z.sprache : QStringLiteral("---"));
        }
        // Country: the two codes of its list entry.
        QString land = QStringLiteral("---");
        int li = 0;
        bool landWarnung = false;
        const QString code = text::trimBlanks(z.land);
        if (!code.isEmpty()) {
            landWarnung = true;
            if (s->lists.CountryDictionary.contains(code))
                for (int i = 0; i < s->lists.LaenderListe.size(); ++i)
                    if (s->lists.LaenderListe[i].startsWith(code)) {
                        li = i;
                        land = s->lists.LaenderListe[i].left(8);
                        landWarnung = false;
                        break;
                    }
        }
        {
            const QSignalBlocker block(ComboEditLand);
            ComboEditLand->hidePopup();
            ComboEditLand->clear();
            ComboEditLand->addItems(s->lists.LaenderListe);
            ComboEditLand->setCurrentIndex(li);
            ComboEditLand->setEditText(land);
        }
        if (landWarnung) {
            m_ui.warning(QStringLiteral("Bitte geben Sie ein gültiges Land ein!"));
            ComboEditLand->setFocus(Qt::OtherFocusReason);
        }
        // The regions of that country, then the row's region among them.
        if (ComboEditLandChange) {
            ComboEditLandChange();
        } else {
            const QSignalBlocker block(ComboBoxRegion);
            ComboBoxRegion->clear();
            ComboBoxRegion->addItem(QStringLiteral("---"));
        }
        const QString region = text::trimBlanks(z.region);
        int ri = 0;
        bool regionWarnung = false;
        if (!region.isEmpty() && region != QLatin1String("---")) {
            ri = -1;
            for (int i = 0; i < ComboBoxRegion->count(); ++i)
                if (ComboBoxRegion->itemText(i).startsWith(region)) {
                    ri = i;
                    break;
                }
            if (ri < 0) {
                ri = 0;
                regionWarnung = true;
            }
        }
        {
            const QSignalBlocker block(ComboBoxRegion);
            ComboBoxRegion->setCurrentIndex(ri);
        }
        if (regionWarnung) m_ui.warning(QStringLiteral("Bitte wählen Sie eine gültige Region aus!"));
        AktuelleNotiz = z.notiz;
        GeladeneNotizNr = z.notizNr;

        if (preview::WordPreview* wp = m_host.wordPreview ? m_host.wordPreview() : nullptr)
            wp->ArbeitsText = ComboEditSuchfeld->text().isEmpty() ? QStringLiteral(" ") : ComboEditSuchfeld->text();
        zeichnen(AuswahlKuerzel);
        vorschauLaden();
        LabelBemerkung->setText(AktuelleNotiz);  // plain text: an "&" shows as it is
        if (!handOver()) RectangleStenokuerzel->setFillColor(wordsearch::MarkeGruen);
        EditStenokuerzel->setEnabled(true);
        EditStenokuerzel->setFocus(Qt::OtherFocusReason);
        EditStenokuerzel->setText(AuswahlKuerzel);
        EditStenokuerzel->setCursorPosition(0);
        if (feldGesperrt()) EditStenokuerzel->setEnabled(false);
    });
}

// ------------------------------------------------------ abbreviation field

void WordSearchPage::MaskeWortSuchen_StenogrammKontrolle() {
    guarded(m_ui, QStringLiteral("MWS_StenogrammKontrolle"), [&] {
        StenogrammKontrolleAktiv = true;
        StenokuerzelSelStart = EditStenokuerzel->cursorPosition();
        RectangleStenokuerzel->setFillColor(0);
        const QString code = wordsearch::kontrollKuerzel(EditStenokuerzel->text());
        if (feldGesperrt()) EditStenokuerzel->setEnabled(false);
        if (m_host.AbortRequested) m_host.AbortRequested() = false;
        KuerzelFehler = false;
        m_checkPassed = false;
        zeichnen(code);
        KuerzelFehler = m_host.KuerzelFehler && m_host.KuerzelFehler();
        StenogrammKontrolleAktiv = false;
        if (m_host.previewModes) m_host.previewModes(false);
        vorschauLaden();

        store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
        if (s && !wordsearch::spracheGueltig(s->lists, ComboEditSprache->currentText())) {
            m_ui.warning(QStringLiteral("Bitte wählen Sie eine gültige Sprache aus!"));
            KuerzelFehler = true;
            ComboEditSprache->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (s && !wordsearch::landGueltig(s->lists, ComboEditLand->currentText())) {
            m_ui.warning(QStringLiteral("Bitte geben Sie ein gültiges Land ein!"));
            KuerzelFehler = true;
            ComboEditLand->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (code != Placeholder && !KuerzelFehler) {
            m_checkPassed = true;
            if (EintragSpeichernMoeglich) {
                ButtonEintragNeu->setEnabled(true);
                ButtonNeuKurztext->setEnabled(true);
                if (!SelectedOutlineId.isEmpty()) ButtonEintragSpeichern->setEnabled(true);
            }
        }
        if (EditStenokuerzel->isEnabled()) EditStenokuerzel->setFocus(Qt::OtherFocusReason);
        EditStenokuerzel->setCursorPosition(StenokuerzelSelStart >= 1 && StenokuerzelSelStart <= 199 ? StenokuerzelSelStart : 0);
    });
}

void WordSearchPage::MaskeWortSuchen_StenokuerzelBereinigen() {
    guarded(m_ui, QStringLiteral("MWS_StenokuerzelBereinigen"), [&] {
        StenokuerzelSelStart = EditStenokuerzel->cursorPosition();
        RectangleStenokuerzel->setFillColor(White);
        store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
        const ReplacementRules none;
        EditStenokuerzel->setText(wordsearch::kuerzelBereinigen(EditStenokuerzel->text(), s ? s->lists.ReplacementRules003 : none));
        MaskeWortSuchen_StenogrammKontrolle();
    });
}

void WordSearchPage::MaskeWortSuchen_RautenLoeschen() {
    guarded(m_ui, QStringLiteral("MWS_RautenLoeschen"), [&] {
        StenokuerzelSelStart = EditStenokuerzel->cursorPosition();
        RectangleStenokuerzel->setFillColor(White);
        EditStenokuerzel->setText(wordsearch::rautenLoeschen(EditStenokuerzel->text()));
        MaskeWortSuchen_StenogrammKontrolle();
    });
}

void WordSearchPage::EditStenokuerzelTyping() {
    guarded(m_ui, QStringLiteral("EditStenokuerzelTyping"), [&] {
        RectangleStenokuerzel->setFillColor(White);
        const bool any = !text::isBlank(EditStenokuerzel->text());
        for (auto* b : {ButtonRautenLoeschen, ButtonKuerzelPruefen, ButtonStenoKontrolle}) b->setEnabled(any);
        ButtonEintragSpeichern->setEnabled(false);
        ButtonEintragNeu->setEnabled(false);
        ButtonNeuKurztext->setEnabled(false);
        m_checkPassed = false;
        StenokuerzelSelStart = EditStenokuerzel->cursorPosition();
    });
}

void WordSearchPage::ButtonAuswahlKurztextClick() {
    guarded(m_ui, QStringLiteral("ButtonAuswahlKurztextClick"), [&] {
        if (!handOver() || !m_host.ButtonAuswahlKurztextClick) return;
        QString code = AuswahlKuerzel;
        if (!feldGesperrt()) {
            // The field's code, once it has been drawn without an error.
            code = text::trimBlanks(EditStenokuerzel->text());
            if (!code.isEmpty()) {
                keepingMark([&] { MaskeWortSuchen_StenogrammKontrolle(); });
                if (KuerzelFehler) return;
            }
        }
        m_host.ButtonAuswahlKurztextClick(code, CheckBoxAuswahlMerken->isChecked());
    });
}

void WordSearchPage::LayoutUntenEinAusblenden() {
    guarded(m_ui, QStringLiteral("LayoutUntenEinAusblenden"), [&] {
        if (!m_untenZu) {
            m_untenZu = true;
            LayoutUntenAuswahl->hide();
            LayoutUntenAuswahl->setEnabled(false);
            LayoutUnten->setFixedHeight(UntenZugeklappt);
            LabelKuerzelIndex->show();
            ButtonUntenAusblenden->setText(QStringLiteral("▴"));
        } else {
            m_untenZu = false;
            LayoutUnten->setMinimumHeight(0);
            LayoutUnten->setMaximumHeight(QWIDGETSIZE_MAX);
            LayoutUntenAuswahl->setEnabled(true);
            LayoutUntenAuswahl->show();
            LabelKuerzelIndex->hide();
            ButtonUntenAusblenden->setText(QStringLiteral("▾"));
        }
        if (ComboEditSuchfeld->isEnabled()) ComboEditSuchfeld->setFocus(Qt::OtherFocusReason);
    });
}

// ---------------------------------------------------------------- options

void WordSearchPage::optionChanged() { keepingMark([&] { MaskeWortSuchen_StenogrammKontrolle(); }); }

void WordSearchPage::RadioButtonZoom0DblClick() {
    guarded(m_ui, QStringLiteral("RadioButtonZoom0DblClick"), [&] {
        if (!m_ui.askYesNo(QStringLiteral("Möchten Sie die Anzeige für die Zoomstufe 0 kalibrieren?"))) return;
        m_settings.Zoom0Calibration = float(RectangleStenogramm->width());
        SettingsWriter(m_settingsFilePath, m_ui)
            .IniDateiSchreiben_Bruch(QStringLiteral("Kalibrierung"), QStringLiteral("Zoom0"), m_settings.Zoom0Calibration);
    });
}

// ----------------------------------------------------------------- events

void WordSearchPage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        ButtonWortSuchenAbbruchClick();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool WordSearchPage::eventFilter(QObject* watched, QEvent* e) {
    if (watched == RadioButtonZoom0 && e->type() == QEvent::MouseButtonDblClick) {
        RadioButtonZoom0DblClick();
        return true;
    }
    if (watched == StringGridStenokuerzel && e->type() == QEvent::Resize) sizeCodeColumn();
    if (watched == EditStenokuerzel) {
        auto* shadow = RectangleStenokuerzel->graphicsEffect();
        if (e->type() == QEvent::FocusIn) {
            // The user's move into the field whitens the mark; the page's own
            // moves keep the outcome it shows.
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::OtherFocusReason) RectangleStenokuerzel->setFillColor(White);
            if (shadow) shadow->setEnabled(true);
        } else if (e->type() == QEvent::FocusOut) {
            if (shadow) shadow->setEnabled(false);
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace qw::shell

/*
 * Builds the page on which a word is looked up and its shorthand entries are viewed, added,
 * changed or deleted, and connects its widgets to their handlers. The constructor creates the
 * widgets first and connects them afterwards, so handlers can rely on the widget members being
 * set. The page has two modes, read from QuestionHandOver: free searching, and answering a
 * question handed over by a transfer; zeigen switches the widgets between them and starts the
 * search for a question. The stores and the theme are reached through callbacks of the host, and
 * the helpers here cope with their absence. Focus and key events of the two text fields pass
 * through eventFilter, which also keeps the coloured marks around them in step.
 */
#include "shell/WordSearchPage.h"

#include "common/GermanText.h"
#include "common/Settings.h"
#include "preview/WordPreview.h"
#include "shell/ComboEdit.h"
#include "shell/Icons.h"
#include "shell/LanguageFields.h"
#include "shell/Links.h"
#include "shell/NotePanel.h"
#include "shell/OutlineGrid.h"
#include "shell/PreviewOptionColumn.h"
#include "shell/QuestionHandOver.h"
#include "shell/ShellCore.h"
#include "shell/TaskSlots.h"
#include "store/DataStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw::shell {

namespace {

// The mark of a field with no outcome to show: fieldFocus sets it when the user enters a field,
// and the abbreviation field starts with it.
constexpr uint White = 0xFFFFFFFF;

// Returns the same pointer with its own type, so a widget or timer can be created, named and
// stored in one expression.
template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel* plainLabel(const QString& text, QWidget* parent, const char* name) {
    auto* l = named(new QLabel(text, parent), name);
    // Labels here also show text from outside, such as the words around a question. Plain text
    // keeps characters like < from being read as markup by Qt's automatic format detection.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setToolTip(hint);
    // A click leaves the keyboard focus in the text field, so the user can go on typing and
    // fieldFocus does not run because of the button.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// A field on a rectangle of its own whose fill is the field's state mark;
// its shadow is on while the field has the focus.
ColorRect* markedField(QWidget* parent, const char* name, QWidget* field) {
    auto* r = named(new ColorRect(parent, 0), name);
    auto* l = new QHBoxLayout(r);
    // The margin is what makes the mark visible: the field covers the rest, and the fill shows as
    // a frame of 3 pixels around it.
    l->setContentsMargins(3, 3, 3, 3);
    field->setParent(r);
    l->addWidget(field);
    return r;
}

} // namespace

// The settings, tasks, notes and other references are kept, not copied, so they must outlive the
// page. previewFactory is used during build and not stored. The host is moved into its member
// before build runs, because build already reads the manual file from it.
WordSearchPage::WordSearchPage(QWidget* parent, UiPort& ui, SettingsValues& settings, const QString& settingsFilePath,
                               const PreviewViewFactory& previewFactory, TaskSlots& tasks,
                               LanguageFields& languageFields, NotePanel& notes, QuestionHandOver& questions,
                               WordSearchPageHost host)
    : QWidget(parent), m_ui(ui), m_settings(settings), m_settingsFilePath(settingsFilePath), m_tasks(tasks),
      m_languageFields(languageFields), m_notes(notes), m_questions(questions), m_host(std::move(host)) {
    setObjectName(QStringLiteral("PanelWortSuchen"));
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // Qt draw it.
    setAttribute(Qt::WA_StyledBackground);
    build(previewFactory);
    connectHandlers();
}

WordSearchPage::~WordSearchPage() = default;

// ------------------------------------------------------------------ build

void WordSearchPage::build(const PreviewViewFactory& previewFactory) {
    auto* v = new QVBoxLayout(this);
    // RectangleStenogrammBreite reads these margins and the spacing back to work out the preview
    // width of a hidden page, so a change here carries over to that calculation.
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
    // The stretch gives the field the spare width of the row; the labels and buttons keep their
    // own size.
    top->addWidget(RectangleSuchfeld, 1);
    // The position in the headword list.
    LabelErgebnisAnzahl = plainLabel(QStringLiteral("0"), this, "LabelErgebnisAnzahl");
    LabelErgebnisAnzahl->setToolTip(QStringLiteral("Anzahl der Suchergebnisse mit Stenogrammen."));
    top->addWidget(LabelErgebnisAnzahl);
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
    // Retries a word-list request that met a running filter.
    TimerWortSuchen = named(new QTimer(this), "TimerWortSuchen");
    // A QTimer repeats by default: once started, it calls wordListRequest about every 20 ms until
    // it is stopped. It is not started here.
    TimerWortSuchen->setInterval(20);

    // Preview and option column.
    auto* middle = new QHBoxLayout;
    RectangleStenogramm = named(new QWidget(this), "RectangleStenogramm");
    auto* pv = new QVBoxLayout(RectangleStenogramm);
    pv->setContentsMargins(0, 0, 0, 0);
    // A caller can supply another preview implementation; an empty factory falls back to the web
    // engine view.
    auto factory = previewFactory ? previewFactory : PreviewViewFactory(makeWebEnginePreview);
    m_preview = factory(RectangleStenogramm, QStringLiteral("WebBrowserStenogramm"));
    pv->addWidget(m_preview->widget());
    middle->addWidget(RectangleStenogramm, 1);
    LayoutRechts = new PreviewOptionColumn(this);
    middle->addWidget(LayoutRechts);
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
    // The left words are aligned to the right and the right words start at the left, so both texts
    // meet near the middle, as they stand around the asked word.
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

// Returns the lower area in two layers: LayoutUntenAuswahl holds the grid and the rows of
// controls, while LayoutUnten around it also holds the position label. The split lets the inner
// part disappear without taking the label along.
QWidget* WordSearchPage::buildBottom() {
    LayoutUnten = named(new QWidget(this), "LayoutUnten");
    auto* outer = new QVBoxLayout(LayoutUnten);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    LayoutUntenAuswahl = named(new QWidget(LayoutUnten), "LayoutUntenAuswahl");
    outer->addWidget(LayoutUntenAuswahl);
    // The controls below are created with LayoutUnten as parent, but adding them to this layout
    // makes them children of LayoutUntenAuswahl. Hiding that widget therefore hides them all
    // together.
    auto* g = new QGridLayout(LayoutUntenAuswahl);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);

    GroupBoxStufe = named(new QGroupBox(QStringLiteral("Stufe"), LayoutUnten), "GroupBoxStufe");
    auto* sv = new QVBoxLayout(GroupBoxStufe);
    sv->setContentsMargins(6, 2, 6, 2);
    sv->setSpacing(0);
    // The box does not grow beyond its preferred height when the grid beside it makes the row
    // taller.
    GroupBoxStufe->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto stufe = [&](const char* name, const QString& text, const QString& hint, bool checked) {
        auto* c = named(new QCheckBox(text, GroupBoxStufe), name);
        c->setToolTip(hint);
        // The box is set before connectHandlers runs, so the starting state triggers no handler of
        // this page.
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
    // The page watches the grid for resize events, which eventFilter answers by fitting the code
    // column to the new width.
    StringGridStenokuerzel->installEventFilter(this);
    g->addWidget(StringGridStenokuerzel, 0, 1, 1, 3);

    // The abbreviation field and its buttons.
    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(plainLabel(QStringLiteral("Stenokürzel:"), LayoutUnten, "LabelStenokuerzel"));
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
    // The shadow starts switched off; fieldFocus finds it through graphicsEffect() and switches it
    // with the focus. The rectangle owns the effect once it is set.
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
    // The sign overview of the manual.
    QToolButton* signs =
        manualButton(LayoutUnten, "ButtonHilfeZeichenUebersicht", QStringLiteral("Zeichenübersicht > Offline/Online"));
    connectManualButton(signs, m_ui, m_host.manualFile, HandbuchZeichenUebersicht);
    // The element type is spelled out because the list mixes buttons with a check box, and the
    // compiler could not deduce a common pointer type.
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonStenoKontrolle, ButtonKuerzelPruefen, ButtonRautenLoeschen,
                                                     ButtonNeuKurztext, ButtonAuswahlKurztext, CheckBoxAuswahlMerken,
                                                     signs})
        fieldRow->addWidget(w);
    // These three belong to answering a question; zeigen shows them as the kind of question needs
    // and hides them again for free searching.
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
            // Pressing Enter on a typed text must not add it to the list. Qt's own completer is
            // removed as well, since it would complete the text while the user is typing.
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setCompleter(nullptr);
        }
        // The width follows the minimum length below instead of the longest entry, so long
        // language or country names do not push the row apart.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(8);
        return c;
    };
    ComboEditSprache = combo("ComboEditSprache", true);
    // The field starts with the language from the settings, or with "deu" if none is set; the
    // country below falls back to "---" in the same way. The lists themselves are filled later by
    // listenUebernehmen.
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
    // Added to the outer layout, not to the grid of LayoutUntenAuswahl, so that it can stay
    // visible when that part is hidden.
    outer->addWidget(LabelKuerzelIndex);
    // No row is loaded yet, so there is nothing to add, save or delete; the buttons for the
    // abbreviation field below start disabled too.
    setEntryButtons(false, false, false);
    for (auto* b : {ButtonRautenLoeschen, ButtonKuerzelPruefen, ButtonStenoKontrolle}) b->setEnabled(false);
    ButtonNeuKurztext->setEnabled(false);
    return LayoutUnten;
}

// Qt calls the slots of one signal in the order they were connected. That matters for the search
// field, whose textEdited has two: suchfeldGeaendert first drops a loaded row that no longer fits,
// then suchfeldGetippt handles the typed text.
void WordSearchPage::connectHandlers() {
    // The search.
    connect(ButtonWortSuchenStart, &QToolButton::clicked, this, [this] { ButtonWortSuchenStartClick(); });
    connect(ComboEditSuchfeld, &QLineEdit::returnPressed, this, [this] { ButtonWortSuchenStartClick(); });
    connect(ButtonWortSuchenAbbruch, &QToolButton::clicked, this, [this] { ButtonWortSuchenAbbruchClick(); });
    // textEdited reports typing only, not setText. When zeigen puts the asked word into the field,
    // neither of the two typing handlers runs.
    connect(ComboEditSuchfeld, &QLineEdit::textEdited, this, [this] { suchfeldGeaendert(); });
    connect(ButtonUntenAusblenden, &QToolButton::clicked, this, [this] { LayoutUntenEinAusblenden(); });
    connect(LayoutRechts, &PreviewOptionColumn::toggleClicked, this, [this] { LayoutRechtsEinAusblenden(); });
    connect(StringGridStenokuerzel, &OutlineGrid::rowChosen, this, [this](int row) { StringGridStenokuerzelSelectCell(row); });
    // The abbreviation field.
    connect(EditStenokuerzel, &QLineEdit::textEdited, this, [this] { EditStenokuerzelTyping(); });
    connect(EditStenokuerzel, &QLineEdit::returnPressed, this, [this] {
        // Return in the field does the same as the Stenogramm button. Only the name given to
        // guarded differs.
        guarded(m_ui, QStringLiteral("EditStenokuerzelKeyDown"), [&] { keepingMark([&] { MaskeWortSuchen_StenogrammKontrolle(); }); });
    });
    connect(ButtonStenoKontrolle, &QToolButton::clicked, this, [this] {
        guarded(m_ui, QStringLiteral("ButtonStenoKontrolleClick"),
                [&] { keepingMark([&] { MaskeWortSuchen_StenogrammKontrolle(); }); });
    });
    connect(ButtonKuerzelPruefen, &QToolButton::clicked, this, [this] { MaskeWortSuchen_StenokuerzelBereinigen(); });
    connect(ButtonRautenLoeschen, &QToolButton::clicked, this, [this] { MaskeWortSuchen_RautenLoeschen(); });
    connect(ButtonAuswahlKurztext, &QToolButton::clicked, this, [this] { ButtonAuswahlKurztextClick(); });
    // The view options; a zoom button names its handler.
    connect(LayoutRechts, &PreviewOptionColumn::optionChanged, this, [this](const QString& handler) {
        // Options without a handler name run directly; a zoom button runs the same method, but
        // inside guarded under its own name.
        if (handler.isEmpty()) return optionChanged();
        guarded(m_ui, handler, [&] { optionChanged(); });
    });
    connect(LayoutRechts, &PreviewOptionColumn::zoom0DoubleClicked, this, [this] { RadioButtonZoom0DblClick(); });

    // The entries.
    connect(TimerWortSuchen, &QTimer::timeout, this, [this] { wordListRequest(); });
    connect(ButtonEintragNeu, &QToolButton::clicked, this, [this] { MaskeWortSuchen_StenokuerzelNeu_Vorbereitung(); });
    // The add button shown for an unknown word shares the handler of the normal add button, so a
    // change to that method affects both modes.
    connect(ButtonNeuKurztext, &QToolButton::clicked, this, [this] { MaskeWortSuchen_StenokuerzelNeu_Vorbereitung(); });
    connect(ButtonEintragSpeichern, &QToolButton::clicked, this,
            [this] { MaskeWortSuchen_StenokuerzelAendern_Vorbereitung(); });
    connect(ButtonEintragLoeschen, &QToolButton::clicked, this, [this] { MaskeWortSuchen_StenokuerzelLoeschen(); });
    // The save does not happen at the button click alone: the note panel calls back here with the
    // chosen note, the panel is hidden, and then the entry is stored with the note's number and
    // text.
    m_notes.setChosen([this](quint32 noteNumber, const QString& note) {
        if (m_host.hideNotePanel) m_host.hideNotePanel();
        MaskeWortSuchen_StenokuerzelSpeichern(noteNumber, note);
    });
    // The cancel button also stops a running list filter at its next row.
    connect(ButtonWortSuchenAbbruch, &QToolButton::clicked, this, [this] { m_languageFields.flags().FilterAbort = true; });
    // The key commands and the marks of the two fields.
    ComboEditSuchfeld->installEventFilter(this);
    EditStenokuerzel->installEventFilter(this);
    connect(ComboEditSuchfeld, &ComboEdit::popupClosed, this, [this] {
        guarded(m_ui, QStringLiteral("ComboEditSuchfeldClosePopup"), [&] {
            // The counter is brought up to date before the search starts, so it already shows the
            // position of the picked word in the list.
            LabelErgebnisAnzahl->setText(wordsearch::positionText(ComboEditSuchfeld->currentIndex(), ComboEditSuchfeld->count()));
            MaskeWortSuchen_StichwortSuchen();
        });
    });
    connect(ComboEditSuchfeld, &QLineEdit::textEdited, this, [this](const QString& t) { suchfeldGetippt(t); });
    // A code picked from the language or country list sends the focus on to the abbreviation field.
    auto toAbbreviation = [this] {
        // The focus reason marks this as a move by the page, so fieldFocus leaves the colour of
        // the abbreviation field as it is.
        EditStenokuerzel->setFocus(Qt::OtherFocusReason);
        EditStenokuerzel->setCursorPosition(999);
    };
    m_languageFields.watch(ComboEditSprache, {wordsearch::ComboField::Sprache, {}, toAbbreviation});
    m_languageFields.watch(ComboEditLand, {wordsearch::ComboField::Land, [this] { ComboEditLandChange(); }, toAbbreviation});
    // For an editable box this signal also fires when the program changes the text.
    // ComboEditLandChange thus runs during listenUebernehmen and laenderUebernehmen too, even
    // while the field is briefly empty, and not only when the user picks a country.
    connect(ComboEditLand, &QComboBox::currentTextChanged, this, [this] { ComboEditLandChange(); });
}

// ----------------------------------------------------------- the window

preview::PreviewControls WordSearchPage::controls() const { return LayoutRechts->controls(); }

// Gives the width available for the preview even before the page is on screen. The hidden case
// assumes that the page will fill its parent, and it needs a parent widget.
float WordSearchPage::RectangleStenogrammBreite() const {
    if (isVisible()) return float(m_preview->widget()->width());
    // A hidden page is not laid out: the width it gets when it is shown.
    const QMargins m = layout()->contentsMargins();
    const int options = LayoutRechts->width() + layout()->spacing();
    // With a parent 1000 wide, margins of 8 on both sides, an option column of 120 and a spacing
    // of 4, the result is 1000 - 8 - 8 - 124 = 860.
    return float(parentWidget()->width() - m.left() - m.right() - options);
}

void WordSearchPage::showPreviewFile(const QUrl& file) { m_preview->setUrl(file); }

void WordSearchPage::hidePreview() { m_preview->widget()->hide(); }

void WordSearchPage::showPreview() { m_preview->widget()->show(); }

// The focus moves without the user's reason, so the mark stays and the search text is not
// selected.
void WordSearchPage::focusSearchField() { ComboEditSuchfeld->setFocus(Qt::OtherFocusReason); }

// Loads the preview file that fits the current theme. Without a word preview, or if the file does
// not exist, the view keeps what it shows.
void WordSearchPage::vorschauLaden() {
    preview::WordPreview* wp = wordPreview();
    if (!wp) return;
    // A host that gives no theme callback counts as light.
    const bool light = !m_host.lightTheme || m_host.lightTheme();
    const QString file = light ? wp->Dateiname() : wp->Dateiname_DARK();
    if (!QFileInfo::exists(file)) return;
    const QUrl url = QUrl::fromLocalFile(file);
    // The file can have been rewritten under the same name; a reload then brings in the new
    // content, although the address has not changed.
    if (m_preview->url() == url)
        m_preview->reload();
    else
        m_preview->setUrl(url);
}

QStringList WordSearchPage::sprachListe() const {
    store::DataStore* s = dataStore();
    if (!s) return {};
    // The setting is compared in upper case, so "a" and "A" both choose all languages; any other
    // value, including an empty one, gives the main languages.
    return text::upper(m_settings.EinstSprachenAlle) == QLatin1String("A") ? s->lists.AlleSprachenListe
                                                                          : s->lists.HauptsprachenListe;
}

// Refills both lists without losing what the fields show. If there is no data store, lists and
// texts stay untouched.
void WordSearchPage::listenUebernehmen() {
    store::DataStore* s = dataStore();
    if (!s) return;
    // Both texts are saved first, because clear() empties an editable box and filling an empty one
    // selects its first entry.
    const QString sprache = ComboEditSprache->currentText();
    const QString land = ComboEditLand->currentText();
    ComboEditSprache->clear();
    ComboEditSprache->addItems(sprachListe());
    // Deselecting also empties the text, so it has to come before setEditText puts the saved text
    // back.
    ComboEditSprache->setCurrentIndex(-1);
    ComboEditSprache->setEditText(sprache);
    ComboEditLand->clear();
    ComboEditLand->addItems(s->lists.LaenderListe);
    ComboEditLand->setCurrentIndex(-1);
    ComboEditLand->setEditText(land);
}

void WordSearchPage::regionenUebernehmen(const QStringList& items, int index) {
    // Refilling would otherwise send out index changes for states in between, as if a region had
    // been chosen.
    const QSignalBlocker block(ComboBoxRegion);
    ComboBoxRegion->clear();
    ComboBoxRegion->addItems(items);
    ComboBoxRegion->setCurrentIndex(index);
    // A single entry leaves nothing to choose: a list with only "---" disables the box, two
    // entries enable it.
    ComboBoxRegion->setEnabled(items.size() > 1);
}

// Selects a region only if the country field still shows the country the index was meant for; an
// index outside the list is ignored.
void WordSearchPage::regionWaehlen(const QString& land, int index) {
    // Countries are compared by their first three characters, trimmed and in upper case: "at (x)"
    // gives "at ", then "at", then "AT", which also matches a plain "AT".
    auto code = [](const QString& t) { return t.left(3).trimmed().toUpper(); };
    if (code(ComboEditLand->currentText()) == code(land) && index >= 0 && index < ComboBoxRegion->count())
        ComboBoxRegion->setCurrentIndex(index);
}

void WordSearchPage::laenderUebernehmen(const QStringList& items, int index, const QString& text) {
    ComboEditLand->clear();
    ComboEditLand->addItems(items);
    ComboEditLand->setCurrentIndex(index);
    // The text comes last because setCurrentIndex replaces it with the selected entry.
    ComboEditLand->setEditText(text);
}

uint WordSearchPage::frageFarbe(bool light) const {
    const transfer::FrageAnzeige f = m_questions.frageAnzeige();
    return light ? f.farbeHell : f.farbeDunkel;
}

// ------------------------------------------------------------ page switch

void WordSearchPage::zeigen() {
    // Both branches set the full state of the shared widgets, since the page may come from either
    // mode. A widget that one branch hides or disables has to be restored in the other.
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
        LayoutRechts->zufallZeigen();
        // What the last question left: its rules' line and the list's counter.
        if (m_nachFrage) {
            m_nachFrage = false;
            LabelRegelKuerzel->hide();
            WortlisteZuruecksetzen();
        }
    } else {
        m_nachFrage = true;
        // A question may follow directly after another one or after a free search, so the old rule
        // line and word list are cleared before the new word is filled in.
        LabelRegelKuerzel->hide();
        WortlisteZuruecksetzen();
        const transfer::FrageAnzeige f = m_questions.frageAnzeige();
        GridPanelLayoutWoerterLinksRechts->show();
        // Both methods toggle, so they are called only when the part is folded; calling them
        // unconditionally would close an area that is open.
        if (m_untenZu) LayoutUntenEinAusblenden();
        if (LayoutRechts->zugeklappt()) LayoutRechtsEinAusblenden();
        LabelWoerterLinks->setText(f.links);
        LabelWoerterRechts->setText(f.rechts);
        // A disabled widget cannot take the focus, so the field is enabled for a moment, filled
        // with the asked word and then locked against changes.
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
        LayoutRechts->zufallVerbergen();
        // An unknown word is answered with the field's code as well, or with a
        // saved entry; its answer holds for the word's other occurrences, so
        // only a choice can be kept or not.
        CheckBoxAuswahlMerken->setChecked(false);
        CheckBoxAuswahlMerken->setVisible(f.auswahl);
        ButtonAuswahlKurztext->show();
        // Both kinds of question are searched at the level the transfer asks for.
        WortSucheStufe = std::clamp(f.stufe, 1, 3);
        setStufenKaesten(wordsearch::Stufen{WortSucheStufe == 1, WortSucheStufe == 2, WortSucheStufe == 3});
        // The loop above hid all buttons. For an unknown word the tools for writing a code come
        // back, as the user may have to enter one.
        if (!f.auswahl) {
            for (auto* b : {ButtonRautenLoeschen, ButtonKuerzelPruefen, ButtonStenoKontrolle, ButtonNeuKurztext})
                b->show();
            ButtonNeuKurztext->setEnabled(false);
        }
        // The search starts only now that the word and the level boxes are set for this question.
        MaskeWortSuchen_StichwortSuchen();
    }
    // In a hand-over the search field is normally disabled, and this call then does nothing; the
    // next line sends the focus to the abbreviation field if it can be used.
    ComboEditSuchfeld->setFocus(Qt::OtherFocusReason);
    if (h && EditStenokuerzel->isEnabled()) EditStenokuerzel->setFocus(Qt::OtherFocusReason);
    m_preview->widget()->show();
}

// ---------------------------------------------------------------- helpers

bool WordSearchPage::handOver() const { return m_questions.HandOverMode(); }

bool WordSearchPage::chooseMode() const {
    // The kind of question is asked for only during a hand-over. The result is true for a choice
    // between entries and false for an unknown word or a free search.
    return handOver() && m_questions.frageAnzeige().auswahl;
}

// Fetched from the host at every call instead of being kept, so a store that is opened or closed
// later is noticed. The result can be null; dataStore and wordPreview pass that on, and their
// callers test for it.
StoreAccess* WordSearchPage::store() const { return m_host.store ? m_host.store() : nullptr; }

store::DataStore* WordSearchPage::dataStore() const { return store() ? store()->dataStore() : nullptr; }

preview::WordPreview* WordSearchPage::wordPreview() const { return store() ? store()->wordPreview() : nullptr; }

// The fill colour itself is the stored state of the mark; there is no separate variable that could
// differ from what is shown.
uint WordSearchPage::fieldMark() const { return RectangleStenokuerzel->fillColor(); }

void WordSearchPage::setFieldMark(uint mark) { RectangleStenokuerzel->setFillColor(mark); }

void WordSearchPage::suchfeldGeaendert() {
    // The loaded row belongs to the headword the grid lists: once the field
    // shows another word, a change would be written to that row.
    if (SelectedOutlineId.isEmpty() || handOver()) return;
    // The cleaned text is compared, so a change that suchtextBereinigen removes does not drop the
    // loaded row.
    if (wordsearch::suchtextBereinigen(ComboEditSuchfeld->text()) == GitterStichwort) return;
    // The row, its note number and the save button go together. Typing the old word again does not
    // bring the row back here, because the method leaves early once the id is empty.
    SelectedOutlineId.clear();
    GeladeneNotizNr = 0;
    ButtonEintragSpeichern->setEnabled(false);
}

// The array counts from 0 and the levels from 1, so s[0] belongs to level 1.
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

// ----------------------------------------------------------------- events

void WordSearchPage::keyPressEvent(QKeyEvent* e) {
    // Escape arrives here when the focused child did not use the key, so it cancels from different
    // places on the page. Other keys go to the base class.
    if (e->key() == Qt::Key_Escape) {
        ButtonWortSuchenAbbruchClick();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Sees the events of the watched widgets before they do. Focus and resize events are only observed
// and still reach the widget; a key press is swallowed when keyDown returns true.
bool WordSearchPage::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) fieldFocus(watched, e);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // For the search field the answer of keyDown is final, while an unhandled key of the
        // abbreviation field goes on to the base class.
        if (watched == ComboEditSuchfeld) return keyDown(wordsearch::KeyField::Suchfeld, k);
        if (watched == EditStenokuerzel && keyDown(wordsearch::KeyField::Stenokuerzel, k)) return true;
    }
    if (watched == StringGridStenokuerzel && e->type() == QEvent::Resize) sizeCodeColumn();
    return QWidget::eventFilter(watched, e);
}

// The marks and shadows of the two fields as the focus comes and goes: the
// user's move into a field whitens its mark (and selects the search text);
// the page's own moves keep the outcome it shows.
void WordSearchPage::fieldFocus(QObject* field, QEvent* e) {
    const bool in = e->type() == QEvent::FocusIn;
    // Anything but OtherFocusReason counts as the user's move, including a return to the window
    // from another program. Code that moves the focus and wants to keep the mark must therefore
    // pass OtherFocusReason.
    const bool users = in && static_cast<QFocusEvent*>(e)->reason() != Qt::OtherFocusReason;
    if (field == ComboEditSuchfeld) {
        if (users) {
            RectangleSuchfeld->setFillColor(White);
            // The selection waits for the next turn of the event loop: when a mouse click gives
            // the focus, the press is handled afterwards and would clear a selection made now.
            // With the field as context, the call is dropped if the field is destroyed first.
            QTimer::singleShot(0, ComboEditSuchfeld, [f = ComboEditSuchfeld] { f->selectAll(); });
        }
        // graphicsEffect() returns null for a rectangle that has no effect set, hence the test.
        if (QGraphicsEffect* shadow = RectangleSuchfeld->graphicsEffect()) shadow->setEnabled(in);
    } else if (field == EditStenokuerzel) {
        if (users) RectangleStenokuerzel->setFillColor(White);
        if (QGraphicsEffect* shadow = RectangleStenokuerzel->graphicsEffect()) shadow->setEnabled(in);
    }
}

} // namespace qw::shell

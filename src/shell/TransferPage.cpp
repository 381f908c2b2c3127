/*
 * Builds the page on which a text and its options are entered and sent off for output or preview.
 * build creates the widgets with no handler attached; connectHandlers then lets changes flow into
 * the settings object the page was given. A click on an output button reads the page through
 * state() into the settings and starts a task that uses the runner. While the completion watch is
 * on, a timer polls until no transfer is active and then shows the preview or calls the host's
 * handover. Other methods set text, focus, languages, file buttons and preview from outside.
 */
#include "shell/TransferPage.h"

#include "shell/LanguageFields.h"
#include "shell/WrapLayout.h"
#include "shell/Icons.h"
#include "shell/Theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw::shell {

using transfer::TransferSettings;

namespace {

template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QToolButton* toolButton(QWidget* parent, const char* name, IconId icon, const QString& text, const QString& hint) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setToolTip(hint);
    setMonochromeIcon(b, icon, 32);
    b->setIconSize(QSize(18, 18));
    b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QPushButton* outputButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = named(new QPushButton(text, parent), name);
    b->setToolTip(hint);
    b->setMinimumSize(72, 34);
    b->setProperty("ausgabeKnopf", true);
    return b;
}

// In step with transfer::ZoomKnoepfe and zoomButtons: entry i names button i, whose group id is i
// too. Two places are fixed by number elsewhere, 3 as the initial choice and 7 as the zoom by
// lines, so a change of order must reach all of them.
const char* const ZoomNames[8] = {"RadioButtonZoom3_MTUE",  "RadioButtonZoom2_MTUE",  "RadioButtonZoom1_MTUE",
                                  "RadioButtonZoom0_MTUE",  "RadioButtonZoom1m_MTUE", "RadioButtonZoom2m_MTUE",
                                  "RadioButtonZoom3m_MTUE", "RadioButtonZoomZeilen_MTUE"};

} // namespace

// The settings are kept by pointer and must outlive the page. The order of the calls counts: build
// makes the widgets the others need, and connectHandlers comes after it so that the start values
// set there reach no handler.
TransferPage::TransferPage(QWidget* parent, UiPort& ui, TransferSettings& settings, const QString& programFolder,
                           const PreviewViewFactory& previewFactory, LanguageFields& languageFields,
                           TransferPageHost host)
    : QWidget(parent), m_ui(ui), m_settings(&settings), m_programFolder(programFolder), m_host(std::move(host)) {
    setObjectName(QStringLiteral("PanelTextUebertragen"));
    build(previewFactory);
    m_files = std::make_unique<transfer::Textdateien>(m_ui, *this, m_programFolder);
    connectHandlers();
    // The two languages are checked when they are left.
    languageFields.watch(ComboEditSprache1_MTUE, {wordsearch::ComboField::Sprache1Transfer, {}, {}});
    languageFields.watch(ComboEditSprache2_MTUE, {wordsearch::ComboField::Sprache2Transfer, {}, {}});
}

TransferPage::~TransferPage() = default;

// Three columns: text and fields, preview, options. Only the first two share the splitter; the
// option column stands beside it in the outer layout, since its width is fixed and changes only by
// the collapse button. The widgets belong to their Qt parents, so the member pointers are not
// deleted by hand.
void TransferPage::build(const PreviewViewFactory& previewFactory) {
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(8, 8, 0, 8);
    root->setSpacing(8);

    auto* splitter = named(new QSplitter(Qt::Horizontal, this), "SplitterTextUebertragen_MTUE");
    splitter->setChildrenCollapsible(false);

    // Left: the text with its source buttons, the fields and the outputs.
    auto* left = named(new QWidget(splitter), "LayoutLinks_MTUE");
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(6);

    auto* corner = new QHBoxLayout;
    corner->setSpacing(2);
    CornerButtonKurzText_MTUE = toolButton(left, "CornerButtonKurzText_MTUE", IconId::Text, QStringLiteral("Text"),
                                           QStringLiteral("Text löschen und direkt eingeben."));
    CornerButtonLangText_MTUE = toolButton(left, "CornerButtonLangText_MTUE", IconId::File,
                                           QStringLiteral("Datei…"), QStringLiteral("Text von Datei laden..."));
    CornerButtonLangTextReload = toolButton(left, "CornerButtonLangTextReload", IconId::Reload, QString(),
                                            QStringLiteral("Text aus Datei erneut laden."));
    for (auto* b : {CornerButtonKurzText_MTUE, CornerButtonLangText_MTUE, CornerButtonLangTextReload})
        b->setCheckable(true);
    corner->addWidget(CornerButtonKurzText_MTUE);
    corner->addWidget(CornerButtonLangText_MTUE);
    corner->addWidget(CornerButtonLangTextReload);
    corner->addStretch(1);
    ButtonHilfeKuerzelListe_MTUE = toolButton(left, "ButtonHilfeKuerzelListe_MTUE", IconId::Help, QString(),
                                              QStringLiteral("Übersicht der Steuerzeichen > Offline/Online"));
    ButtonHilfeDateiFormate_MTUE = toolButton(left, "ButtonHilfeDateiFormate_MTUE", IconId::Info, QString(),
                                              QStringLiteral("Übersicht der Dateiformate > Offline/Online"));
    ButtonArbeitsCacheLeeren_MTUE = toolButton(left, "ButtonArbeitsCacheLeeren_MTUE", IconId::Trash, QString(),
                                               QStringLiteral("Sitzungs-Cache leeren!"));
    corner->addWidget(ButtonHilfeKuerzelListe_MTUE);
    corner->addWidget(ButtonHilfeDateiFormate_MTUE);
    corner->addWidget(ButtonArbeitsCacheLeeren_MTUE);
    leftLayout->addLayout(corner);

    MemoKurztext_MTUE = named(new QTextEdit(left), "MemoKurztext_MTUE");
    MemoKurztext_MTUE->setAcceptRichText(false);
    MemoKurztext_MTUE->setPlaceholderText(QStringLiteral("Text für die Übertragung in Kurzschrift ..."));
    MemoKurztext_MTUE->setMinimumWidth(240);
    leftLayout->addWidget(MemoKurztext_MTUE, 1);
    leftLayout->addWidget(buildFieldGrid());

    auto* outputs = new QHBoxLayout;
    outputs->setSpacing(6);
    ButtonSVG_MTUE = outputButton(left, "ButtonSVG_MTUE", QStringLiteral("SVG"), QStringLiteral("Als SVG ausgeben"));
    ButtonHTML_MTUE =
        outputButton(left, "ButtonHTML_MTUE", QStringLiteral("HTML"), QStringLiteral("Als HTML ausgeben"));
    ButtonEPUB_MTUE =
        outputButton(left, "ButtonEPUB_MTUE", QStringLiteral("EPUB"), QStringLiteral("Als EPUB ausgeben"));
    ButtonPDF_MTUE = outputButton(left, "ButtonPDF_MTUE", QStringLiteral("PDF"), QStringLiteral("Als PDF ausgeben"));
    for (auto* b : {ButtonSVG_MTUE, ButtonHTML_MTUE, ButtonEPUB_MTUE, ButtonPDF_MTUE}) outputs->addWidget(b);
    leftLayout->addLayout(outputs);

    // Middle: the preview.
    // The preview's frame; its fill follows the theme after the first toggle.
    auto* middle = named(new ColorRect(splitter, FrameFillSnow), "RectangleStenogramm_MTUE");
    setThemeFrame(middle);
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(1, 1, 1, 1);
    // An empty factory falls back to the web engine view; a caller can pass its own to get another
    // view. The page reaches the widget behind it through m_preview->widget(), for instance to
    // show or hide it.
    auto factory = previewFactory ? previewFactory : PreviewViewFactory(makeWebEnginePreview);
    m_preview = factory(middle, QStringLiteral("WebBrowserStenogramm_MTUE"));
    m_preview->widget()->setMinimumWidth(200);
    middleLayout->addWidget(m_preview->widget(), 1);

    splitter->addWidget(left);
    splitter->addWidget(middle);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    // The preview starts with room for a line of shorthand.
    splitter->setSizes({600, 400});
    root->addWidget(splitter, 1);
    root->addWidget(buildOptionColumn());

    TimerWortSuchenFremdaufruf = named(new QTimer(this), "TimerWortSuchenFremdaufruf");
    // Only the interval is set; startCompletionWatch starts the timer. It repeats, so the end of a
    // run is noticed about 50 ms later at most while the event loop is free.
    TimerWortSuchenFremdaufruf->setInterval(50);
}

QWidget* TransferPage::buildFieldGrid() {
    auto* box = named(new QWidget(this), "LayoutFelder_MTUE");
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    EditTitel_MTUE = named(new QLineEdit(box), "EditTitel_MTUE");
    EditAutor_MTUE = named(new QLineEdit(box), "EditAutor_MTUE");
    // Typed text stays out of the list and is not completed, so a half-typed language is left as
    // typed. The width comes from 12 characters rather than from the longest entry; otherwise a
    // long language name would widen the page.
    auto combo = [box](const char* name, bool editable) {
        auto* c = named(new QComboBox(box), name);
        c->setEditable(editable);
        if (editable) {
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setCompleter(nullptr);
        }
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(12);
        return c;
    };
    ComboEditSprache1_MTUE = combo("ComboEditSprache1_MTUE", true);
    ComboEditSprache2_MTUE = combo("ComboEditSprache2_MTUE", true);
    // The boxes have no entries yet, so the text alone stands for the choice until
    // fillLanguageBoxes runs; sprache1() and state() read that text, not an index.
    ComboEditSprache1_MTUE->setEditText(QStringLiteral("deu - German"));
    ComboEditSprache2_MTUE->setEditText(QStringLiteral("deu - German"));
    ComboEditSprache1_MTUE->setToolTip(QStringLiteral("Wählen Sie hier die Erstsprache aus."));
    ComboEditSprache2_MTUE->setToolTip(QStringLiteral("Wählen Sie hier die Zweitsprache aus."));
    PopupBoxFormat_MTUE = combo("PopupBoxFormat_MTUE", false);
    // The entries keep the order of the table, because their index is what the settings and
    // state() are given.
    for (const auto& f : transfer::Seitenformate) PopupBoxFormat_MTUE->addItem(f.text);
    PopupBoxWoerterOhneKuerzel_MTUE = combo("PopupBoxWoerterOhneKuerzel_MTUE", false);
    PopupBoxWoerterOhneKuerzel_MTUE->addItems(transfer::WoerterOhneKuerzelTexte);
    PopupBoxAuslassungsZeichen_MTUE = combo("PopupBoxAuslassungsZeichen_MTUE", false);
    PopupBoxAuslassungsZeichen_MTUE->addItems(transfer::AuslassungsZeichenTexte);

    TrackBarStenoStufe_MTUE = named(new QSlider(Qt::Horizontal, box), "TrackBarStenoStufe_MTUE");
    // The value is one higher than the index into StenoStufenTexte: value 1 goes with text 0,
    // value 3 with text 2.
    TrackBarStenoStufe_MTUE->setRange(1, 3);
    TrackBarStenoStufe_MTUE->setSingleStep(1);
    TrackBarStenoStufe_MTUE->setPageStep(1);
    TrackBarStenoStufe_MTUE->setTickPosition(QSlider::TicksBelow);
    TrackBarStenoStufe_MTUE->setTickInterval(1);
    TrackBarStenoStufe_MTUE->setValue(1);
    TrackBarStenoStufe_MTUE->setMinimumWidth(72);
    LabelStenoStufe_MTUE = named(new QLabel(transfer::StenoStufenTexte[0], box), "LabelStenoStufe_MTUE");
    LabelStenoStufe_MTUE->setWordWrap(true);
    auto* level = new QHBoxLayout;
    level->addWidget(TrackBarStenoStufe_MTUE, 1);
    level->addWidget(LabelStenoStufe_MTUE, 2);

    auto* align = named(new QWidget(box), "GroupBoxTextausrichtung_MTUE");
    // The four choices wrap on a narrow page.
    auto* alignLayout = new WrapLayout(align, 8, 2, false);
    RadioButtonTextLinksbuendig_MTUE = named(new QRadioButton(QStringLiteral("links"), align),
                                             "RadioButtonTextLinksbuendig_MTUE");
    RadioButtonTextMittig_MTUE = named(new QRadioButton(QStringLiteral("mittig"), align), "RadioButtonTextMittig_MTUE");
    RadioButtonTextRechtsbuendig_MTUE = named(new QRadioButton(QStringLiteral("rechts"), align),
                                              "RadioButtonTextRechtsbuendig_MTUE");
    RadioButtonTextBlocksatz_MTUE = named(new QRadioButton(QStringLiteral("Blocksatz"), align),
                                          "RadioButtonTextBlocksatz_MTUE");
    m_alignGroup = new QButtonGroup(this);
    for (auto* r : {RadioButtonTextLinksbuendig_MTUE, RadioButtonTextMittig_MTUE, RadioButtonTextRechtsbuendig_MTUE,
                    RadioButtonTextBlocksatz_MTUE}) {
        m_alignGroup->addButton(r);
        alignLayout->addWidget(r);
    }
    RadioButtonTextLinksbuendig_MTUE->setChecked(true);

    CheckBoxUntertitel_MTUE = named(new QCheckBox(QStringLiteral("Untertitel"), box), "CheckBoxUntertitel_MTUE");

    auto label = [box](const QString& text) {
        auto* l = new QLabel(text, box);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setWordWrap(true);
        return l;
    };
    // Slider and caption sit in one widget, since a pair in m_fieldPairs holds a single field.
    // setLayout also makes this box the parent of both.
    auto* levelBox = new QWidget(box);
    levelBox->setLayout(level);
    level->setContentsMargins(0, 0, 0, 0);
    m_fieldBox = box;
    // The order is the reading order on the page: arrangeFields puts two pairs in a row when wide
    // and one when narrow, so the ten pairs take 5 or 10 rows. A pair may lack a label, and the
    // one to its left then grows into the free column.
    m_fieldPairs = {{label(QStringLiteral("Titel:")), EditTitel_MTUE},
                    {label(QStringLiteral("Autor:")), EditAutor_MTUE},
                    {label(QStringLiteral("Erstsprache:")), ComboEditSprache1_MTUE},
                    {label(QStringLiteral("Zweitsprache:")), ComboEditSprache2_MTUE},
                    {label(QStringLiteral("Format:")), PopupBoxFormat_MTUE},
                    {label(QStringLiteral("Stufe:")), levelBox},
                    {label(QStringLiteral("Wörter ohne Stenokürzel:")), PopupBoxWoerterOhneKuerzel_MTUE},
                    {label(QStringLiteral("Auslassungen:")), PopupBoxAuslassungsZeichen_MTUE},
                    {label(QStringLiteral("Textausrichtung:")), align},
                    {nullptr, CheckBoxUntertitel_MTUE}};
    arrangeFields(false);
    box->installEventFilter(this);
    return box;
}

// Moves the same widgets between a grid of four columns (label, field, label, field) and one of
// two. They are first taken out of the grid, which neither deletes nor hides them, then added at
// their new cells. For pair 3 the wide form gives row 1 with the label in column 2 and the field
// in column 3, the narrow form row 3 with columns 0 and 1.
void TransferPage::arrangeFields(bool narrow) {
    auto* grid = static_cast<QGridLayout*>(m_fieldBox->layout());
    for (auto& [label, field] : m_fieldPairs) {
        if (label) grid->removeWidget(label);
        grid->removeWidget(field);
    }
    // Stretch belongs to the column and outlasts the widgets; without the reset column 3 would go
    // on taking width in the narrow form while empty.
    for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 0);
    for (size_t i = 0; i < m_fieldPairs.size(); ++i) {
        auto [label, field] = m_fieldPairs[i];
        const int row = narrow ? int(i) : int(i / 2);
        const int col = narrow ? 0 : int(i % 2) * 2;
        if (label) grid->addWidget(label, row, col);
        // A pair whose right neighbour has no label takes its label column too.
        const bool span = !narrow && col == 0 && i + 1 < m_fieldPairs.size() && !m_fieldPairs[i + 1].first;
        // The wide case with a span is pair 8: its right neighbour, the checkbox, has no label, so
        // the field covers columns 1 and 2 and the checkbox stands in column 3 of the same row 4.
        grid->addWidget(field, row, col + 1, 1, span ? 2 : 1);
    }
    grid->setColumnStretch(1, 1);
    if (!narrow) grid->setColumnStretch(3, 1);
    m_fieldsNarrow = narrow;
    grid->invalidate();
}

// Everything but the collapse button goes into one inner widget, so that collapsing can hide and
// disable it as a whole while the button stays reachable.
QWidget* TransferPage::buildOptionColumn() {
    LayoutRechts_MTUE = named(new QWidget(this), "LayoutRechts_MTUE");
    LayoutRechts_MTUE->setFixedWidth(RightColumnWidth);
    auto* col = new QVBoxLayout(LayoutRechts_MTUE);
    col->setContentsMargins(0, 0, 8, 0);
    col->setSpacing(4);

    ButtonRechtsAusblenden_MTUE = toolButton(LayoutRechts_MTUE, "ButtonRechtsAusblenden_MTUE", IconId::Collapse,
                                             QString(), QStringLiteral("Ansichtsoptionen aus-/einblenden"));
    col->addWidget(ButtonRechtsAusblenden_MTUE, 0, Qt::AlignLeft);

    auto* options = named(new QWidget(LayoutRechts_MTUE), "LayoutAnsichtsoptionen_MTUE");
    auto* opt = new QVBoxLayout(options);
    opt->setContentsMargins(0, 0, 0, 0);
    opt->setSpacing(2);
    auto* zoomTitle = new QLabel(QStringLiteral("Zoom"), options);
    zoomTitle->setProperty("abschnitt", true);
    opt->addWidget(zoomTitle);
    m_zoomGroup = new QButtonGroup(this);
    for (size_t i = 0; i < zoomButtons.size(); ++i) {
        auto* r = named(new QRadioButton(transfer::ZoomKnoepfe[i].text, options), ZoomNames[i]);
        zoomButtons[i] = r;
        // The loop index becomes the group id, from which the zoom handler finds the entry in
        // ZoomKnoepfe.
        m_zoomGroup->addButton(r, int(i));
        // The last button, index 7, is left out here because it shares a row with the field for
        // the number of lines.
        if (i + 1 < zoomButtons.size()) opt->addWidget(r);
    }
    zoomButtons[3]->setChecked(true);
    auto* lines = new QHBoxLayout;
    lines->setSpacing(4);
    lines->addWidget(zoomButtons[7]);
    EditZoomZeilen_MTUE = named(new QLineEdit(QStringLiteral("10"), options), "EditZoomZeilen_MTUE");
    EditZoomZeilen_MTUE->setAlignment(Qt::AlignRight);
    EditZoomZeilen_MTUE->setInputMethodHints(Qt::ImhDigitsOnly);
    // Digits only, but an empty field passes too, so readers of the text must cope with one.
    EditZoomZeilen_MTUE->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EditZoomZeilen_MTUE));
    EditZoomZeilen_MTUE->setFixedWidth(40);
    lines->addWidget(EditZoomZeilen_MTUE);
    opt->addLayout(lines);

    opt->addSpacing(8);
    CheckBoxGrundlinien_MTUE = named(new QCheckBox(QStringLiteral("Grundlinien"), options), "CheckBoxGrundlinien_MTUE");
    CheckBoxGrundlinien_MTUE->setChecked(true);
    CheckBoxHilfslinien_MTUE = named(new QCheckBox(QStringLiteral("Hilfslinien"), options), "CheckBoxHilfslinien_MTUE");
    opt->addWidget(CheckBoxGrundlinien_MTUE);
    opt->addWidget(CheckBoxHilfslinien_MTUE);
    CheckBox4_MTUE = named(new QCheckBox(QStringLiteral("CheckBox4"), options), "CheckBox4_MTUE");
    CheckBox5_MTUE = named(new QCheckBox(QStringLiteral("CheckBox5"), options), "CheckBox5_MTUE");
    opt->addWidget(CheckBox4_MTUE);
    opt->addWidget(CheckBox5_MTUE);

    opt->addSpacing(8);
    CheckBoxSvgVorschau_MTUE = named(new QCheckBox(QStringLiteral("Vorschau:"), options), "CheckBoxSvgVorschau_MTUE");
    CheckBoxSvgVorschau_MTUE->setChecked(true);
    opt->addWidget(CheckBoxSvgVorschau_MTUE);
    ButtonUebertragen_MTUE = outputButton(options, "ButtonUebertragen_MTUE", QStringLiteral("Vorschau"),
                                          QStringLiteral("Text übertragen (nur Vorschau)"));
    opt->addWidget(ButtonUebertragen_MTUE);
    opt->addStretch(1);
    col->addWidget(options, 1);
    return LayoutRechts_MTUE;
}

// The line edits are connected through textEdited, which fires for the user's typing and not for
// setText. The boxes, the slider and the check boxes also signal changes made by code, so code
// that must not reach their handlers blocks the signals.
void TransferPage::connectHandlers() {
    using A = TransferSettings::Ausgabe;
    connect(ButtonSVG_MTUE, &QPushButton::clicked, this, [this] { startOutput(A::Svg, "ButtonSVG_MTUEClick"); });
    connect(ButtonHTML_MTUE, &QPushButton::clicked, this, [this] { startOutput(A::Html, "ButtonHTML_MTUEClick"); });
    connect(ButtonEPUB_MTUE, &QPushButton::clicked, this, [this] { startOutput(A::Epub, "ButtonEPUB_MTUEClick"); });
    connect(ButtonPDF_MTUE, &QPushButton::clicked, this, [this] { startOutput(A::Pdf, "ButtonPDF_MTUEClick"); });
    connect(ButtonUebertragen_MTUE, &QPushButton::clicked, this,
            [this] { startOutput(A::Vorschau, "ButtonUebertragen_MTUEClick"); });

    connect(CornerButtonKurzText_MTUE, &QToolButton::clicked, this, [this] { m_files->Textdatei_entladen(); });
    connect(CornerButtonLangText_MTUE, &QToolButton::clicked, this, [this] { m_files->Textdatei_laden(); });
    connect(CornerButtonLangTextReload, &QToolButton::clicked, this, [this] {
        // A toggle that shows the source, not a state of its own.
        CornerButtonLangTextReload->setChecked(false);
        // Unchecked first, so that a state set through setFileButtons during the reload is not
        // overwritten.
        m_files->Textdatei_NeuLaden();
    });
    connect(ButtonHilfeKuerzelListe_MTUE, &QToolButton::clicked, this, [this] {
        transfer::hilfeSeiteOeffnen(m_ui, m_host.offlineManualPath ? m_host.offlineManualPath() : QString(),
                                    transfer::HilfeSteuerzeichen);
    });
    connect(ButtonHilfeDateiFormate_MTUE, &QToolButton::clicked, this, [this] {
        transfer::hilfeSeiteOeffnen(m_ui, m_host.offlineManualPath ? m_host.offlineManualPath() : QString(),
                                    transfer::HilfeAusgabeformat);
    });
    connect(ButtonArbeitsCacheLeeren_MTUE, &QToolButton::clicked, this, [this] { CacheLeeren(); });
    connect(ButtonRechtsAusblenden_MTUE, &QToolButton::clicked, this, [this] { LayoutRechtsEinAusblenden_MTUE(); });

    connect(EditTitel_MTUE, &QLineEdit::textEdited, this, [this](const QString& t) { m_settings->EditTitel_MTUETyping(t); });
    connect(EditAutor_MTUE, &QLineEdit::textEdited, this, [this](const QString& t) { m_settings->EditAutor_MTUETyping(t); });
    connect(PopupBoxFormat_MTUE, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_settings->PopupBoxFormat_MTUEChange(i); });
    connect(PopupBoxWoerterOhneKuerzel_MTUE, &QComboBox::currentIndexChanged, this, [this](int i) {
        guarded(m_ui, QStringLiteral("PopupBoxWoerterOhneKuerzel_MTUEChange"), [&] {
            if (auto omission = m_settings->PopupBoxWoerterOhneKuerzel_MTUEChange(i, m_ui)) {
                // The settings may answer with an index for the omission box. Its signal is
                // blocked while the index is set, or its own handler would report the same choice
                // back to the settings. No answer leaves the box as it is.
                const QSignalBlocker block(PopupBoxAuslassungsZeichen_MTUE);
                PopupBoxAuslassungsZeichen_MTUE->setCurrentIndex(*omission);
            }
        });
    });
    connect(PopupBoxAuslassungsZeichen_MTUE, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_settings->PopupBoxAuslassungsZeichen_MTUEChange(i); });
    connect(CheckBoxGrundlinien_MTUE, &QCheckBox::toggled, this,
            [this](bool c) { m_settings->CheckBoxGrundlinien_MTUEChange(c); });
    connect(CheckBoxHilfslinien_MTUE, &QCheckBox::toggled, this,
            [this](bool c) { m_settings->CheckBoxHilfslinien_MTUEChange(c); });
    connect(CheckBoxSvgVorschau_MTUE, &QCheckBox::toggled, this, [this](bool c) {
        m_settings->CheckBoxSvgVorschau_MTUEChange(c);
        ButtonUebertragen_MTUE->setEnabled(c);
        m_preview->widget()->setVisible(c);
    });
    connect(TrackBarStenoStufe_MTUE, &QSlider::valueChanged, this, [this](int v) {
        m_settings->TrackBarStenoStufe_MTUEChange(v);
        LabelStenoStufe_MTUE->setText(transfer::StenoStufenTexte.value(v - 1));
    });
    connect(m_zoomGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A change of zoom signals twice, once for the button that goes off and once for the one
        // that comes on; only the second carries the new choice.
        if (!checked) return;
        const int value = transfer::ZoomKnoepfe[size_t(id)].wert;
        m_settings->ZoomStufe_MTUE_Uebernehmen(value);
        // The focus makes eventFilter check the lines button, which is checked already by now, so
        // no second signal follows.
        if (value == transfer::ZoomZeilen) EditZoomZeilen_MTUE->setFocus();
    });
    connect(EditZoomZeilen_MTUE, &QLineEdit::textEdited, this, [this](const QString& text) {
        const auto result = transfer::EditZoomZeilen_MTUETyping(text, m_ui);
        // setText emits no textEdited, so replacing the text does not call this handler again.
        if (result.neuerText) EditZoomZeilen_MTUE->setText(*result.neuerText);
        if (result.auswaehlen) focusLinesField();
    });
    EditZoomZeilen_MTUE->installEventFilter(this);
    connect(RadioButtonTextLinksbuendig_MTUE, &QRadioButton::toggled, this,
            [this](bool c) { if (c) alignmentChosen(QLatin1Char('L'), Qt::AlignLeft); });
    connect(RadioButtonTextMittig_MTUE, &QRadioButton::toggled, this,
            [this](bool c) { if (c) alignmentChosen(QLatin1Char('M'), Qt::AlignHCenter); });
    connect(RadioButtonTextRechtsbuendig_MTUE, &QRadioButton::toggled, this,
            [this](bool c) { if (c) alignmentChosen(QLatin1Char('R'), Qt::AlignRight); });
    // The editor shows justified text flush left; the letter B alone carries the choice to the
    // settings.
    connect(RadioButtonTextBlocksatz_MTUE, &QRadioButton::toggled, this,
            [this](bool c) { if (c) alignmentChosen(QLatin1Char('B'), Qt::AlignLeft); });
    connect(TimerWortSuchenFremdaufruf, &QTimer::timeout, this, [this] { MaskeWortSuchen_FremdaufrufAbwarten(); });
}

bool TransferPage::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_fieldBox && e->type() == QEvent::Resize) {
        // The minimum is measured only in the wide form, for in the narrow one the layout would
        // report the minimum of the narrow arrangement, and the fields could flip back and forth.
        // With a wide minimum of 520, a width of 519 turns the fields narrow, and they stay so
        // until the box is at least 520 wide again.
        if (!m_fieldsNarrow) m_fieldsWideMinimum = m_fieldBox->layout()->minimumSize().width();
        const bool narrow = m_fieldBox->width() < m_fieldsWideMinimum;
        // Deferred to the event loop because the box is in the middle of its resize, and moving
        // its children there would change the layout while it is being applied. Naming this as
        // context drops the call if the page is gone by then.
        if (narrow != m_fieldsNarrow) QTimer::singleShot(0, this, [this, narrow] { arrangeFields(narrow); });
        return false;
    }
    // Entering the lines field chooses the zoom "Zeilen".
    if (watched == EditZoomZeilen_MTUE && e->type() == QEvent::FocusIn) zoomButtons[7]->setChecked(true);
    return QWidget::eventFilter(watched, e);
}

void TransferPage::setUpAtStart() {
    // build checks the preview box before any handler is connected, so the setting must be set by
    // hand to agree with it.
    m_settings->SvgVorschau = true;
    setFileButtons(transfer::TextdateiKnoepfe{});
    PopupBoxWoerterOhneKuerzel_MTUE->setEnabled(false);
    PopupBoxAuslassungsZeichen_MTUE->setEnabled(false);
    CheckBoxUntertitel_MTUE->hide();
    CheckBoxUntertitel_MTUE->setEnabled(false);
}

void TransferPage::enableWordHandling() {
    PopupBoxWoerterOhneKuerzel_MTUE->setEnabled(true);
    PopupBoxAuslassungsZeichen_MTUE->setEnabled(true);
}

QString TransferPage::sprache1() const { return ComboEditSprache1_MTUE->currentText(); }

QString TransferPage::sprache2() const { return ComboEditSprache2_MTUE->currentText(); }

void TransferPage::zeigen(bool textFocus) {
    if (textFocus) MemoKurztext_MTUE->setFocus();
    CheckBox4_MTUE->hide();
    CheckBox5_MTUE->hide();
    if (m_settings->SvgVorschau) m_preview->widget()->show();
}

void TransferPage::focusText() { MemoKurztext_MTUE->setFocus(Qt::OtherFocusReason); }

void TransferPage::showPreviewFile(const QUrl& file) { m_preview->setUrl(file); }

void TransferPage::hidePreview() { m_preview->widget()->hide(); }

// Asks the box on the page, where zeigen asks the setting that the box's toggle handler writes.
void TransferPage::showPreviewIfWanted() {
    if (CheckBoxSvgVorschau_MTUE->isChecked()) m_preview->widget()->show();
}

void TransferPage::stopPoll() { TimerWortSuchenFremdaufruf->stop(); }

// The letter goes to the settings; the second argument aligns only the editor. It is set as the
// document's default option, so the whole text follows and no paragraph format is written into it.
// The focus ends in the text, whichever button was used.
void TransferPage::alignmentChosen(QChar a, Qt::Alignment memoAlignment) {
    m_settings->TextAusrichtungChange(a);
    QTextOption option = MemoKurztext_MTUE->document()->defaultTextOption();
    option.setAlignment(memoAlignment);
    MemoKurztext_MTUE->document()->setDefaultTextOption(option);
    MemoKurztext_MTUE->setFocus();
}

bool TransferPage::busy() const { return m_host.transferRunning && m_host.transferRunning(); }

// The four file outputs and the preview take this same path. The order is: choose the kind of
// output, clear the runner's answers, read the page into the settings, start the task. Without a
// runner or a way to start the task the request is dropped too.
void TransferPage::startOutput(TransferSettings::Ausgabe ausgabe, const QString& handlerName) {
    guarded(m_ui, handlerName, [&] {
        // One transfer at a time: a second request while one runs is dropped.
        if (busy() || !m_runner || !m_host.startTransferTask) return;
        m_settings->setzeAusgabe(ausgabe);
        m_runner->FremdAufrufAntwortenLeeren();
        // Read here and not in the task, because widgets may be touched only on the GUI thread.
        m_settings->MaskeTextUebertragen_auslesen(state(), m_ui);
        // The task captures the runner alone, not the page, so it reaches no widget through the
        // capture; the runner must live until the task has ended.
        TransferRunner* runner = m_runner;
        m_host.startTransferTask([runner] { runner->TextUebertragen(); });
    });
}

void TransferPage::CacheLeeren() {
    // The caches belong to the run: never while one is active.
    if (busy() || !m_runner) return;
    m_runner->CacheLeeren();
}

void TransferPage::LayoutRechtsEinAusblenden_MTUE() {
    // Only a column at its full width collapses; any other width expands.
    m_rightCollapsed = LayoutRechts_MTUE->width() == RightColumnWidth;
    LayoutRechts_MTUE->setFixedWidth(m_rightCollapsed ? RightColumnCollapsed : RightColumnWidth);
    // Found by the object name given in buildOptionColumn; the result is used without a test, so
    // the two names must stay the same.
    auto* options = LayoutRechts_MTUE->findChild<QWidget*>(QStringLiteral("LayoutAnsichtsoptionen_MTUE"));
    options->setEnabled(!m_rightCollapsed);
    options->setVisible(!m_rightCollapsed);
    // Called afresh instead of a plain setIcon, because it also stores the new icon id, which a
    // later theme change draws from, and picks the colour of the current theme.
    setMonochromeIcon(ButtonRechtsAusblenden_MTUE, m_rightCollapsed ? IconId::Reduce : IconId::Collapse, 32);
    MemoKurztext_MTUE->setFocus(Qt::OtherFocusReason);
}

// Runs at each tick of the timer. While a transfer is active it does nothing and waits for the
// next tick; the first idle tick stops the timer before acting, so the follow-up happens once per
// watch. In hand-over mode the host's callback, if set, takes over and the preview is not touched
// here; otherwise the view appears if the setting wants it.
void TransferPage::MaskeWortSuchen_FremdaufrufAbwarten() {
    if (busy()) return;
    TimerWortSuchenFremdaufruf->stop();
    if (m_runner && m_runner->HandOverMode()) {
        if (m_host.handOver) m_host.handOver();
    } else if (m_settings->SvgVorschau) {
        m_preview->widget()->setVisible(true);
    }
}

void TransferPage::fillLanguageBoxes(const QStringList& items, int index1, int index2, const QString& text1,
                                     const QString& text2) {
    for (auto [box, index, text] : {std::tuple{ComboEditSprache1_MTUE, index1, text1},
                                    std::tuple{ComboEditSprache2_MTUE, index2, text2}}) {
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(index);
        // Comes last, since clear and setCurrentIndex both write the edit line; the text may thus
        // differ from the chosen entry, or stand alone with an index of -1.
        box->setEditText(text);
    }
}

// A snapshot of the page as plain values, so its reader needs no widget. It must run on the GUI
// thread. Nothing is checked here: text fields go in as typed, and a box with no choice gives
// index -1.
transfer::TransferMaskState TransferPage::state() const {
    transfer::TransferMaskState s;
    s.hilfslinien = CheckBoxHilfslinien_MTUE->isChecked();
    s.grundlinien = CheckBoxGrundlinien_MTUE->isChecked();
    s.zoom.reset();
    for (size_t i = 0; i < zoomButtons.size(); ++i)
        if (zoomButtons[i]->isChecked()) {
            s.zoom = transfer::ZoomKnoepfe[i].wert;
            break;
        }
    s.zoomZeilen = EditZoomZeilen_MTUE->text();
    // The letters are those alignmentChosen is called with in connectHandlers; both places must
    // change together.
    s.ausrichtung.reset();
    if (RadioButtonTextLinksbuendig_MTUE->isChecked()) s.ausrichtung = QLatin1Char('L');
    else if (RadioButtonTextMittig_MTUE->isChecked()) s.ausrichtung = QLatin1Char('M');
    else if (RadioButtonTextRechtsbuendig_MTUE->isChecked()) s.ausrichtung = QLatin1Char('R');
    else if (RadioButtonTextBlocksatz_MTUE->isChecked()) s.ausrichtung = QLatin1Char('B');
    s.stenoStufe = TrackBarStenoStufe_MTUE->value();
    s.formatIndex = PopupBoxFormat_MTUE->currentIndex();
    s.woerterOhneKuerzelIndex = PopupBoxWoerterOhneKuerzel_MTUE->currentIndex();
    s.auslassungsZeichenIndex = PopupBoxAuslassungsZeichen_MTUE->currentIndex();
    s.titel = EditTitel_MTUE->text();
    s.autor = EditAutor_MTUE->text();
    s.svgVorschau = CheckBoxSvgVorschau_MTUE->isChecked();
    s.sprache1 = ComboEditSprache1_MTUE->currentText();
    s.sprache2 = ComboEditSprache2_MTUE->currentText();
    s.memo = MemoKurztext_MTUE->toPlainText();
    return s;
}

void TransferPage::setMemoText(const QString& text) { MemoKurztext_MTUE->setPlainText(text); }

void TransferPage::focusMemo(int caret) {
    if (caret >= 0) {
        QTextCursor c = MemoKurztext_MTUE->textCursor();
        // characterCount includes the closing paragraph mark, so the last valid position is one
        // less: for the text abc it is 4, and a caret of 10 is cut to 3. A position past the end
        // would be refused by setPosition.
        c.setPosition(std::min(caret, int(MemoKurztext_MTUE->document()->characterCount() - 1)));
        MemoKurztext_MTUE->setTextCursor(c);
    }
    MemoKurztext_MTUE->setFocus();
}

void TransferPage::focusLanguage(int which) {
    (which == 2 ? ComboEditSprache2_MTUE : ComboEditSprache1_MTUE)->setFocus();
}

// Setting the focus also checks the lines zoom, through eventFilter. The selection then covers up
// to 999 characters, in practice the whole text, so the next digit typed replaces it: with 10 in
// the field, a 5 gives 5 and not 105.
void TransferPage::focusLinesField() {
    EditZoomZeilen_MTUE->setFocus();
    EditZoomZeilen_MTUE->setSelection(0, 999);
}

void TransferPage::setWordSearchLanguage(const QString& code) { m_wordSearchLanguage = code; }

void TransferPage::setPreviewVisible(bool visible) { m_preview->widget()->setVisible(visible); }

void TransferPage::reloadPreview() { m_preview->reload(); }

void TransferPage::startCompletionWatch() { TimerWortSuchenFremdaufruf->start(); }

// setChecked emits toggled but not clicked, and the handlers of these buttons listen to clicked,
// so showing a state here does not itself load or clear a text. The reload button alone is also
// enabled or locked.
void TransferPage::setFileButtons(const transfer::TextdateiKnoepfe& k) {
    CornerButtonKurzText_MTUE->setChecked(k.kurzTextGedrueckt);
    CornerButtonLangText_MTUE->setChecked(k.langTextGedrueckt);
    CornerButtonLangTextReload->setEnabled(k.neuLadenAktiv);
    CornerButtonLangTextReload->setChecked(k.neuLadenGedrueckt);
}

} // namespace qw::shell

#include "shell/PreviewOptionColumn.h"

#include "shell/Icons.h"
#include "shell/Theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw::shell {

namespace {

template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

PreviewOptionColumn::PreviewOptionColumn(QWidget* parent) : QWidget(parent) {
    // The column: its toggle on top, the options below.
    setObjectName(QStringLiteral("LayoutRechts"));
    setFixedWidth(OptionenBreit);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    ButtonRechtsAusblenden = named(new QToolButton(this), "ButtonRechtsAusblenden");
    ButtonRechtsAusblenden->setToolTip(QStringLiteral("Ansichtsoptionen aus-/einblenden"));
    setMonochromeIcon(ButtonRechtsAusblenden, IconId::Collapse, 32);
    ButtonRechtsAusblenden->setIconSize(QSize(14, 14));
    ButtonRechtsAusblenden->setFixedSize(17, 17);
    ButtonRechtsAusblenden->setAutoRaise(true);
    ButtonRechtsAusblenden->setFocusPolicy(Qt::NoFocus);
    col->addWidget(ButtonRechtsAusblenden, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = named(new QScrollArea(this), "VertScrollBoxRechtsOptionen");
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

    connect(ButtonRechtsAusblenden, &QToolButton::clicked, this, &PreviewOptionColumn::toggleClicked);
    for (auto* c : {CheckBoxHilfslinien, CheckBoxGrundlinien, CheckBoxKerning, CheckBoxWolke, CheckBoxRaster,
                    CheckBoxZufall})
        connect(c, &QCheckBox::toggled, this, [this] { emit optionChanged(QString()); });
    // Two buttons change with each choice; only the one now checked redraws.
    connect(m_zoomGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked) return;
        static const char* const names[] = {"RadioButtonZoom3mChange", "RadioButtonZoom2mChange",
                                            "RadioButtonZoom1mChange", "RadioButtonZoom0Change",
                                            "RadioButtonZoom1Change",  "RadioButtonZoom2Change",
                                            "RadioButtonZoom3Change"};
        emit optionChanged(QLatin1String(names[std::clamp(id, 0, 6)]));
    });
}

preview::PreviewControls PreviewOptionColumn::controls() const {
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

void PreviewOptionColumn::einAusblenden() {
    const bool collapse = width() == OptionenBreit;
    setFixedWidth(collapse ? OptionenSchmal : OptionenBreit);
    LayoutRechtsOptionen->setEnabled(!collapse);
    VertScrollBoxRechtsOptionen->setVisible(!collapse);
    setMonochromeIcon(ButtonRechtsAusblenden, collapse ? IconId::Reduce : IconId::Collapse, 32);
}

bool PreviewOptionColumn::zugeklappt() const { return width() <= OptionenSchmal; }

bool PreviewOptionColumn::runKeyAction(wordsearch::KeyAction a) {
    using A = wordsearch::KeyAction;
    auto toggle = [](QCheckBox* c) { c->setChecked(!c->isChecked()); };
    switch (a) {
    case A::ZoomUp: zoomStep(true); return true;
    case A::ZoomDown: zoomStep(false); return true;
    case A::ToggleGrundlinien: toggle(CheckBoxGrundlinien); return true;
    case A::ToggleHilfslinien: toggle(CheckBoxHilfslinien); return true;
    case A::ToggleKerning: toggle(CheckBoxKerning); return true;
    case A::ToggleRaster: toggle(CheckBoxRaster); return true;
    case A::KerningAndRaster: {
        const bool both = CheckBoxKerning->isChecked() && CheckBoxRaster->isChecked();
        CheckBoxKerning->setChecked(!both);
        CheckBoxRaster->setChecked(!both);
        return true;
    }
    case A::ToggleWolke: toggle(CheckBoxWolke); return true;
    case A::ToggleZufall: toggle(CheckBoxZufall); return true;
    default: return false;
    }
}

void PreviewOptionColumn::zoomStep(bool up) {
    // From "- - -" to "+++".
    QRadioButton* steps[] = {RadioButtonZoom3m, RadioButtonZoom2m, RadioButtonZoom1m, RadioButtonZoom0,
                             RadioButtonZoom1,  RadioButtonZoom2,  RadioButtonZoom3};
    int at = -1;
    for (int i = 0; i < 7; ++i)
        if (steps[i]->isChecked()) at = i;
    const int next = at + (up ? 1 : -1);
    if (at < 0 || next < 0 || next > 6) return;
    steps[next]->setChecked(true);
}

void PreviewOptionColumn::zufallVerbergen() {
    {
        const QSignalBlocker block(CheckBoxZufall);
        CheckBoxZufall->setChecked(false);
    }
    CheckBoxZufall->hide();
}

void PreviewOptionColumn::zufallZeigen() { CheckBoxZufall->show(); }

bool PreviewOptionColumn::eventFilter(QObject* watched, QEvent* e) {
    if (watched == RadioButtonZoom0 && e->type() == QEvent::MouseButtonDblClick) {
        emit zoom0DoubleClicked();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace qw::shell

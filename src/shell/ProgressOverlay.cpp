#include "shell/ProgressOverlay.h"

#include "shell/Icons.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

namespace qw::shell {

DimmingLayer::DimmingLayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelHintergrund"));
    auto* rect = new ColorRect(this, 0xFF000000);
    rect->setObjectName(QStringLiteral("RectanglePanelHintergrund"));
    rect->hide();  // the layer paints its own 0.3 black
    setFocusPolicy(Qt::NoFocus);
}

void DimmingLayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 77));
}

bool DimmingLayer::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        ++m_swallowed;
        e->accept();
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    // Keys while the layer holds the focus: no shortcut, no control behind it.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        e->accept();
        return true;
    default:
        return QWidget::event(e);
    }
}

namespace {

QProgressBar* bar(QWidget* parent, const char* name, int y) {
    auto* b = new QProgressBar(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(16, y, 320, 12);
    b->setTextVisible(false);
    b->setRange(0, 100);
    b->setValue(0);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int y) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(13);
    l->setFont(f);
    l->setGeometry(16, y, 320, 20);
    return l;
}

} // namespace

ProgressPanel::ProgressPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelProgress"));
    setFixedSize(350, 200);
    setFocusPolicy(Qt::StrongFocus);

    auto* circle = new QLabel(this);
    circle->setObjectName(QStringLiteral("CircleProgressLogo"));
    circle->setGeometry(16, 16, 36, 36);
    auto* glyph = new QLabel(circle);
    glyph->setObjectName(QStringLiteral("GlyphProgressLogo"));
    glyph->setGeometry(4, 4, 28, 28);
    glyph->setPixmap(shellIcon(IconId::Logo, QColor(0x42, 0x8B, 0xCA), 28).pixmap(28, 28));
    auto* title = new QLabel(QStringLiteral("Quillwerk"), this);
    title->setObjectName(QStringLiteral("LabelProgressTitel"));
    title->setGeometry(64, 22, 260, 24);
    QFont tf = title->font();
    tf.setPixelSize(16);
    tf.setBold(true);
    title->setFont(tf);

    ProgressBarTeil = bar(this, "ProgressBarTeil", 95);
    LabelProgressTeil = label(this, "LabelProgressTeil", QStringLiteral("Teilfortschritt:"), 95 - 22);
    ProgressBarGesamt = bar(this, "ProgressBarGesamt", 135);
    LabelProgressGesamt = label(this, "LabelProgressGesamt", QStringLiteral("Gesamtfortschritt:"), 135 - 22);

    ButtonAbbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
    ButtonAbbruch->setObjectName(QStringLiteral("ButtonAbbruch"));
    ButtonAbbruch->setGeometry(196, 163, 140, 24);
    ButtonAbbruch->setAutoDefault(false);
    connect(ButtonAbbruch, &QPushButton::clicked, this, &ProgressPanel::cancelClicked);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(4 * std::cos(M_PI / 4), 4 * std::sin(M_PI / 4));
    shadow->setBlurRadius(8);
    shadow->setColor(QColor(0, 0, 0, 153));
    setGraphicsEffect(shadow);
}

void ProgressPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ProgressPanel::resetBars() {
    ProgressBarTeil->setValue(0);
    ProgressBarGesamt->setValue(0);
}

void ProgressPanel::showState(const ProgressPanelState& s) {
    ++m_refreshes;
    if (!s.label.isEmpty()) LabelProgressTeil->setText(s.label);
    ProgressBarTeil->setMaximum(std::max(0, s.partMax));
    ProgressBarTeil->setValue(std::clamp(s.partValue, 0, std::max(0, s.partMax)));
    // The overall bar counts in thousandths, so fractional totals move it smoothly.
    const int total = s.totalMax > 0 ? int(std::lround(1000.0 * std::clamp(s.totalValue / s.totalMax, 0.0, 1.0))) : 0;
    ProgressBarGesamt->setMaximum(1000);
    ProgressBarGesamt->setValue(total);
}

void ProgressPanel::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        ButtonAbbruch->click();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ProgressPanel::showEvent(QShowEvent* e) {
    qApp->installEventFilter(this);
    QWidget::showEvent(e);
}

void ProgressPanel::hideEvent(QHideEvent* e) {
    qApp->removeEventFilter(this);
    QWidget::hideEvent(e);
}

bool ProgressPanel::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != window() || !isVisible()) return false;
    if (target == this || isAncestorOf(target)) return false;
    // The window system's keys go to whichever control had the focus: the
    // text field, the browser view, or the window itself.
    auto* key = static_cast<QKeyEvent*>(e);
    if (t == QEvent::KeyPress && key->key() == Qt::Key_Escape && isEnabled()) ButtonAbbruch->click();
    e->accept();
    return true;
}

// ---------------------------------------------------------------- the three

ProgressOverlays::ProgressOverlays(QWidget* window, QWidget* content)
    : QObject(window), m_window(window), m_content(content) {
    m_bar = new QProgressBar(content);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(12);
    m_bar->hide();
    m_layer = new DimmingLayer(window);
    m_layer->hide();
    m_panel = new ProgressPanel(window);
    m_panel->hide();
    connect(m_panel, &ProgressPanel::cancelClicked, this, &ProgressOverlays::cancelClicked);
}

void ProgressOverlays::place() {
    const QRect r = m_window->rect();
    m_bar->setGeometry(0, 0, m_content->width(), 12);
    m_layer->setGeometry(r);
    m_panel->move((r.width() - m_panel->width()) / 2, (r.height() - m_panel->height()) / 2);
}

void ProgressOverlays::SetProgressBar(bool Sichtbar) {
    m_bar->setVisible(Sichtbar);
    if (Sichtbar) {
        m_layer->raise();
        m_layer->setEnabled(true);
        m_layer->show();
        // The focused control would still take keys behind the layer.
        m_layer->setFocus(Qt::OtherFocusReason);
        m_bar->setValue(0);
    } else {
        m_layer->lower();
        m_layer->setEnabled(false);
        m_layer->hide();
    }
}

void ProgressOverlays::SetProgressPanel(bool Sichtbar) {
    if (Sichtbar) {
        m_layer->raise();
        m_layer->setEnabled(true);
        m_layer->show();
        place();
        m_panel->setEnabled(true);
        m_panel->show();
        m_panel->raise();
        m_panel->setFocus();
        m_panel->resetBars();
    } else {
        m_layer->lower();
        m_layer->setEnabled(false);
        m_layer->hide();
        m_panel->lower();
        m_panel->setEnabled(false);
        m_panel->hide();
    }
    m_content->update();
}

void ProgressOverlays::setBarRange(int maximum) { m_bar->setRange(0, std::max(0, maximum)); }

void ProgressOverlays::setBarValue(int value) { m_bar->setValue(value); }

void ProgressOverlays::showPanelState(const ProgressPanelState& state) { m_panel->showState(state); }

void ProgressOverlays::dim() {
    m_layer->setEnabled(true);
    m_layer->show();
    m_layer->raise();
}

void ProgressOverlays::undim() {
    m_layer->lower();
    m_layer->hide();
}

void ProgressOverlays::hideBar() {
    m_bar->raise();
    m_bar->hide();
}

bool ProgressOverlays::panelUp() const { return !m_panel->isHidden(); }

void ProgressOverlays::keepPanelUp() {
    dim();
    m_panel->setEnabled(true);
    m_panel->show();
    m_panel->raise();
    m_panel->setFocus();
}

bool ProgressOverlays::holdsKeyboard() {
    if (!m_panel->isHidden()) {
        m_panel->setFocus();
        return true;
    }
    return !m_layer->isHidden();
}

} // namespace qw::shell

#include "shell/SideMenu.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw::shell {

SideMenu::SideMenu(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MultiViewKlappmenue"));
    setAttribute(Qt::WA_StyledBackground);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("VertScrollBoxKlappmenue"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("LayoutKlappmenueZeilen"));
    m_layout = new QVBoxLayout(m_rows);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);

    m_reduceRow = new QWidget(m_rows);
    m_reduceRow->setObjectName(QStringLiteral("RectangleKlappeReduzieren"));
    m_reduceRow->setFixedSize(DrawerWidth, 17);
    m_reduceRow->setToolTip(QStringLiteral("Menü reduzieren"));
    m_reduceRow->setCursor(Qt::PointingHandCursor);
    auto* reduceIcon = new QLabel(m_reduceRow);
    reduceIcon->setObjectName(QStringLiteral("GlyphKlappeReduzieren"));
    reduceIcon->setGeometry(DrawerWidth - 24, 0, 17, 17);
    reduceIcon->setPixmap(shellIcon(IconId::Reduce, Qt::gray, 17).pixmap(17, 17));
    m_reduceRow->installEventFilter(this);
    m_layout->addWidget(m_reduceRow);

    m_scroll->setWidget(m_rows);
    hide();
}

bool SideMenu::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_reduceRow && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton && m_reduceRow->rect().contains(me->position().toPoint())) {
            emit reduceClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

QToolButton* SideMenu::addRow(const QString& objectName, IconId icon, const QString& text, const QString& hint,
                              int spaceAbove) {
    if (spaceAbove > 0) m_layout->addSpacing(spaceAbove);
    auto* b = new QToolButton(m_rows);
    b->setObjectName(objectName);
    b->setProperty("klappmenueZeile", true);
    b->setText(text);
    b->setToolTip(hint.isEmpty() ? text : hint);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(DrawerWidth, RowHeight);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    m_layout->addWidget(b);
    b->setProperty("zeilenText", text);
    m_buttons.append({b, icon});
    b->setIcon(shellIcon(icon, palette().color(QPalette::WindowText)));
    return b;
}

void SideMenu::setIconColour(const QColor& c) {
    for (auto& [button, icon] : m_buttons) button->setIcon(shellIcon(icon, c));
}

void SideMenu::setMode(Mode mode) {
    m_mode = mode;
    applyGeometry();
}

void SideMenu::showMaster() {
    if (m_open) return;
    m_open = true;
    applyGeometry();
    emit shown();
}

void SideMenu::HideMaster() {
    if (!m_open) return;
    m_open = false;
    applyGeometry();
    emit hidden();
}

void SideMenu::toggleMaster() {
    if (m_open)
        HideMaster();
    else
        showMaster();
}

void SideMenu::placeIn(int top, int height) {
    m_top = top;
    m_height = height;
    applyGeometry();
}

void SideMenu::applyGeometry() {
    const bool pane = m_mode == Mode::NavigationPane;
    const int width = m_open ? DrawerWidth : (pane ? CollapsedWidth : 0);
    setGeometry(0, m_top, width, m_height);
    // The narrow strip shows the icons alone; a label cut after its first
    // letters reads as a fault.
    const bool strip = width == CollapsedWidth;
    for (auto& [button, icon] : m_buttons)
        button->setText(strip ? QString() : button->property("zeilenText").toString());
    if (auto* reduceIcon = m_reduceRow->findChild<QLabel*>(QStringLiteral("GlyphKlappeReduzieren")))
        reduceIcon->move((strip ? CollapsedWidth : DrawerWidth) - 24, 0);
    m_scroll->setGeometry(0, 0, DrawerWidth + m_scroll->verticalScrollBar()->sizeHint().width(), m_height);
    setVisible(width > 0);
    if (isVisible()) raise();
}

} // namespace qw::shell

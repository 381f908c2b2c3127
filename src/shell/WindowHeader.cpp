/*
 * Builds the bar above the pages as one filled rectangle that carries two buttons on the left, a
 * centred title and a button on the right. The constructor creates all of it once; later calls
 * change only the title, the fill, which left button shows and whether the menu button can be
 * used. Clicks are not acted on here but leave as signals. The fill is kept in the rectangle
 * alone, so colour() asks it instead of a copy.
 */
#include "shell/WindowHeader.h"

#include "shell/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace qw::shell {

WindowHeader::WindowHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LayoutHeader"));
    RectangleHeaderHintergrund = new ColorRect(this, HeaderBlueLight);
    RectangleHeaderHintergrund->setObjectName(QStringLiteral("RectangleHeaderHintergrund"));
    auto* header = new QHBoxLayout(RectangleHeaderHintergrund);
    // 4 pixels above and 4 below a 48-pixel button make the 56 of Height.
    header->setContentsMargins(4, 4, 8, 4);
    auto headerButton = [&](const QString& name, IconId icon, int size, const QString& hint) {
        auto* b = new QToolButton(RectangleHeaderHintergrund);
        b->setObjectName(name);
        b->setIcon(shellIcon(icon, Qt::white));
        b->setIconSize(QSize(28, 28));
        b->setFixedSize(size, size);
        b->setAutoRaise(true);
        b->setToolTip(hint);
        // A click must not pull the keyboard focus out of the field the user is working in.
        b->setFocusPolicy(Qt::NoFocus);
        b->setProperty("kopfKnopf", true);
        return b;
    };
    ButtonHauptmenue = headerButton(QStringLiteral("ButtonHauptmenue"), IconId::Menu, 48, QStringLiteral("Menü"));
    ButtonBack = headerButton(QStringLiteral("ButtonBack"), IconId::Back, 46, QStringLiteral("Zurück"));
    ButtonBack->hide();
    LabelTitelzeile = new QLabel(QStringLiteral("Quillwerk"), RectangleHeaderHintergrund);
    LabelTitelzeile->setObjectName(QStringLiteral("LabelTitelzeile"));
    LabelTitelzeile->setTextFormat(Qt::PlainText);
    LabelTitelzeile->setAlignment(Qt::AlignCenter);
    QFont tf = LabelTitelzeile->font();
    tf.setPixelSize(22);
    LabelTitelzeile->setFont(tf);
    LabelTitelzeile->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    ButtonSylesAuswahl = headerButton(QStringLiteral("ButtonSylesAuswahl"), IconId::Theme, 48,
                                      QStringLiteral("Layout zwischen hell/dunkel wechseln"));
    header->addWidget(ButtonHauptmenue);
    header->addWidget(ButtonBack);
    // Only the title stretches, which pushes the theme button to the right edge.
    header->addWidget(LabelTitelzeile, 1);
    header->addWidget(ButtonSylesAuswahl);
    connect(ButtonHauptmenue, &QToolButton::clicked, this, &WindowHeader::menuClicked);
    connect(ButtonBack, &QToolButton::clicked, this, &WindowHeader::backClicked);
    connect(ButtonSylesAuswahl, &QToolButton::clicked, this, &WindowHeader::themeClicked);
}

void WindowHeader::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The rectangle lies in no layout of this widget, so without this line it would not follow the
    // window's width.
    RectangleHeaderHintergrund->setGeometry(rect());
}

void WindowHeader::setTitle(const QString& title) { LabelTitelzeile->setText(title); }

uint WindowHeader::colour() const { return RectangleHeaderHintergrund->fillColor(); }

void WindowHeader::setColour(uint argb) { RectangleHeaderHintergrund->setFillColor(argb); }

void WindowHeader::showBack(bool back) {
    ButtonBack->setVisible(back);
    ButtonBack->update();
    ButtonHauptmenue->setVisible(!back);
}

void WindowHeader::setMenuEnabled(bool enabled) { ButtonHauptmenue->setEnabled(enabled); }

} // namespace qw::shell

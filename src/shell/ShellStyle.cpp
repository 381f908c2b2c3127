#include "shell/ShellStyle.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace qw::shell {

namespace {

QPalette paletteFor(bool light) {
    QPalette p;
    if (light) {
        p.setColor(QPalette::Window, QColor(0xF5, 0xF6, 0xF8));
        p.setColor(QPalette::WindowText, QColor(0x22, 0x22, 0x22));
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::AlternateBase, QColor(0xEE, 0xF1, 0xF5));
        p.setColor(QPalette::Text, QColor(0x22, 0x22, 0x22));
        p.setColor(QPalette::Button, QColor(0xFF, 0xFF, 0xFF));
        p.setColor(QPalette::ButtonText, QColor(0x22, 0x22, 0x22));
        p.setColor(QPalette::Highlight, QColor(0x42, 0x8B, 0xCA));
        p.setColor(QPalette::HighlightedText, Qt::white);
        p.setColor(QPalette::Mid, QColor(0xC8, 0xCD, 0xD3));
        p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x96, 0x9C));
    } else {
        p.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
        p.setColor(QPalette::WindowText, QColor(0xE6, 0xE6, 0xE6));
        p.setColor(QPalette::Base, QColor(0x1F, 0x1F, 0x1F));
        p.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
        p.setColor(QPalette::Text, QColor(0xE6, 0xE6, 0xE6));
        p.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
        p.setColor(QPalette::ButtonText, QColor(0xE6, 0xE6, 0xE6));
        p.setColor(QPalette::Highlight, QColor(0x2A, 0x65, 0x96));
        p.setColor(QPalette::HighlightedText, Qt::white);
        p.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x55));
        p.setColor(QPalette::PlaceholderText, QColor(0x88, 0x88, 0x88));
    }
    // A disabled control reads as one: muted text on a flatter ground.
    const QColor mutedText = light ? QColor(0xA4, 0xA9, 0xAF) : QColor(0x6E, 0x6E, 0x6E);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::PlaceholderText, QPalette::BrightText})
        p.setColor(QPalette::Disabled, role, mutedText);
    p.setColor(QPalette::Disabled, QPalette::Button, light ? QColor(0xF0, 0xF1, 0xF3) : QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Disabled, QPalette::Base, light ? QColor(0xF2, 0xF3, 0xF5) : QColor(0x26, 0x26, 0x26));
    p.setColor(QPalette::Disabled, QPalette::Highlight, light ? QColor(0xB8, 0xC9, 0xDA) : QColor(0x3A, 0x4A, 0x5A));
    return p;
}

QString styleFor(bool light) {
    const QString accent = light ? QStringLiteral("#428BCA") : QStringLiteral("#2A6596");
    const QString panel = light ? QStringLiteral("#FFFFFF") : QStringLiteral("#333333");
    const QString line = light ? QStringLiteral("#D5DAE0") : QStringLiteral("#4A4A4A");
    const QString hover = light ? QStringLiteral("#E8F0F8") : QStringLiteral("#3D4852");
    return QStringLiteral(
               "QToolButton[kopfKnopf=\"true\"] { border: none; border-radius: 4px; background: transparent; }"
               "QToolButton[kopfKnopf=\"true\"]:hover { background: rgba(255,255,255,0.18); }"
               "#MultiViewKlappmenue { background: %2; border-right: 1px solid %3; }"
               "#LayoutKlappmenueZeilen, #VertScrollBoxKlappmenue, #VertScrollBoxKlappmenue > QWidget { background: %2; }"
               "QToolButton[klappmenueZeile=\"true\"] { border: none; text-align: left; padding-left: 12px;"
               "  font-size: 14px; }"
               "QToolButton[klappmenueZeile=\"true\"]:hover { background: %4; }"
               "QToolButton[kachel=\"true\"] { background: %2; border: 1px solid %3; border-radius: 10px;"
               "  font-size: 16px; padding-top: 18px; }"
               "QToolButton[kachel=\"true\"]:hover { border: 2px solid %1; }"
               "#ToolBarHauptmenueFussbereich { background: %2; border-top: 1px solid %3; }"
               "QPushButton[ausgabeKnopf=\"true\"] { background: %1; color: white; border: none; border-radius: 4px;"
               "  font-weight: bold; padding: 6px 12px; }"
               "QPushButton[ausgabeKnopf=\"true\"]:hover { background: %5; }"
               "QPushButton[ausgabeKnopf=\"true\"]:disabled { background: %3; }"
               "QLabel[abschnitt=\"true\"] { font-weight: bold; }"
               "#PanelProgress QProgressBar { border: none; background: %3; border-radius: 3px; }"
               "#PanelProgress QProgressBar::chunk { background: %1; border-radius: 3px; }"
               "#ProgressBar { border: none; background: %3; }"
               "#ProgressBar::chunk { background: %1; }"
               "QCheckBox[schalter=\"true\"]::indicator { width: 36px; height: 18px; border-radius: 9px;"
               "  background: %3; }"
               "QCheckBox[schalter=\"true\"]::indicator:checked { background: %1; }")
        .arg(accent, panel, line, hover, light ? QStringLiteral("#3276B1") : QStringLiteral("#1F4E75"));
}

} // namespace

void applyTheme(QWidget& window, bool light) {
    // Without a style sheet the new palette reaches every control, also
    // those drawn before; the new sheet then polishes them with it.
    // The style sheet keeps the palette a control had when it was first
    // polished and gives it back on the next polish, so the program's palette
    // is the application's too; dialogs then follow the theme as well.
    // A new sheet reaches the children polished before only through a
    // polished window: before the first show (the dark start) some are
    // polished by layout passes and would keep the sheet of the light start.
    window.ensurePolished();
    window.setStyleSheet(QString());
    QApplication::setPalette(paletteFor(light));
    window.setPalette(paletteFor(light));
    window.setStyleSheet(styleFor(light));
}

} // namespace qw::shell

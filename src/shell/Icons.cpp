#include "shell/Icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace qw::shell {

namespace {

// Paths on a 24 by 24 grid, stroked with the icon's colour.
const char* pathOf(IconId id) {
    switch (id) {
    case IconId::Menu: return "M4 6h16M4 12h16M4 18h16";
    case IconId::Back: return "M20 12H5M11 5l-7 7 7 7";
    case IconId::Theme: return "M12 3a9 9 0 1 0 0 18z M12 3a9 9 0 0 1 0 18";
    case IconId::Text: return "M5 5h14M12 5v14M8 19h8";
    case IconId::Search: return "M10.5 4a6.5 6.5 0 1 0 0 13a6.5 6.5 0 1 0 0-13zM15.5 15.5L21 21";
    case IconId::Books: return "M4 5h5v14H4zM10 5h5v14h-5zM16 6l4 1-3 13-4-1";
    case IconId::Settings: return "M12 8.5a3.5 3.5 0 1 0 0 7a3.5 3.5 0 1 0 0-7zM12 2v4M12 18v4M2 12h4M18 12h4"
                                  "M4.9 4.9l2.8 2.8M16.3 16.3l2.8 2.8M4.9 19.1l2.8-2.8M16.3 7.7l2.8-2.8";
    case IconId::Info: return "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM12 10v7M12 7v.5";
    case IconId::Home: return "M3 11l9-8 9 8M5 10v10h5v-6h4v6h5V10";
    case IconId::Exit: return "M10 4H5v16h5M14 8l4 4-4 4M18 12H9";
    case IconId::Reduce: return "M15 6l-6 6 6 6";
    case IconId::Trash: return "M4 6h16M9 6V4h6v2M6 6l1 14h10l1-14M10 10v7M14 10v7";
    case IconId::Help: return "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM9.5 9a2.5 2.5 0 1 1 3.5 2.3c-.8.4-1 1-1 1.7v.5M12 16.5v.5";
    case IconId::File: return "M6 3h8l4 4v14H6zM14 3v4h4";
    case IconId::Reload: return "M19 12a7 7 0 1 1-2-5M19 4v4h-4";
    case IconId::Logo: return "M4 16c3-9 6-9 7-4s4 5 9-6M4 20h16";
    case IconId::Collapse: return "M9 6l6 6-6 6";
    }
    return "";
}

} // namespace

QIcon shellIcon(IconId id, const QColor& colour, int size) {
    const QString svg = QStringLiteral(
                            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                            "<path d='%1' fill='none' stroke='%2' stroke-width='2' stroke-linecap='round' "
                            "stroke-linejoin='round'/></svg>")
                            .arg(QLatin1String(pathOf(id)), colour.name());
    QSvgRenderer renderer(svg.toUtf8());
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    return QIcon(pixmap);
}

ColorRect::ColorRect(QWidget* parent, uint argb) : QWidget(parent), m_argb(argb) {}

void ColorRect::setFillColor(uint argb) {
    m_argb = argb;
    update();
}

void ColorRect::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(m_argb));
}

} // namespace qw::shell

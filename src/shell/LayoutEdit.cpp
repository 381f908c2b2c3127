#include "shell/LayoutEdit.h"

#include "shell/Icons.h"

#include <QToolButton>
#include <QVariant>
#include <QWidget>

namespace qw::shell {

void setTag(QWidget* w, int tag) { w->setProperty("tag", tag); }

int tagOf(const QWidget* w) { return w->property("tag").toInt(); }

namespace {

void SizingBoxenVerbergenHilfsroutine(QWidget* parent) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        if (!w->objectName().isEmpty()) {
            if (tagOf(w) == TagSizingBox) w->hide();
            else if (tagOf(w) == TagEditDisabled) w->setEnabled(true);
        }
        SizingBoxenVerbergenHilfsroutine(w);
    }
}

} // namespace

void SizingBoxenVerbergen(QWidget* currentPanel) {
    if (currentPanel) SizingBoxenVerbergenHilfsroutine(currentPanel);
}

void tagMainMenu(QWidget* mainMenu) {
    const struct {
        const char* tile;
        const char* box;
        const char* button;
    } tiles[] = {{"ButtonTextUebertragen", "RectangleEditLayoutTextUebertragen", "ButtonEditLayoutTextUebertragen"},
                 {"ButtonWortSuchen", "RectangleEditLayoutWortSuchen", "ButtonEditLayoutWortSuchen"}};
    for (const auto& t : tiles) {
        auto* tile = mainMenu->findChild<QWidget*>(QLatin1String(t.tile));
        if (!tile) continue;
        setTag(tile, TagEditDisabled);
        // The box lies over the tile; the edit mode that shows it is not built.
        auto* box = new ColorRect(tile->parentWidget(), 0xFFF0F0F0);
        box->setObjectName(QLatin1String(t.box));
        setTag(box, TagSizingBox);
        auto* edit = new QToolButton(box);
        edit->setObjectName(QLatin1String(t.button));
        edit->setToolTip(QStringLiteral("Layoutbereich bearbeiten"));
        box->hide();
    }
    for (const char* name : {"SwitchCacheWBs", "SwitchCacheStenogramme"})
        if (auto* w = mainMenu->findChild<QWidget*>(QLatin1String(name))) setTag(w, TagEditDisabled);
}

} // namespace qw::shell

#include "shell/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace qw::shell {

namespace {

class WheelFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Wheel) {
            auto* w = static_cast<QWidget*>(watched);
            if (!w->hasFocus()) {
                // Ignored and taken: the event goes on to the parents, up to the scroll area.
                e->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }
};

bool insideScrollArea(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

} // namespace

void leaveWheelToScrollAreas(QWidget& root) {
    WheelFilter* filter = nullptr;
    for (QComboBox* box : root.findChildren<QComboBox*>()) {
        if (!insideScrollArea(box) || box->property("qwWheelGuard").toBool()) continue;
        box->setProperty("qwWheelGuard", true);
        if (!filter) filter = new WheelFilter(&root);
        if (box->focusPolicy() == Qt::WheelFocus) box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(filter);
    }
}

} // namespace qw::shell

#include "shell/PreviewView.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>

namespace qw::shell {

PreviewView::~PreviewView() = default;

namespace {

class WebEnginePreview : public PreviewView {
public:
    WebEnginePreview(QWidget* parent, const QString& objectName) : m_view(new QWebEngineView(parent)) {
        m_view->setObjectName(objectName);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        // The preview's own process may end; the program goes on and says so.
        QObject::connect(m_view->page(), &QWebEnginePage::renderProcessTerminated, m_view,
                         [](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                             if (status == QWebEnginePage::NormalTerminationStatus) return;
                             std::fprintf(stderr, "Quillwerk: der Prozess der Vorschau ist beendet worden (%d, %d)\n",
                                          int(status), code);
                         });
        QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, [this] {
            if (m_view->url() == m_asked) m_pending = false;
        });
    }
    QWidget* widget() override { return m_view; }
    void setUrl(const QUrl& url) override {
        m_asked = url;
        m_pending = true;
        m_view->setUrl(url);
    }
    QUrl url() const override { return m_asked.isEmpty() ? m_view->url() : m_asked; }
    void reload() override {
        if (m_asked.isEmpty()) return;
        // While the asked page is still loading, the engine would reload the
        // page it replaces: the asked one is loaded afresh instead.
        if (m_pending)
            m_view->setUrl(m_asked);
        else
            m_view->triggerPageAction(QWebEnginePage::ReloadAndBypassCache);
    }

private:
    QWebEngineView* m_view;
    // The file last asked for, and whether it has not finished loading yet.
    QUrl m_asked;
    bool m_pending = false;
};

} // namespace

std::unique_ptr<PreviewView> makeWebEnginePreview(QWidget* parent, const QString& objectName) {
    return std::make_unique<WebEnginePreview>(parent, objectName);
}

RecordingPreview::RecordingPreview(QWidget* parent, const QString& objectName) : m_widget(new QWidget(parent)) {
    m_widget->setObjectName(objectName);
    m_widget->setAutoFillBackground(true);
}

PreviewViewFactory recordingPreviewFactory() {
    return [](QWidget* parent, const QString& name) { return std::make_unique<RecordingPreview>(parent, name); };
}

} // namespace qw::shell

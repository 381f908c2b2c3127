#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace qw::shell {

// An embedded browser that shows one local file. The program uses the web
// engine; tests use a recording stand-in, since the engine needs a display.
class PreviewView {
public:
    virtual ~PreviewView();
    virtual QWidget* widget() = 0;
    virtual void setUrl(const QUrl& url) = 0;
    virtual QUrl url() const = 0;
    // Reloads the current file, bypassing any cache.
    virtual void reload() = 0;
};

// Makes the browser for one place of the window; objectName is the
// component name the widget gets.
using PreviewViewFactory = std::function<std::unique_ptr<PreviewView>(QWidget* parent, const QString& objectName)>;

// The web-engine browser.
std::unique_ptr<PreviewView> makeWebEnginePreview(QWidget* parent, const QString& objectName);

// A browser without a page: records the address and the reloads.
class RecordingPreview : public PreviewView {
public:
    RecordingPreview(QWidget* parent, const QString& objectName);
    QWidget* widget() override { return m_widget; }
    void setUrl(const QUrl& url) override { m_url = url; ++m_loads; }
    QUrl url() const override { return m_url; }
    void reload() override { ++m_loads; ++m_reloads; }
    int loads() const { return m_loads; }
    int reloads() const { return m_reloads; }

private:
    QWidget* m_widget;
    QUrl m_url;
    int m_loads = 0;
    int m_reloads = 0;
};

PreviewViewFactory recordingPreviewFactory();

} // namespace qw::shell

#include "shell/QtUi.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QUrl>

namespace qw::shell {

QtUi::QtUi(QWidget* window) : m_window(window) {}

bool QtUi::isMainThread() const { return QThread::currentThread() == qApp->thread(); }

void QtUi::runOnMain(const std::function<void()>& fn) {
    if (m_shuttingDown) return;
    Q_ASSERT_X(heldDatabaseLocks() == 0, "runOnMain", "waiting for the main thread while holding a database lock");
    if (isMainThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(qApp, [this, fn] { if (!m_shuttingDown) fn(); }, Qt::BlockingQueuedConnection);
}

int QtUi::box(int icon, const QString& text, int buttons, int defaultButton) {
    int answer = defaultButton;
    runOnMain([&] {
        QMessageBox box(QMessageBox::Icon(icon), QStringLiteral("Quillwerk"), text, QMessageBox::NoButton, m_window);
        // Button texts set here, so they never depend on an installed translation.
        if (buttons & QMessageBox::Ok) box.addButton(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        if (buttons & QMessageBox::Cancel) box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
        if (buttons & QMessageBox::Yes) box.addButton(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
        if (buttons & QMessageBox::No) box.addButton(QMessageBox::No)->setText(QStringLiteral("Nein"));
        box.setDefaultButton(QMessageBox::StandardButton(defaultButton));
        box.setEscapeButton(box.button(QMessageBox::StandardButton(defaultButton)));
        answer = box.exec();
    });
    return answer;
}

void QtUi::information(const QString& text) { box(QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok); }
void QtUi::warning(const QString& text) { box(QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok); }
void QtUi::error(const QString& text) { box(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok); }
void QtUi::message(const QString& text) { box(QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok); }

bool QtUi::confirmOkCancel(const QString& text) {
    return box(QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

bool QtUi::askYesNo(const QString& text) {
    return box(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

QString QtUi::openFile(const FileDialogRequest& r) {
    QString chosen;
    runOnMain([&] {
        QFileDialog dialog(m_window, r.title, r.directory);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilters(r.filters);
        if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    });
    return chosen;
}

QString QtUi::saveFile(const FileDialogRequest& r) {
    QString chosen;
    runOnMain([&] {
        QFileDialog dialog(m_window, r.title, r.directory);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(r.filters);
        if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    });
    return chosen;
}

void QtUi::setProgressBar(bool visible) {
    runOnMain([&] { if (onProgressBar) onProgressBar(visible); });
}

// Value pushes do not wait for the main thread.
void QtUi::setProgressRange(int maximum) {
    QMetaObject::invokeMethod(qApp, [this, maximum] { if (onProgressRange) onProgressRange(maximum); },
                              Qt::QueuedConnection);
}

void QtUi::setProgressValue(int value) {
    QMetaObject::invokeMethod(qApp, [this, value] { if (onProgressValue) onProgressValue(value); },
                              Qt::QueuedConnection);
}

void QtUi::setProgressPanel(bool visible) {
    runOnMain([&] { if (onProgressPanel) onProgressPanel(visible); });
}

void QtUi::updateProgressPanel(const ProgressPanelState& state) {
    QMetaObject::invokeMethod(qApp, [this, state] { if (onProgressPanelState) onProgressPanelState(state); },
                              Qt::QueuedConnection);
}

void QtUi::showPage(Page page) {
    runOnMain([&] { if (onShowPage) onShowPage(page); });
}

void QtUi::openWithDesktop(const QString& fileOrUrl) {
    runOnMain([&] {
        const QUrl url = fileOrUrl.contains(QStringLiteral("://")) ? QUrl(fileOrUrl) : QUrl::fromLocalFile(fileOrUrl);
        QDesktopServices::openUrl(url);
    });
}

} // namespace qw::shell

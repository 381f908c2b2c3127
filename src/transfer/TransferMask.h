#pragma once

#include "transfer/TextFiles.h"
#include "transfer/TransferSettings.h"

#include <QString>

#include <functional>
#include <mutex>

namespace qw::transfer {

// The transfer page's controls as the core reaches them. Every call is made
// on the main thread (the run wraps its calls in UiPort::runOnMain).
class TransferMask {
public:
    virtual ~TransferMask();

    virtual TransferMaskState state() const = 0;
    virtual void setMemoText(const QString& text) = 0;
    // Focuses the memo; a caret of -1 leaves the caret where it is.
    virtual void focusMemo(int caret) = 0;
    // Focuses ComboEditSprache1_MTUE (1) or ComboEditSprache2_MTUE (2).
    virtual void focusLanguage(int which) = 0;
    // Focuses EditZoomZeilen_MTUE with the caret at 0 and its text selected.
    virtual void focusLinesField() = 0;
    // Writes the language into the word-search mask's language field.
    virtual void setWordSearchLanguage(const QString& code) = 0;
    // WebBrowserStenogramm_MTUE.
    virtual void setPreviewVisible(bool visible) = 0;
    virtual void reloadPreview() = 0;
    // Starts the 50 ms completion watch of the transfer task.
    virtual void startCompletionWatch() = 0;
    virtual void setFileButtons(const TextdateiKnoepfe& buttons) = 0;
};

// A mask without widgets: holds a state and reports every call; for the
// developer tool and the tests.
class StaticTransferMask : public TransferMask {
public:
    explicit StaticTransferMask(TransferMaskState state = {}) : m_state(std::move(state)) {}

    // Called with the call's name and argument after each call.
    void onCall(std::function<void(const QString& call, const QString& arg)> hook) { m_hook = std::move(hook); }

    void setState(const TransferMaskState& s);
    TransferMaskState& editState() { return m_state; }

    TransferMaskState state() const override;
    void setMemoText(const QString& text) override;
    void focusMemo(int caret) override;
    void focusLanguage(int which) override;
    void focusLinesField() override;
    void setWordSearchLanguage(const QString& code) override;
    void setPreviewVisible(bool visible) override;
    void reloadPreview() override;
    void startCompletionWatch() override;
    void setFileButtons(const TextdateiKnoepfe& buttons) override;

private:
    void note(const QString& call, const QString& arg = QString());

    mutable std::mutex m_mutex;
    TransferMaskState m_state;
    std::function<void(const QString&, const QString&)> m_hook;
};

} // namespace qw::transfer

#pragma once

#include "common/UiPort.h"
#include "shell/PreviewView.h"
#include "shell/TestAccess.h"
#include "shell/TransferRunner.h"
#include "transfer/TextFiles.h"
#include "transfer/TransferMask.h"
#include "transfer/TransferSettings.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTextEdit;
class QTimer;
class QToolButton;

namespace qw::shell {

class LanguageFields;

// What the transfer page needs of the window.
struct TransferPageHost {
    // Starts the body as the transfer task in the transfer slot.
    std::function<void(std::function<void()>)> startTransferTask;
    // Whether the task in the transfer slot is still running.
    std::function<bool()> transferRunning;
    // The run stopped for a question: show the word-search page.
    std::function<void()> handOver;
    // The manual's file from the settings.
    std::function<QString()> offlineManualPath;
};

// PanelTextUebertragen: the transfer mask, its options, output buttons and
// the preview browser. Handlers call the transfer settings model and the
// run; the widgets only show.
class TransferPage : public QWidget, public transfer::TransferMask {
    Q_OBJECT
public:
    TransferPage(QWidget* parent, UiPort& ui, transfer::TransferSettings& settings, const QString& programFolder,
                 const PreviewViewFactory& previewFactory, LanguageFields& languageFields, TransferPageHost host);
    ~TransferPage() override;

    void setRunner(TransferRunner* runner) { m_runner = runner; }
    // The settings the handlers store into and the mask reader fills.
    void setSettings(transfer::TransferSettings& settings) { m_settings = &settings; }
    transfer::TransferSettings& settings() { return *m_settings; }
    // The set-up of the creation handler.
    void setUpAtStart();
    // The handling of words without outline and the omission sign can be
    // chosen once the start-up load has the lists and the definitions.
    void enableWordHandling();
    // The store's list filler: the items, index and text of both language boxes.
    void fillLanguageBoxes(const QStringList& items, int index1, int index2, const QString& text1,
                           const QString& text2);
    // The transfer's two languages, as their boxes show them.
    QString sprache1() const;
    QString sprache2() const;

    // The page switch's part of the page: the text field takes the focus
    // unless an overlay keeps it; the preview shows when it is wanted.
    void zeigen(bool textFocus);
    void focusText();
    // The preview browser: the file it shows, hidden, and shown again when
    // its check box asks for it.
    void showPreviewFile(const QUrl& file);
    void hidePreview();
    void showPreviewIfWanted();
    // The poll for the end of a run stops (at shutdown).
    void stopPoll();

    // TransferMask
    transfer::TransferMaskState state() const override;
    void setMemoText(const QString& text) override;
    void focusMemo(int caret) override;
    void focusLanguage(int which) override;
    void focusLinesField() override;
    void setWordSearchLanguage(const QString& code) override;
    void setPreviewVisible(bool visible) override;
    void reloadPreview() override;
    void startCompletionWatch() override;
    void setFileButtons(const transfer::TextdateiKnoepfe& buttons) override;

    static constexpr int RightColumnWidth = 132;
    static constexpr int RightColumnCollapsed = 20;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend struct TestAccess<TransferPage>;

    // Handlers.
    void startOutput(transfer::TransferSettings::Ausgabe ausgabe, const QString& handlerName);
    void CacheLeeren();
    void LayoutRechtsEinAusblenden_MTUE();
    void MaskeWortSuchen_FremdaufrufAbwarten();

    void build(const PreviewViewFactory& previewFactory);
    QWidget* buildOptionColumn();
    QWidget* buildFieldGrid();
    void connectHandlers();
    void alignmentChosen(QChar a, Qt::Alignment memoAlignment);
    bool busy() const;
    // The field grid: two pairs of label and field in a row on a wide page,
    // one pair on a narrow one, so no label is cut.
    void arrangeFields(bool narrow);

    UiPort& m_ui;
    transfer::TransferSettings* m_settings;
    QString m_programFolder;
    TransferPageHost m_host;
    TransferRunner* m_runner = nullptr;
    std::unique_ptr<PreviewView> m_preview;
    std::unique_ptr<transfer::Textdateien> m_files;
    QButtonGroup* m_zoomGroup = nullptr;
    QButtonGroup* m_alignGroup = nullptr;
    bool m_rightCollapsed = false;
    QWidget* m_fieldBox = nullptr;
    std::vector<std::pair<QWidget*, QWidget*>> m_fieldPairs;
    bool m_fieldsNarrow = false;
    int m_fieldsWideMinimum = 0;
    QString m_wordSearchLanguage;

    // Controls, by their component names.
    QTextEdit* MemoKurztext_MTUE;
    QToolButton* CornerButtonKurzText_MTUE;
    QToolButton* CornerButtonLangText_MTUE;
    QToolButton* CornerButtonLangTextReload;
    QToolButton* ButtonHilfeKuerzelListe_MTUE;
    QToolButton* ButtonHilfeDateiFormate_MTUE;
    QToolButton* ButtonArbeitsCacheLeeren_MTUE;
    QToolButton* ButtonRechtsAusblenden_MTUE;
    QPushButton* ButtonSVG_MTUE;
    QPushButton* ButtonHTML_MTUE;
    QPushButton* ButtonEPUB_MTUE;
    QPushButton* ButtonPDF_MTUE;
    QPushButton* ButtonUebertragen_MTUE;
    QSlider* TrackBarStenoStufe_MTUE;
    QLabel* LabelStenoStufe_MTUE;
    std::array<QRadioButton*, 8> zoomButtons{};  // in the order of transfer::ZoomKnoepfe
    QLineEdit* EditZoomZeilen_MTUE;
    QRadioButton* RadioButtonTextLinksbuendig_MTUE;
    QRadioButton* RadioButtonTextMittig_MTUE;
    QRadioButton* RadioButtonTextRechtsbuendig_MTUE;
    QRadioButton* RadioButtonTextBlocksatz_MTUE;
    QComboBox* PopupBoxFormat_MTUE;
    QCheckBox* CheckBoxGrundlinien_MTUE;
    QCheckBox* CheckBoxHilfslinien_MTUE;
    QComboBox* PopupBoxWoerterOhneKuerzel_MTUE;
    QComboBox* PopupBoxAuslassungsZeichen_MTUE;
    QLineEdit* EditTitel_MTUE;
    QLineEdit* EditAutor_MTUE;
    QComboBox* ComboEditSprache1_MTUE;
    QComboBox* ComboEditSprache2_MTUE;
    QCheckBox* CheckBoxSvgVorschau_MTUE;
    QCheckBox* CheckBoxUntertitel_MTUE;
    QCheckBox* CheckBox4_MTUE;
    QCheckBox* CheckBox5_MTUE;
    QWidget* LayoutRechts_MTUE;
    QTimer* TimerWortSuchenFremdaufruf;
};

} // namespace qw::shell

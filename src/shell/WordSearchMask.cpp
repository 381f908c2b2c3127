// The search, the outline grid and the abbreviation field of the
// word-search page, with the hand-over's choice and the page's collapsible
// areas.

#include "shell/WordSearchPage.h"

#include "common/GermanText.h"
#include "common/Settings.h"
#include "preview/WordPreview.h"
#include "shell/ComboEdit.h"
#include "shell/Icons.h"
#include "shell/OutlineGrid.h"
#include "shell/PreviewOptionColumn.h"
#include "shell/QuestionHandOver.h"
#include "shell/ShellCore.h"
#include "store/DataStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qw::shell {

namespace {

constexpr uint White = 0xFFFFFFFF;
// Drawn where there is no code to show. The check of the abbreviation field does not let it pass
// as a code of its own.
const QString Placeholder = QStringLiteral(".P");

} // namespace

// ----------------------------------------------------------------- search

void WordSearchPage::ButtonWortSuchenStartClick() {
    guarded(m_ui, QStringLiteral("ButtonWortSuchenStartClick"), [&] {
        StringGridStenokuerzel->chooseRow(-1);
        // The list is filled by a background task, so the search below does not wait for it and
        // works from the field's text.
        WortlisteEingrenzen();
        LabelKuerzelIndex->setText(QStringLiteral("0/0"));
        MaskeWortSuchen_StichwortSuchen();
    });
}

void WordSearchPage::MaskeWortSuchen_StatusSichern() {
    // The boxes are noted before the search, which may set them anew from its result or from the
    // chosen row.
    Status = wordsearch::Stufen{CheckBoxStufe1->isChecked(), CheckBoxStufe2->isChecked(), CheckBoxStufe3->isChecked()};
}

void WordSearchPage::MaskeWortSuchen_StichwortSuchen() {
    // The search changes fields and selects a row, whose handlers could ask for a search again.
    // Such a nested call returns here at once.
    if (m_searching) return;
    m_searching = true;
    guarded(m_ui, QStringLiteral("MWS_StichwortSuchen"), [&] {
        const bool h = handOver();
        const bool choose = chooseMode();
        m_auswahlLeer = false;
        MaskeWortSuchen_StatusSichern();
        // The request is filled completely before the fields and members below are emptied. An
        // assignment moved further down could read a value that has already been cleared.
        wordsearch::SuchAnfrage a;
        a.text = ComboEditSuchfeld->text();
        a.handOver = h;
        a.WortSucheStufe = WortSucheStufe;
        // Only a question brings a level of its own. Otherwise the request keeps its default here.
        if (h) a.UebertragungsStufe = m_questions.frageAnzeige().stufe;
        a.StufeBeachten = StufeBeachten;
        a.status = Status;
        a.sprache = ComboEditSprache->currentText();
        if (h) {
            a.sprache1 = m_host.transferSprache1 ? m_host.transferSprache1() : QString();
            a.sprache2 = m_host.transferSprache2 ? m_host.transferSprache2() : QString();
        }
        a.ZuletztGespeicherteKuerzelId = ZuletztGespeicherteKuerzelId;

        AuswahlKuerzel.clear();
        AktuelleNotiz.clear();
        // The host hands out a reference to its flag. An abort left over from before would
        // otherwise end this search at its start.
        if (m_host.AbortRequested) m_host.AbortRequested() = false;
        EditStenokuerzel->clear();
        EditStenokuerzel->setEnabled(!choose);
        StringGridStenokuerzel->setRows({});
        // From here on no row counts as chosen. The empty id also keeps the change button disabled
        // after a passed check, until a row has been loaded.
        SelectedOutlineId.clear();
        GitterStichwort.clear();
        GeladeneNotizNr = 0;
        setEntryButtons(false, false, false);
        ButtonNeuKurztext->setEnabled(false);
        m_checkPassed = false;

        store::DataStore* s = dataStore();
        preview::WordPreview* wp = wordPreview();
        bool gekuerzt = false;
        const QString trimmed = wordsearch::suchtextBereinigen(a.text, &gekuerzt);
        ComboEditSuchfeld->setEnabled(true);
        ComboEditSuchfeld->setText(trimmed);
        ComboEditSuchfeld->setCursorPosition(0);
        // A question asks about one particular word, so the user may not change it. The field was
        // enabled just above only to take the cleaned text.
        if (h) ComboEditSuchfeld->setEnabled(false);
        if (gekuerzt) m_ui.information(wordsearch::SuchtextZuLang);
        // For want of a word the preview is given a single blank instead of an empty text.
        if (wp) wp->ArbeitsText = trimmed.isEmpty() ? QStringLiteral(" ") : trimmed;
        if (!trimmed.isEmpty()) LabelStartposition->show();

        wordsearch::SuchErgebnis r;
        if (s) {
            QElapsedTimer clock;
            clock.start();
            // Far enough in the past that the first report passes: at 0 ms the distance is already
            // 1000. After that the first pass shows a report at most every 200 ms, later ones
            // every 500. With the last at 1000 ms, one at 1100 is skipped in either case.
            qint64 last = -1000;
            // Stands in when the host offers no abort flag. It is not set in this method, so the
            // search then runs to its end.
            static std::atomic<bool> noAbort{false};
            std::atomic<bool>& abort = m_host.AbortRequested ? m_host.AbortRequested() : noAbort;
            r = wordsearch::stichwortSuchen(*s, a, abort, [&](int links, int laenge, int durchgang) {
                const qint64 now = clock.elapsed();
                if (now - last < (durchgang == 1 ? 200 : 500)) return;
                last = now;
                LabelStartposition->setText(QString::number(links) + QLatin1Char('/') + QString::number(laenge));
                // The search runs within this call and holds up the event loop, so the label has
                // to be painted at once to be seen.
                LabelStartposition->repaint();
            });
        } else {
            // Without a store the result is made up here: it has no rows and no proposal, and an
            // empty text selects the first level alone.
            r.suchtext = trimmed;
            r.leer = trimmed.isEmpty();
            if (r.leer) r.stufenKaesten = wordsearch::Stufen{true, false, false};
        }
        WortSucheStufe = r.WortSucheStufe;
        // The wish to observe the level holds for one search only and is used up by now, while the
        // level itself is carried on to the next.
        StufeBeachten = false;
        Status = r.status;
        WortSucheNrWB = r.WortSucheNrWB;
        WortSucheNrCust = r.WortSucheNrCust;

        // An empty search text ends here with the placeholder. The boxes are read without a test,
        // so a result marked as empty must carry them. The return leaves only the guarded block,
        // and the search lock is still released.
        if (r.leer) {
            if (wp) wp->ArbeitsText = QStringLiteral(" ");
            zeichnen(Placeholder);
            setStufenKaesten(*r.stufenKaesten);
            vorschauLaden();
            LabelStartposition->hide();
            return;
        }

        AktuelleNotiz = r.notiz;
        // When there are rows and no question waits, the boxes are left to the chosen row, which
        // sets them from its own levels as it is loaded.
        if (r.stufenKaesten && (h || r.zeilen.isEmpty())) setStufenKaesten(*r.stufenKaesten);
        if (!r.zeilen.isEmpty()) {
            GitterStichwort = r.suchtext;
            StringGridStenokuerzel->setRows(r.zeilen);
            sizeCodeColumn();
            // Comes last, because the index counts in the rows just set. Loading the row then
            // fills the fields and the note.
            StringGridStenokuerzel->chooseRow(r.auswahl);
        } else {
            // Nothing to choose from: the question is answered as for an unknown word.
            if (choose) {
                m_auswahlLeer = true;
                for (auto* b : {ButtonRautenLoeschen, ButtonKuerzelPruefen, ButtonStenoKontrolle, ButtonNeuKurztext})
                    b->show();
            }
            vorschlagZeichnen(r.vorschlag, trimmed);
            vorschauLaden();
        }
        // Without this flag both marks keep the colour they had before the search.
        if (r.markenSetzen) {
            RectangleSuchfeld->setFillColor(r.sucheMarke);
            RectangleStenokuerzel->setFillColor(r.kuerzelMarke);
        }
        // Taken from the member and not from the result, since loading the chosen row may have put
        // that row's note there.
        LabelBemerkung->setText(AktuelleNotiz);  // plain text: an "&" shows as it is
        LabelRegelKuerzel->hide();
        if (r.zeilen.isEmpty()) {
            // A disabled field takes no focus, so it is enabled first and locked again afterwards
            // where feldGesperrt() demands it.
            EditStenokuerzel->setEnabled(true);
            EditStenokuerzel->setFocus(Qt::OtherFocusReason);
            EditStenokuerzel->setText(r.vorschlag);
            // A blank proposal leaves nothing to clean or check, so the three buttons are disabled
            // with it.
            const bool any = !text::isBlank(r.vorschlag);
            for (auto* b : {ButtonRautenLoeschen, ButtonKuerzelPruefen, ButtonStenoKontrolle}) b->setEnabled(any);
            if (feldGesperrt()) EditStenokuerzel->setEnabled(false);
            // The rule writer's code beside the proposal, where the two differ.
            const QString rule = m_host.regelKuerzel ? m_host.regelKuerzel(trimmed) : QString();
            // Compared without outer blanks: "ab " and "ab" count as the same code, and the label
            // stays hidden.
            if (!rule.isEmpty() && text::trimBlanks(rule) != text::trimBlanks(r.vorschlag)) {
                LabelRegelKuerzel->setText(QStringLiteral("Regeln: ") + rule);
                LabelRegelKuerzel->show();
            }
        }
        EditStenokuerzel->setEnabled(true);
        EditStenokuerzel->setFocus(Qt::OtherFocusReason);
        EditStenokuerzel->setCursorPosition(0);
        if (feldGesperrt()) EditStenokuerzel->setEnabled(false);
        LabelStartposition->hide();
    });
    // Stands behind the guarded block, so an early return inside it cannot leave the page locked
    // against further searches.
    m_searching = false;
}

void WordSearchPage::ButtonWortSuchenAbbruchClick() {
    guarded(m_ui, QStringLiteral("ButtonWortSuchenAbbruchClick"), [&] {
        // Moving the focus can run handlers that recolour the field, so the mark is noted before
        // and put back after.
        const uint mark = RectangleStenokuerzel->fillColor();
        if (EditStenokuerzel->isEnabled()) EditStenokuerzel->setFocus(Qt::OtherFocusReason);
        RectangleStenokuerzel->setFillColor(mark);
        // Outside a question the button does no more than return the focus to the field.
        if (!handOver()) return;
        // The flag is raised before the question is ended, so that work still watching it can
        // stop.
        if (m_host.AbortRequested) m_host.AbortRequested() = true;
        m_questions.MaskeWortSuchen_FremdaufrufBeenden(false);
    });
}

// ---------------------------------------------------------------- drawing

void WordSearchPage::zeichnen(const QString& code) {
    // Counts the requests to draw, including those for which there is no preview.
    ++zeichnungen;
    preview::WordPreview* wp = wordPreview();
    if (!wp) return;
    // The modes have to be in place before the code is drawn, since they apply to that drawing.
    if (m_host.previewModes) m_host.previewModes(StenogrammKontrolleAktiv);
    wp->WortketteBilden(code);
}

// Draws the proposal when it is more than blanks, is not the placeholder, and the store can draw
// it. In any other case, a missing store among them, the preview gets the placeholder and a blank
// for the word.
void WordSearchPage::vorschlagZeichnen(const QString& vorschlag, const QString& wort) {
    preview::WordPreview* wp = wordPreview();
    const QString code = text::trimBlanks(vorschlag);
    // The proposal is drawn at once where the engine can draw it; what it
    // cannot draw the check reports when the user asks for it.
    if (m_host.previewModes) m_host.previewModes(false);
    StoreAccess* s = store();
    if (!code.isEmpty() && code != Placeholder && s && s->kuerzelZeichenbar(code)) {
        if (wp) wp->ArbeitsText = wort.isEmpty() ? QStringLiteral(" ") : wort;
        zeichnen(code);
        return;
    }
    if (wp) wp->ArbeitsText = QStringLiteral(" ");
    zeichnen(Placeholder);
}

// ------------------------------------------------------------------- grid

void WordSearchPage::sizeCodeColumn() {
    // Only while the page is enabled.
    if (isEnabled()) StringGridStenokuerzel->sizeCodeColumn();
}

void WordSearchPage::StringGridStenokuerzelSelectCell(int row) {
    guarded(m_ui, QStringLiteral("StringGridStenokuerzelSelectCell"), [&] {
        // Set first, so that a row outside the grid leaves "0/0" and not the position of the row
        // before.
        LabelKuerzelIndex->setText(QStringLiteral("0/0"));
        const store::AbbreviationRow* chosen = StringGridStenokuerzel->rowAt(row);
        if (!chosen) return;
        // The check passed for an earlier code says nothing about this row's, so saving is locked
        // until the new code has been checked.
        ButtonEintragNeu->setEnabled(false);
        ButtonEintragSpeichern->setEnabled(false);
        ButtonNeuKurztext->setEnabled(false);
        // Rows count from 0 and the label from 1: row 0 of five is shown as the first of five.
        LabelKuerzelIndex->setText(
            wordsearch::positionsText(wordsearch::gitterZellen(*chosen), row + 1, StringGridStenokuerzel->rowCount()));
        StringGridStenokuerzel_StenogrammErstellen(row);
        // During a question the field carries no mark (0), otherwise green.
        RectangleStenokuerzel->setFillColor(handOver() ? 0 : wordsearch::MarkeGruen);
        // Loading the row leaves these dashes when its language is not in the list, so the test
        // has to follow the loading.
        if (ComboEditSprache->currentText() == QLatin1String("---")) {
            m_ui.warning(QStringLiteral("Bitte wählen Sie eine gültige Sprache aus!"));
            ComboEditSprache->setFocus(Qt::OtherFocusReason);
        }
    });
}

void WordSearchPage::StringGridStenokuerzel_StenogrammErstellen(int row) {
    guarded(m_ui, QStringLiteral("StringGridStenokuerzel_StenogrammErstellen"), [&] {
        const store::AbbreviationRow* chosen = StringGridStenokuerzel->rowAt(row);
        if (!chosen) return;
        // Copied, so that the steps below do not depend on the grid's row staying where it is.
        const QString id = chosen->id();
        SelectedOutlineId = id;
        GeladeneNotizNr = 0;
        store::DataStore* s = dataStore();
        if (!s) return;
        const auto loaded = wordsearch::zeileLaden(*s, id);
        // An error of the store is reported. A load that succeeds but brings no row is the case
        // further down, which ends quietly with the selection code emptied.
        if (!loaded) {
            m_ui.error(loaded.error());
            return;
        }
        AuswahlKuerzel.clear();
        if (!loaded.value()) return;
        const wordsearch::GeladeneZeile& z = *loaded.value();
        // Only a row that was really loaded can be deleted.
        ButtonEintragLoeschen->setEnabled(true);
        setStufenKaesten(z.stufen);
        AuswahlKuerzel = z.kuerzel;

        // Language: the code itself when the list of the setting holds it.
        const QStringList sprachen = sprachListe();
        int si = -1;
        // The code must be known to the store before the list is searched; the first entry that
        // begins with it is taken. Otherwise the index stays -1 and the field shows dashes.
        if (s->lists.LanguageDictionary.contains(z.sprache))
            for (int i = 0; i < sprachen.size(); ++i)
                if (sprachen[i].startsWith(z.sprache)) {
                    si = i;
                    break;
                }
        {
            // Refilling the box is no choice of the user, so its signals are held back until the
            // closing brace.
            const QSignalBlocker block(ComboEditSprache);
            ComboEditSprache->hidePopup();
            ComboEditSprache->clear();
            ComboEditSprache->addItems(sprachen);
            ComboEditSprache->setCurrentIndex(si);
            // Selecting an entry puts its whole text into the field, so the bare code is written
            // over it afterwards.
            ComboEditSprache->setEditText(si >= 0 ? z.sprache : QStringLiteral("---"));
        }
        // Country: the two codes of its list entry.
        QString land = QStringLiteral("---");
        int li = 0;
        bool landWarnung = false;
        const QString code = text::trimBlanks(z.land);
        if (!code.isEmpty()) {
            // Any country given counts as wrong until its entry is found. A blank one skips this
            // block: it shows the dashes with index 0 and raises no warning.
            landWarnung = true;
            if (s->lists.CountryDictionary.contains(code))
                for (int i = 0; i < s->lists.LaenderListe.size(); ++i)
                    if (s->lists.LaenderListe[i].startsWith(code)) {
                        li = i;
                        // The first eight characters of the entry hold its codes; the rest is left
                        // out of the field.
                        land = s->lists.LaenderListe[i].left(8);
                        landWarnung = false;
                        break;
                    }
        }
        {
            const QSignalBlocker block(ComboEditLand);
            ComboEditLand->hidePopup();
            ComboEditLand->clear();
            ComboEditLand->addItems(s->lists.LaenderListe);
            ComboEditLand->setCurrentIndex(li);
            ComboEditLand->setEditText(land);
        }
        if (landWarnung) {
            m_ui.warning(QStringLiteral("Bitte geben Sie ein gültiges Land ein!"));
            ComboEditLand->setFocus(Qt::OtherFocusReason);
        }
        // The regions of that country, then the row's region among them.
        ComboEditLandChange();
        const QString region = text::trimBlanks(z.region);
        int ri = 0;
        bool regionWarnung = false;
        if (!region.isEmpty() && region != QLatin1String("---")) {
            // -1 marks a region not found yet. If it is still -1 after the loop, the first entry
            // is taken with a warning; a blank region or "---" takes the first entry without one.
            ri = -1;
            for (int i = 0; i < ComboBoxRegion->count(); ++i)
                if (ComboBoxRegion->itemText(i).startsWith(region)) {
                    ri = i;
                    break;
                }
            if (ri < 0) {
                ri = 0;
                regionWarnung = true;
            }
        }
        {
            const QSignalBlocker block(ComboBoxRegion);
            ComboBoxRegion->setCurrentIndex(ri);
        }
        if (regionWarnung) m_ui.warning(QStringLiteral("Bitte wählen Sie eine gültige Region aus!"));
        AktuelleNotiz = z.notiz;
        GeladeneNotizNr = z.notizNr;

        if (preview::WordPreview* wp = wordPreview())
            wp->ArbeitsText = ComboEditSuchfeld->text().isEmpty() ? QStringLiteral(" ") : ComboEditSuchfeld->text();
        // The drawing comes before vorschauLaden(), so that the page loaded is the one for this
        // code.
        zeichnen(AuswahlKuerzel);
        vorschauLaden();
        LabelBemerkung->setText(AktuelleNotiz);  // plain text: an "&" shows as it is
        if (!handOver()) RectangleStenokuerzel->setFillColor(wordsearch::MarkeGruen);
        EditStenokuerzel->setEnabled(true);
        EditStenokuerzel->setFocus(Qt::OtherFocusReason);
        EditStenokuerzel->setText(AuswahlKuerzel);
        EditStenokuerzel->setCursorPosition(0);
        if (feldGesperrt()) EditStenokuerzel->setEnabled(false);
    });
}

// ------------------------------------------------------ abbreviation field

void WordSearchPage::MaskeWortSuchen_StenogrammKontrolle() {
    guarded(m_ui, QStringLiteral("MWS_StenogrammKontrolle"), [&] {
        // Set before the drawing, because zeichnen() hands this flag to the preview, and taken
        // back afterwards so that later drawings are ordinary ones.
        StenogrammKontrolleAktiv = true;
        StenokuerzelSelStart = EditStenokuerzel->cursorPosition();
        RectangleStenokuerzel->setFillColor(0);
        const QString code = wordsearch::kontrollKuerzel(EditStenokuerzel->text());
        if (feldGesperrt()) EditStenokuerzel->setEnabled(false);
        if (m_host.AbortRequested) m_host.AbortRequested() = false;
        // The outcome of the last check must not outlast the start of this one: if the method ends
        // early, the code counts as not passed.
        KuerzelFehler = false;
        m_checkPassed = false;
        zeichnen(code);
        // The check is the drawing itself: the store is asked afterwards whether it met an error.
        // Without a store there is none to report.
        KuerzelFehler = store() && store()->KuerzelFehler();
        StenogrammKontrolleAktiv = false;
        if (m_host.previewModes) m_host.previewModes(false);
        vorschauLaden();

        store::DataStore* s = dataStore();
        if (s && !wordsearch::spracheGueltig(s->lists, ComboEditSprache->currentText())) {
            m_ui.warning(QStringLiteral("Bitte wählen Sie eine gültige Sprache aus!"));
            // A wrong language or country counts as an error of the code as well, so that
            // ButtonAuswahlKurztextClick does not answer a question with it.
            KuerzelFehler = true;
            ComboEditSprache->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (s && !wordsearch::landGueltig(s->lists, ComboEditLand->currentText())) {
            m_ui.warning(QStringLiteral("Bitte geben Sie ein gültiges Land ein!"));
            KuerzelFehler = true;
            ComboEditLand->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (code != Placeholder && !KuerzelFehler) {
            m_checkPassed = true;
            ButtonEintragNeu->setEnabled(true);
            ButtonNeuKurztext->setEnabled(true);
            // Changing needs a loaded row as its target, while a new entry needs only the passed
            // code.
            if (!SelectedOutlineId.isEmpty()) ButtonEintragSpeichern->setEnabled(true);
        }
        if (EditStenokuerzel->isEnabled()) EditStenokuerzel->setFocus(Qt::OtherFocusReason);
        // The cursor returns to where it was if that lies between 1 and 199, otherwise to the
        // start: 12 stays 12, 250 becomes 0.
        EditStenokuerzel->setCursorPosition(StenokuerzelSelStart >= 1 && StenokuerzelSelStart <= 199 ? StenokuerzelSelStart : 0);
    });
}

void WordSearchPage::MaskeWortSuchen_StenokuerzelBereinigen() {
    guarded(m_ui, QStringLiteral("MWS_StenokuerzelBereinigen"), [&] {
        StenokuerzelSelStart = EditStenokuerzel->cursorPosition();
        RectangleStenokuerzel->setFillColor(White);
        store::DataStore* s = dataStore();
        const ReplacementRules none;
        // Without a store the code is cleaned with an empty set of replacement rules.
        EditStenokuerzel->setText(wordsearch::kuerzelBereinigen(EditStenokuerzel->text(), s ? s->lists.ReplacementRules003 : none));
        MaskeWortSuchen_StenogrammKontrolle();
    });
}

void WordSearchPage::MaskeWortSuchen_RautenLoeschen() {
    guarded(m_ui, QStringLiteral("MWS_RautenLoeschen"), [&] {
        StenokuerzelSelStart = EditStenokuerzel->cursorPosition();
        RectangleStenokuerzel->setFillColor(White);
        EditStenokuerzel->setText(wordsearch::rautenLoeschen(EditStenokuerzel->text()));
        // The shortened code has not been checked yet, so this follows at once and decides which
        // save buttons are enabled.
        MaskeWortSuchen_StenogrammKontrolle();
    });
}

void WordSearchPage::EditStenokuerzelTyping() {
    guarded(m_ui, QStringLiteral("EditStenokuerzelTyping"), [&] {
        RectangleStenokuerzel->setFillColor(White);
        const bool any = !text::isBlank(EditStenokuerzel->text());
        for (auto* b : {ButtonRautenLoeschen, ButtonKuerzelPruefen, ButtonStenoKontrolle}) b->setEnabled(any);
        // Each change of the text undoes the passed check. The save buttons stay locked until the
        // next check enables them again, so an unchecked code cannot be saved through them.
        ButtonEintragSpeichern->setEnabled(false);
        ButtonEintragNeu->setEnabled(false);
        ButtonNeuKurztext->setEnabled(false);
        m_checkPassed = false;
        StenokuerzelSelStart = EditStenokuerzel->cursorPosition();
    });
}

void WordSearchPage::ButtonAuswahlKurztextClick() {
    guarded(m_ui, QStringLiteral("ButtonAuswahlKurztextClick"), [&] {
        if (!handOver()) return;
        // The code of the loaded row is the answer as long as the field is locked. An open field
        // replaces it with its own text.
        QString code = AuswahlKuerzel;
        if (!feldGesperrt()) {
            // The field's code, once it has been drawn without an error.
            code = text::trimBlanks(EditStenokuerzel->text());
            if (!code.isEmpty()) {
                // The check clears the field's mark, which is to survive this step. An empty code
                // is not checked and goes on as the answer.
                keepingMark([&] { MaskeWortSuchen_StenogrammKontrolle(); });
                // After an error the question stays open, and the user can correct the code.
                if (KuerzelFehler) return;
            }
        }
        m_questions.ButtonAuswahlKurztextClick(code, CheckBoxAuswahlMerken->isChecked());
    });
}

void WordSearchPage::LayoutUntenEinAusblenden() {
    guarded(m_ui, QStringLiteral("LayoutUntenEinAusblenden"), [&] {
        if (!m_untenZu) {
            m_untenZu = true;
            LayoutUntenAuswahl->hide();
            LayoutUntenAuswahl->setEnabled(false);
            // A fixed height sets the minimum and the maximum together, so unfolding has to
            // release both below.
            LayoutUnten->setFixedHeight(UntenZugeklappt);
            // The position in the grid is shown in the bar only while the area with the grid is
            // folded away.
            LabelKuerzelIndex->show();
            ButtonUntenAusblenden->setText(QStringLiteral("▴"));
        } else {
            m_untenZu = false;
            LayoutUnten->setMinimumHeight(0);
            LayoutUnten->setMaximumHeight(QWIDGETSIZE_MAX);
            LayoutUntenAuswahl->setEnabled(true);
            LayoutUntenAuswahl->show();
            LabelKuerzelIndex->hide();
            ButtonUntenAusblenden->setText(QStringLiteral("▾"));
        }
        if (ComboEditSuchfeld->isEnabled()) ComboEditSuchfeld->setFocus(Qt::OtherFocusReason);
    });
}

void WordSearchPage::LayoutRechtsEinAusblenden() {
    guarded(m_ui, QStringLiteral("LayoutRechtsEinAusblenden"), [&] {
        LayoutRechts->einAusblenden();
        ComboEditSuchfeld->setFocus(Qt::OtherFocusReason);
    });
}

// ---------------------------------------------------------------- options

void WordSearchPage::optionChanged() { keepingMark([&] { MaskeWortSuchen_StenogrammKontrolle(); }); }

void WordSearchPage::RadioButtonZoom0DblClick() {
    guarded(m_ui, QStringLiteral("RadioButtonZoom0DblClick"), [&] {
        if (!m_ui.askYesNo(QStringLiteral("Möchten Sie die Anzeige für die Zoomstufe 0 kalibrieren?"))) return;
        // The present width of the drawing area in pixels becomes the calibration. It is set in
        // the running settings first and then written to the file, so it applies at once and after
        // a restart.
        m_settings.Zoom0Calibration = float(RectangleStenogramm->width());
        SettingsWriter(m_settingsFilePath, m_ui)
            .IniDateiSchreiben_Bruch(QStringLiteral("Kalibrierung"), QStringLiteral("Zoom0"), m_settings.Zoom0Calibration);
    });
}

} // namespace qw::shell

#include "ShellFakes.h"

#include "support/FixtureDatabases.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace qw;
using namespace qw::test;

namespace {

// A window on the bundled databases with the real store and transfer.
struct RealFixture {
    QTemporaryDir dir;
    ScriptedUi dialogs;
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    std::unique_ptr<shell::MainWindow> start() {
        dialogs.allowDefaultAnswers(true);
        shell::AppContext ctx;
        ctx.programFolder = folder();
        ctx.dialogs = &dialogs;
        ctx.previewFactory = shell::recordingPreviewFactory();
        auto w = std::make_unique<shell::MainWindow>(ctx);
        w->show();
        return w;
    }
};

} // namespace

TEST(RealStore, StartsOnTheBundledDatabases) {
    RealFixture f;
    ASSERT_TRUE(copyBundledDatabases(f.folder()).ok());
    auto w = f.start();
    ASSERT_NE(w->store(), nullptr);
    EXPECT_TRUE(w->store()->DatabasesOpen());
    QFile preview(f.folder() + QStringLiteral("Stenografie_TextZuSVG.svg"));
    ASSERT_TRUE(preview.open(QIODevice::ReadOnly));
    const QByteArray bytes = preview.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("<svg")) << bytes.left(200).toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    // The start-up load runs once the event loop does, then hides its bar.
    QW_WAIT_FOR(w->StartupTasks[0].isFinished());
    QW_WAIT_FOR(w->PanelHintergrund->isHidden());
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::MainMenu));
    EXPECT_FALSE(w->LabelImpressumWbVersionNummer->text().isEmpty());
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.folder() + QStringLiteral("Quillwerk.ini")));

    // The start-up load drew the first word preview, light and dark.
    for (const char* name : {"Stenografie_SVG.htm", "Stenografie_SVG_DARK.htm"}) {
        QFile page(f.folder() + QString::fromLatin1(name));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(page.readAll().contains("<svg")) << name;
    }
}

TEST(RealStore, MissingDataFileIsAskedForAndTheStartGoesOn) {
    RealFixture f;
    // The user cancels the file dialog: the databases stay closed.
    auto w = f.start();
    EXPECT_FALSE(w->store()->DatabasesOpen());
    const QStringList texts = f.dialogs.dialogTexts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Bitte wählen Sie im nächsten Dialog die Daten-Datei  (Stenografie_Daten.db3)."));
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::MainMenu));
    QW_WAIT_FOR(w->StartupTasks[0].isFinished());
}

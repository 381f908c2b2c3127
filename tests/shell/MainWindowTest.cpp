#include "common/Constants.h"
#include "shell/MainWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

using namespace qw;

TEST(MainWindow, StartsOnAnEmptyFolderWithoutWritingSettings) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    shell::MainWindow w(folder);
    w.show();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.settings().EinstMaske, 0);
    EXPECT_EQ(w.settings().EinstLayoutHell, 1);
    auto* page = w.findChild<QLabel*>(QStringLiteral("PanelStartseite"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->text().contains(ProgramVersion));
    EXPECT_FALSE(QFileInfo::exists(folder + SettingsFileName));
}

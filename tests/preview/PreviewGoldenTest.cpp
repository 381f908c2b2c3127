// Both preview pages, byte for byte, against checked-in golden files.
//
// After a deliberate change of the pages, run the test program once with
// QW_REFRESH_GOLDEN=1: it rewrites the golden files and fails on purpose, so
// a refresh never passes unnoticed. Review the diff, then run it again
// without the variable.

#include "PreviewKit.h"

#include <QDir>

#include <clocale>

using namespace qw;
using namespace qw::test;
using qw::preview::PreviewControls;
using qw::preview::WordPreview;

namespace {

QString goldenDir() { return sourceDir() + QStringLiteral("/tests/preview/golden/"); }

bool refreshing() { return qEnvironmentVariableIsSet("QW_REFRESH_GOLDEN"); }

void expectGolden(const QString& actualFile, const QString& goldenName) {
    const QString golden = goldenDir() + goldenName;
    const QByteArray actual = fileBytes(actualFile);
    ASSERT_FALSE(actual.isEmpty()) << "no page written: " << actualFile.toStdString();
    if (refreshing()) {
        QDir().mkpath(goldenDir());
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(actual);
        ADD_FAILURE() << "golden file rewritten: " << golden.toStdString()
                      << " (run again without QW_REFRESH_GOLDEN)";
        return;
    }
    const QByteArray expected = fileBytes(golden);
    ASSERT_FALSE(expected.isEmpty()) << "golden file missing: " << golden.toStdString();
    if (actual == expected) return;
    // Name the first line that differs.
    const QList<QByteArray> a = actual.split('\n'), e = expected.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QByteArray la = i < a.size() ? a[i] : QByteArray("<end>");
        const QByteArray le = i < e.size() ? e[i] : QByteArray("<end>");
        if (la != le) {
            ADD_FAILURE() << goldenName.toStdString() << " differs at line " << i + 1 << "\n  actual:   "
                          << la.toStdString() << "\n  expected: " << le.toStdString();
            return;
        }
    }
    ADD_FAILURE() << goldenName.toStdString() << " differs";
}

struct GoldenCase {
    const char* name;
    EinWortType outline;
    PreviewControls controls;
    float zoom0 = 0;
    float areaWidth = 0;
    const char* title = " ";
};

PreviewControls zoomed(int level) {
    PreviewControls c;
    c.RadioButtonZoom0 = false;
    switch (level) {
    case 3: c.RadioButtonZoom3 = true; break;
    case 2: c.RadioButtonZoom2 = true; break;
    case 1: c.RadioButtonZoom1 = true; break;
    case -1: c.RadioButtonZoom1m = true; break;
    case -2: c.RadioButtonZoom2m = true; break;
    case -3: c.RadioButtonZoom3m = true; break;
    default: c.RadioButtonZoom0 = true; break;
    }
    return c;
}

std::vector<GoldenCase> goldenCases() {
    std::vector<GoldenCase> cases;
    PreviewControls everything;
    everything.CheckBoxHilfslinien = everything.CheckBoxRaster = everything.CheckBoxKerning =
        everything.CheckBoxWolke = true;

    cases.push_back({"zoom0_plain", fixtureOutline(), PreviewControls{}});
    cases.push_back({"zoom0_everything", fixtureOutline(), everything, 0, 0, "Stra\u00dfe \u00afa<b>&c\u00af"});
    {
        PreviewControls c = zoomed(-1);
        c.CheckBoxHilfslinien = true;
        c.CheckBoxGrundlinien = false;
        cases.push_back({"zoom-1_helplines_no_baseline", fixtureOutline(), c});
    }
    {
        PreviewControls c = zoomed(-3);
        c.CheckBoxWolke = true;
        cases.push_back({"zoom-3_cloud", fixtureOutline(), c});
    }
    {
        PreviewControls c = zoomed(2);
        c.CheckBoxRaster = true;
        c.CheckBoxKerning = true;
        cases.push_back({"zoom2_uncalibrated_raster_kerning", fixtureOutline(), c});
    }
    {
        PreviewControls c = zoomed(3);
        c.CheckBoxRaster = true;
        cases.push_back({"zoom3_calibrated_narrow_area", fixtureOutline(), c, 400.0f, 600.0f});
    }
    {
        PreviewControls c = zoomed(1);
        c.CheckBoxHilfslinien = true;
        cases.push_back({"zoom1_calibrated_wide_area", fixtureOutline(), c, 400.0f, 900.0f});
    }
    cases.push_back({"empty_outline", EinWortType{}, everything});
    cases.push_back({"wide_outline", wideOutline(), zoomed(-2)});
    return cases;
}

void runGoldenCases() {
    for (const GoldenCase& gc : goldenCases()) {
        SCOPED_TRACE(gc.name);
        ScriptedUi ui;
        PreviewFolder folder;
        preview::PreviewServices s = folder.services();
        const EinWortType outline = gc.outline;
        s.WoerterbuchZuKurve = [outline](const QString&, quint8&, quint8&, EinWortType& w) { w = outline; };
        s.controls = [c = gc.controls] { return c; };
        s.Zoom0Calibration = [z = gc.zoom0] { return z; };
        s.previewAreaWidth = [w = gc.areaWidth] { return w; };
        WordPreview preview(ui, folder.path(), s);
        preview.ArbeitsText = QString::fromUtf8(gc.title);
        preview.WortketteBilden(QStringLiteral("t#k"));
        EXPECT_TRUE(ui.dialogTexts().isEmpty()) << ui.dialogTexts().join(QLatin1Char('|')).toStdString();
        expectGolden(folder.lightFile(), QString::fromLatin1(gc.name) + QStringLiteral(".htm"));
        expectGolden(folder.darkFile(), QString::fromLatin1(gc.name) + QStringLiteral("_DARK.htm"));
    }
}

} // namespace

// Also run under LC_ALL=de_DE.UTF-8: the pages do not depend on the locale.
TEST(PreviewGoldenLocale, PagesMatchTheGoldenFiles) { runGoldenCases(); }

TEST(PreviewGoldenLocale, PagesMatchUnderAGermanDefaultLocale) {
    const QLocale before;
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    runGoldenCases();
    std::setlocale(LC_ALL, cBefore.c_str());
    QLocale::setDefault(before);
}

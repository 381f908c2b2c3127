// The built offline manual in headless Chromium: every page loads, every
// internal link and image resolves, the sign overview shows every sign of the
// character set, and the pages keep the light and the dark look.

#include "SignSource.h"

#include "support/ExternalTools.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

using namespace qw;

namespace {

// Checks the finished manual in the program folder as a browser sees it. The suite's set-up
// collects the page files and runs Chromium once on a harness page, which loads them one after
// another in a frame and leaves its findings as JSON in the dumped DOM. These are parsed into
// static members that the link and sign tests read. The version test reads the files from disk,
// and the look test starts Chromium anew for each page and scheme and judges the pixels of the
// screenshot. Without Chromium the tests are skipped.
QString programDir() { return QDir(test::programDir()).absolutePath() + QLatin1Char('/'); }

// Every page of the manual: the start file and the pages below "handbuch/".
QStringList manualPages() {
    QStringList pages;
    // programDir ends in a slash, so names are appended straight to it. A missing start file is
    // left out here and is noticed by the test that looks for it by name.
    if (QFileInfo::exists(programDir() + QStringLiteral("handbuch.htm"))) pages << programDir() + QStringLiteral("handbuch.htm");
    // Without the flag for subfolders this finds just the pages lying directly in "handbuch".
    QDirIterator it(programDir() + QStringLiteral("handbuch"), {QStringLiteral("*.htm")}, QDir::Files);
    while (it.hasNext()) pages << it.next();
    // Directory iteration promises no order; sorting makes reports and failures come in the same
    // order on each run.
    pages.sort();
    return pages;
}

// Loads each page in a frame of a small harness page and reports what the
// browser made of it: title, links, images and whether they loaded, the
// ids and the signs of the overview.
const char* const kHarness = R"(<!DOCTYPE html>
<html><body><pre id="ergebnis">laeuft</pre><iframe id="seite" width="1000" height="800"></iframe><script>
const seiten = %1;
const ergebnis = [];
function weiter(i) {
  if (i >= seiten.length) { document.getElementById('ergebnis').textContent = JSON.stringify(ergebnis); return; }
  const f = document.getElementById('seite');
  f.onload = () => {
    const d = f.contentDocument;
    ergebnis.push({
      seite: seiten[i],
      titel: d.title,
      inhalt: d.body ? d.body.innerText.length : 0,
      verweise: [...d.querySelectorAll('a[href]')].map(a => a.href),
      bilder: [...d.images].map(b => ({quelle: b.src, geladen: b.complete && b.naturalWidth > 0})),
      ids: [...d.querySelectorAll('[id]')].map(e => e.id),
      zeichen: [...d.querySelectorAll('[data-zeichen]')].map(z => {
        const b = z.querySelector('img');
        return {name: z.dataset.zeichen, bild: !!b && b.complete && b.naturalWidth > 0};
      }),
    });
    weiter(i + 1);
  };
  f.src = seiten[i];
}
weiter(0);
</script></body></html>
)";

// One entry of the harness's JSON. The flag in each pair says whether the picture really loaded,
// which for a sign is also false when its element holds no picture at all.
struct PageReport {
    QString file;
    QString title;
    int textLength = 0;
    QStringList links;
    std::vector<std::pair<QString, bool>> images;
    QSet<QString> ids;
    std::vector<std::pair<QString, bool>> signs;
};

// What the browser reported for every page, or why it could not.
std::vector<PageReport> loadInBrowser(const QStringList& pages, QString& error) {
    // Holds the harness and the browser profile, and is removed on return, when the browser run is
    // over.
    QTemporaryDir dir;
    QJsonArray urls;
    for (const QString& p : pages) urls.append(QUrl::fromLocalFile(p).toString());
    const QString harness = dir.filePath(QStringLiteral("pruefung.htm"));
    QFile f(harness);
    // The comma sets the error first and then yields an empty list. Callers must look at the error
    // text, since the list alone does not say why it is empty.
    if (!f.open(QIODevice::WriteOnly)) return error = QStringLiteral("no harness"), std::vector<PageReport>{};
    // Compact JSON is also a valid JavaScript array, so it can stand in the script as it is. A
    // single arg call does not scan what it inserts, so percent-encoded characters in the
    // addresses stay untouched.
    f.write(QString::fromUtf8(kHarness).arg(QString::fromUtf8(QJsonDocument(urls).toJson(QJsonDocument::Compact))).toUtf8());
    // Closing writes out the buffered bytes; Chromium would otherwise find an empty or cut file.
    f.close();
    QStringList args = test::chromiumHeadlessArgs(dir.filePath(QStringLiteral("profil")));
    // The frames are read from the harness: local files may read each other here.
    args << QStringLiteral("--allow-file-access-from-files") << QStringLiteral("--virtual-time-budget=60000")
         << QStringLiteral("--dump-dom") << QUrl::fromLocalFile(harness).toString();
    const test::ToolRun run = test::runTool(QStringLiteral("chromium"), args, 180000);
    if (!run.ok()) return error = QStringLiteral("chromium failed: ") + QString::fromLocal8Bit(run.err.right(400)), std::vector<PageReport>{};
    const QString dom = QString::fromUtf8(run.out);
    const qsizetype start = dom.indexOf(QStringLiteral("<pre id=\"ergebnis\">"));
    // Angle brackets inside the report are escaped in the dump, so the first closing tag after the
    // start really ends it.
    const qsizetype end = dom.indexOf(QStringLiteral("</pre>"), start);
    if (start < 0 || end < 0) return error = QStringLiteral("no report in the harness"), std::vector<PageReport>{};
    // 19 is the length of the opening tag searched for above.
    QString json = dom.mid(start + 19, end - start - 19);
    json.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // The ampersand comes last. A title with the literal text "&lt;" is dumped as "&amp;lt;";
    // undoing the ampersand first would turn it into "<" in the next step.
    json.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    // If the dump was taken before the last page had loaded, the element still reads "laeuft",
    // which is no JSON, and the run ends here.
    if (!doc.isArray()) return error = QStringLiteral("the harness did not finish: ") + json.left(200), std::vector<PageReport>{};
    std::vector<PageReport> reports;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        PageReport r;
        // Turned back into a file path so that report can compare it with the paths of link
        // targets.
        r.file = QUrl(o.value(QStringLiteral("seite")).toString()).toLocalFile();
        r.title = o.value(QStringLiteral("titel")).toString();
        r.textLength = o.value(QStringLiteral("inhalt")).toInt();
        for (const QJsonValue& l : o.value(QStringLiteral("verweise")).toArray()) r.links << l.toString();
        for (const QJsonValue& b : o.value(QStringLiteral("bilder")).toArray())
            r.images.emplace_back(b[QStringLiteral("quelle")].toString(), b[QStringLiteral("geladen")].toBool());
        for (const QJsonValue& i : o.value(QStringLiteral("ids")).toArray()) r.ids.insert(i.toString());
        for (const QJsonValue& z : o.value(QStringLiteral("zeichen")).toArray())
            r.signs.emplace_back(z[QStringLiteral("name")].toString(), z[QStringLiteral("bild")].toBool());
        reports.push_back(std::move(r));
    }
    return reports;
}

// Keeps one browser run for the whole suite: the static members are filled once and then just read
// by the tests.
class Manual : public ::testing::Test {
protected:
    // Makes no assertion itself: it leaves the pages empty or the error set, and SetUp turns that
    // into a skip or a failure for each test.
    static void SetUpTestSuite() {
        if (!test::toolInstalled(QStringLiteral("chromium"))) return;
        s_pages = manualPages();
        if (s_pages.isEmpty()) return;
        s_reports = loadInBrowser(s_pages, s_error);
    }
    void SetUp() override {
        // This has to come before the page check: without Chromium the page list was never filled,
        // and the test would wrongly report a missing manual.
        if (!test::toolInstalled(QStringLiteral("chromium")))
            GTEST_SKIP() << "chromium is not installed (scripts/install-deps installs it): the manual is not checked in a browser";
        ASSERT_FALSE(s_pages.isEmpty()) << "no manual in " << programDir().toStdString();
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
        // The tests loop over the reports, so a page without one would otherwise pass unchecked.
        ASSERT_EQ(s_reports.size(), size_t(s_pages.size()));
    }
    // Compares full paths and returns null for a file that is not among the loaded pages.
    static const PageReport* report(const QString& file) {
        for (const PageReport& r : s_reports)
            if (r.file == file) return &r;
        return nullptr;
    }
    static QStringList s_pages;
    static std::vector<PageReport> s_reports;
    static QString s_error;
};
QStringList Manual::s_pages;
std::vector<PageReport> Manual::s_reports;
QString Manual::s_error;

TEST_F(Manual, EveryPageLoadsAndEveryLinkAndImageResolves) {
    // The loop over the reports sees just the pages that exist, so a page missing altogether has
    // to be asked for by name.
    for (const char* page : {"handbuch.htm", "handbuch/inhaltsverzeichnis.htm", "handbuch/steuerzeichen.htm",
                             "handbuch/ausgabeformat.htm", "handbuch/zeichenuebersicht_dek_01.htm"})
        EXPECT_TRUE(s_pages.contains(programDir() + QLatin1String(page))) << page;
    for (const PageReport& r : s_reports) {
        SCOPED_TRACE(r.file.toStdString());
        EXPECT_FALSE(r.title.isEmpty());
        EXPECT_GT(r.textLength, 40);
        for (const auto& [source, loaded] : r.images) EXPECT_TRUE(loaded) << "image " << source.toStdString();
        for (const QString& link : r.links) {
            // The browser has already resolved the address, so a relative link arrives here as a
            // full file address.
            const QUrl url(link);
            // An offline manual: every link is a page of its own.
            ASSERT_TRUE(url.isLocalFile()) << "link " << link.toStdString();
            // The path comes without the fragment: for a.htm#x the file a.htm is checked first and
            // the anchor "x" separately.
            const QString target = url.toLocalFile();
            EXPECT_TRUE(QFileInfo(target).isFile()) << "dead link " << link.toStdString();
            if (!url.fragment().isEmpty()) {
                const PageReport* t = report(target);
                // A fragment on a file that is no page of the manual has no report and counts as
                // dead too.
                EXPECT_TRUE(t && t->ids.contains(url.fragment())) << "dead anchor " << link.toStdString();
            }
        }
    }
}

TEST_F(Manual, TheSignOverviewShowsEverySignOfTheCharacterSet) {
    // Read from the source data, not from the manual, so that a sign the build left out is
    // noticed.
    auto signs = datagen::readSignFolder(test::dataSourceDir() + QStringLiteral("/signs"));
    ASSERT_TRUE(signs.ok()) << signs.error().toStdString();
    QHash<QString, int> shown;
    for (const PageReport& r : s_reports) {
        if (!QFileInfo(r.file).fileName().startsWith(QLatin1String("zeichenuebersicht_dek_"))) continue;
        for (const auto& [name, drawn] : r.signs) {
            EXPECT_TRUE(drawn) << "sign " << name.toStdString() << " without its drawing";
            ++shown[name];
        }
    }
    // A sign that is nowhere gives 0, one shown twice gives 2; both fail.
    for (const auto& s : signs.value()) EXPECT_EQ(shown.value(s.name), 1) << "sign " << s.name.toStdString();
    // The other direction: with each source sign shown once, a larger count means the overview
    // shows a name the source does not have.
    EXPECT_EQ(shown.size(), qsizetype(signs.value().size()));
}

// The version the update check compares is the build date, in the mark
// beside the start file and on every page.
TEST_F(Manual, ItsVersionIsItsBuildDate) {
    const QStringList marks = QDir(programDir()).entryList({QStringLiteral("__Stand__*")}, QDir::Files);
    // A mark left over from an earlier build beside the new one would give two versions, so
    // exactly one is allowed.
    ASSERT_EQ(marks.size(), 1) << marks.join(QLatin1Char(' ')).toStdString();
    // Drops the nine characters of "__Stand__": __Stand__2031-02-03 leaves 2031-02-03.
    const QString date = marks[0].mid(9);
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    ASSERT_TRUE(d.isValid()) << marks[0].toStdString();
    EXPECT_LE(d, QDate::currentDate());
    for (const QString& page : s_pages) {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("Stand ") + date)) << page.toStdString();
    }
}

// Each page in the light and the dark look: the background follows the
// browser's scheme and the page is not blank. The pictures stay for a look.
TEST_F(Manual, EveryPageHasTheLightAndTheDarkLook) {
    const QString out = QDir(programDir() + QStringLiteral("../tests/handbuch")).absolutePath();
    ASSERT_TRUE(QDir().mkpath(out));
    for (const bool dark : {false, true}) {
        for (const QString& page : s_pages) {
            // A new profile for each picture, so that no setting or cache passes from one look to
            // the other.
            QTemporaryDir profile;
            // For example, handbuch.htm gives handbuch-hell.png and handbuch-dunkel.png.
            const QString png = out + QLatin1Char('/') + QFileInfo(page).completeBaseName() + (dark ? "-dunkel.png" : "-hell.png");
            QStringList args = test::chromiumHeadlessArgs(profile.path());
            if (dark) args << QStringLiteral("--force-dark-mode") << QStringLiteral("--blink-settings=preferredColorScheme=0");
            args << QStringLiteral("--hide-scrollbars") << QStringLiteral("--window-size=1000,1400")
                 << QStringLiteral("--screenshot=") + png << QUrl::fromLocalFile(page).toString();
            const test::ToolRun run = test::runTool(QStringLiteral("chromium"), args, 120000);
            ASSERT_TRUE(run.ok()) << page.toStdString() << ": " << run.err.right(300).toStdString();
            const QImage shot(png);
            ASSERT_FALSE(shot.isNull()) << png.toStdString();
            // Below the header, at the left margin: the page's own background.
            const QRgb bg = shot.pixel(4, shot.height() - 4);
            // The colours are compared exactly; a page that ignores the scheme fails in one of the
            // two rounds.
            EXPECT_EQ(QColor(bg).name(), dark ? QStringLiteral("#1f1f1f") : QStringLiteral("#ffffff")) << png.toStdString();
            int ink = 0;
            // Every second pixel both ways is enough: a picture of 1000 by 1400 gives 500 × 700 =
            // 350,000 samples. Ink is measured as distance in grey from the background, so the
            // same limit serves dark text on white and light text on dark.
            for (int y = 0; y < shot.height(); y += 2)
                for (int x = 0; x < shot.width(); x += 2)
                    if (std::abs(qGray(shot.pixel(x, y)) - qGray(bg)) > 80) ++ink;
            EXPECT_GT(ink, 500) << "blank page " << png.toStdString();
        }
    }
}

} // namespace

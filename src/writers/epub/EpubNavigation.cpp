#include "writers/epub/EpubNavigation.h"

#include "common/UiPort.h"
#include "writers/common/WriterText.h"
#include "writers/html/HtmlContents.h"

namespace qw::writers::epub {
namespace {

const QString kNoSection = QStringLiteral("Für den Gliederungseintrag gibt es keinen passenden Sektionseintrag.");

QString label(const WriterInput& in, const QString& caption) {
    QString t = caption;
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return markup(in, t);
}

template <typename Body>
void run(const WriterInput& in, const char* method, Body&& body) {
    if (in.ui)
        guarded(*in.ui, QString::fromLatin1(method), body);
    else
        body();
}

QString headingStart(int zoom) {
    const char* size = "1.6em";
    switch (zoom) {
    case 3: size = "4.6em"; break;
    case 2: size = "3.1em"; break;
    case 1: size = "2.4em"; break;
    case -1: size = "1.4em"; break;
    case -2: size = "1.2em"; break;
    case -3: size = "1em"; break;
    default: break;
    }
    return QStringLiteral("<h2 style=\"font-family:Times; font-weight:normal; font-size:") + QLatin1String(size) +
           QStringLiteral("; margin:0;\">");
}

} // namespace

void GliederungInContentTocNcx(const WriterInput& in, int number, const QString& caption,
                               const QHash<int, int>& sections, QStringList& ncx, QStringList& nav, int& playOrder,
                               bool& firstEntry) {
    run(in, "GliederungInContentTocNcx", [&] {
        const auto section = sections.constFind(number);
        if (section == sections.constEnd()) {
            if (in.ui) in.ui->message(kNoSection);
            return;
        }
        const QString n = QString::number(*section);
        const QString h = QString::number(number);
        const QString text = label(in, caption);
        QString ncxPrefix;
        QString navPrefix;
        if (firstEntry) {
            firstEntry = false;
        } else {
            ncxPrefix = QStringLiteral("      </navPoint>\n");
            navPrefix = QStringLiteral("</li>\n");
        }
        // Every navigation point needs an id of its own; several headings share a section.
        ncx << ncxPrefix + QStringLiteral("    <navPoint class=\"document\" id=\"section") + n + QStringLiteral("_gl_") + h +
                   QStringLiteral("\" playOrder=\"") + QString::number(playOrder) + QStringLiteral("\">\n") +
                   QStringLiteral("      <navLabel><text>") + text + QStringLiteral("</text></navLabel>\n") +
                   QStringLiteral("      <content src=\"sections/section") + n + QStringLiteral(".xhtml#gl_") + h +
                   QStringLiteral("\"/>");
        ++playOrder;
        nav << navPrefix + QStringLiteral("        <li><a href=\"sections/section") + n + QStringLiteral(".xhtml#gl_") +
                   h + QStringLiteral("\">") + text + QStringLiteral("</a>");
    });
}

void InhaltsverzeichnisInEpub(const WriterInput& in, int depth, int number, const QString& caption,
                              const QHash<int, int>& sections, QString& body, int zoom) {
    run(in, "InhaltsverzeichnisInEpub", [&] {
        const auto section = sections.constFind(number);
        if (section == sections.constEnd()) {
            if (in.ui) in.ui->message(kNoSection);
            return;
        }
        body += QStringLiteral("<tr><td><a href=\"section") + QString::number(*section) + QStringLiteral(".xhtml#gl_") +
                QString::number(number) + QStringLiteral("\">") + headingStart(zoom) +
                QStringLiteral("&#8195;&#8205;").repeated(depth) + label(in, caption) +
                QStringLiteral("</h2></a></td></tr>\r\n");
    });
}

void navigationEntries(const WriterInput& in, const HeadingTree& tree, QStringList& ncx, QStringList& nav) {
    int playOrder = 3;
    bool firstEntry = true;
    tree.walk({[&](int, int number, const QString& caption) {
                   GliederungInContentTocNcx(in, number, caption, tree.sections(), ncx, nav, playOrder, firstEntry);
               },
               [&](int) {
                   nav << QStringLiteral("\n      <ol>\n");
                   firstEntry = true;
               },
               [&](int) {
                   ncx << QStringLiteral("      </navPoint>\n");
                   nav << QStringLiteral("</li>\n      </ol>\n");
               }});
    if (!tree.empty()) {
        ncx << QStringLiteral("      </navPoint>\n");
        nav << QStringLiteral("        </li>\n");
    }
}

QString epubContentsBlock(const WriterInput& in, const HeadingTree& tree, int zoom, const QString& anchorId) {
    if (tree.empty()) return {};
    // Layout through style rules: the table attributes of older HTML are not XHTML.
    QString block = QStringLiteral("\r\n  <div class=\"mi\" style=\"margin-top:36px;margin-bottom:30px;\">\r\n"
                                   "    <span id=\"") +
                    anchorId +
                    QStringLiteral("\"></span>\r\n"
                                   "    <table style=\"width:99%\">\r\n"
                                   "      <tbody><tr><td style=\"text-align:center\">\r\n"
                                   "        <table style=\"width:auto;text-align:left\"\r\n") +
                    contentsSizeClass(zoom) + QStringLiteral(">\r\n          <tbody>\r\n");
    tree.walk({[&](int depth, int number, const QString& caption) {
                   InhaltsverzeichnisInEpub(in, depth, number, caption, tree.sections(), block, zoom);
               },
               {},
               {}});
    block += QStringLiteral(
        "          </tbody>\r\n"
        "        </table>\r\n"
        "      </td></tr></tbody>\r\n"
        "    </table>\r\n"
        "  </div>");
    return block;
}

} // namespace qw::writers::epub

#include "writers/html/HtmlContents.h"

#include "common/UiPort.h"
#include "writers/common/WriterText.h"

namespace qw::writers {

QString contentsSizeClass(int zoom) {
    switch (zoom) {
    case 1: return QStringLiteral(" class=\"htmltext1\"");
    case 2: return QStringLiteral(" class=\"htmltext2\"");
    case 3: return QStringLiteral(" class=\"htmltext3\"");
    case -1: return QStringLiteral(" class=\"htmltext_1\"");
    case -2: return QStringLiteral(" class=\"htmltext_2\"");
    case -3: return QStringLiteral(" class=\"htmltext_3\"");
    default: return {};
    }
}

void HTML_Inhaltsverzeichnis(const WriterInput& in, int depth, int number, const QString& caption, QString& body) {
    auto build = [&] {
        QString label = caption;
        label.replace(QLatin1Char('_'), QLatin1Char(' '));
        label = markup(in, label);
        body += QStringLiteral("<tr><td>") + QStringLiteral("&emsp;").repeated(depth) + QStringLiteral("<a href=\"#gl_") +
                QString::number(number) + QStringLiteral("\">") + label + QStringLiteral("</a></td></tr>\r\n");
    };
    if (in.ui)
        guarded(*in.ui, QStringLiteral("HTML_Inhaltsverzeichnis"), build);
    else
        build();
}

QString htmlContentsBlock(const WriterInput& in, const HeadingTree& tree, int zoom) {
    if (tree.empty()) return {};
    QString block = QStringLiteral(
                        "\r\n"
                        "  <div class=\"mi\" style=\"margin-top:36px;margin-bottom:30px;\">\r\n"
                        "    <span id=\"gl_00\"></span>\r\n"
                        "    <table width=\"99%\">\r\n"
                        "      <tbody><tr><td align=\"center\">\r\n"
                        "        <table width=\"auto\" text-align=\"left\"") +
                    contentsSizeClass(zoom) +
                    QStringLiteral(">\r\n"
                                   "          <tbody>\r\n");
    tree.walk({[&](int depth, int number, const QString& caption) {
                   HTML_Inhaltsverzeichnis(in, depth, number, caption, block);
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

} // namespace qw::writers

#include "writers/epub/EpubSections.h"

#include "writers/common/WriterText.h"
#include "writers/epub/EpubPackage.h"

namespace qw::writers::epub {

void SectorDateiProlog(QStringList& sectionLines, const QString& titleLine, const QString& version) {
    sectionLines << QStringList{
        QStringLiteral("<html xmlns=\"") + NsXhtml + QStringLiteral("\">"),
        QStringLiteral("<!-- Created with Quillwerk -->"),
        QStringLiteral("<!-- by Quorvald -->"),
        withVersion(QStringLiteral("<!-- Version: ###VER### -->"), xmlEscape(version)),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html;charset=utf-8\" />"),
    }.join(QStringLiteral("\r\n"));
    // The guide-line paths carry class hooks: ids must be unique in a book's documents.
    sectionLines << QStringList{
        titleLine,
        QStringLiteral("<link href=\"../styles/stylesheet.css\" rel=\"stylesheet\" type=\"text/css\" />"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<svg") + svgNamespaces() +
            QStringLiteral(" preserveAspectRatio=\"xMinYMin meet\" style=\"margin:0px;padding:0px\" width=\"0\" height=\"0\">"),
        QStringLiteral("<defs>"),
        QStringLiteral("<symbol id=\"gl\" ><path d=\"m 0,0 999,0\" class=\"lg\" /></symbol>"),
        QStringLiteral("<symbol id=\"hl\" ><path d=\"m 0,0 999,0\" class=\"lh\" /></symbol>"),
    }.join(QStringLiteral("\r\n"));
}

void SectorDateiEnde(QStringList& sectionLines, const QString& body) {
    sectionLines << QStringLiteral("</defs>\r\n</svg>\r\n<div  id=\"mbdy\">");
    sectionLines << body;
    sectionLines << QStringLiteral("</div>\r\n</body>\r\n</html>");
}

QString sectionFileName(int n) { return QStringLiteral("section") + QString::number(n) + QStringLiteral(".xhtml"); }

} // namespace qw::writers::epub

#include "shell/ImprintPage.h"

#include "shell/Icons.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qw::shell {

namespace {

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& name) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(name);
    return l;
}

} // namespace

ImprintPage::ImprintPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelImpressum"));
    setAttribute(Qt::WA_StyledBackground);
    auto* v = new QVBoxLayout(this);
    v->addStretch(1);
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("ImageImpressumLogo"));
    logo->setPixmap(shellIcon(IconId::Logo, QColor(0x42, 0x8B, 0xCA), 96).pixmap(96, 96));
    logo->setAlignment(Qt::AlignCenter);
    v->addWidget(logo);
    auto* name = plainLabel(QStringLiteral("Quillwerk"), this, QStringLiteral("LabelImpressumProgramm"));
    QFont nf = name->font();
    nf.setPixelSize(28);
    nf.setBold(true);
    name->setFont(nf);
    auto* by = plainLabel(QStringLiteral("von Quorvald"), this, QStringLiteral("LabelImpressumAutor"));
    LabelImpressumVersionNummer = plainLabel(QString(), this, QStringLiteral("LabelImpressumVersionNummer"));
    LabelImpressumWbVersionNummer = plainLabel(QString(), this, QStringLiteral("LabelImpressumWbVersionNummer"));
    for (auto* l : {name, by, LabelImpressumVersionNummer, LabelImpressumWbVersionNummer}) {
        l->setAlignment(Qt::AlignCenter);
        v->addWidget(l);
    }
    v->addStretch(2);
}

} // namespace qw::shell

#include "shell/ImprintPage.h"

#include "shell/Icons.h"
#include "shell/Theme.h"
#include "shell/Links.h"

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

ImprintPage::ImprintPage(QWidget* parent, UiPort& ui, std::function<QString()> manualFile) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelImpressum"));
    setAttribute(Qt::WA_StyledBackground);
    auto* v = new QVBoxLayout(this);
    v->addStretch(1);
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("ImageImpressumLogo"));
    setTwinPicture(logo, IconId::Logo, Qt::black, Qt::white, 96);
    logo->setAlignment(Qt::AlignCenter);
    v->addWidget(logo);
    auto* name = plainLabel(QStringLiteral("Quillwerk"), this, QStringLiteral("LabelImpressumProgramm"));
    QFont nf = name->font();
    nf.setPixelSize(28);
    nf.setBold(true);
    name->setFont(nf);
    auto* by = plainLabel(QStringLiteral("von Quorvald"), this, QStringLiteral("LabelImpressumAutor"));
    m_version = plainLabel(QString(), this, QStringLiteral("LabelImpressumVersionNummer"));
    m_dictionaryVersion = plainLabel(QString(), this, QStringLiteral("LabelImpressumWbVersionNummer"));
    for (auto* l : {name, by, m_version, m_dictionaryVersion}) {
        l->setAlignment(Qt::AlignCenter);
        v->addWidget(l);
    }
    v->addStretch(2);
    addImprintFooter(this, ui, std::move(manualFile));
}

void ImprintPage::setProgramVersion(const QString& text) { m_version->setText(text); }

void ImprintPage::setDictionaryVersion(const QString& text) { m_dictionaryVersion->setText(text); }

} // namespace qw::shell

#include "TFrmAbout.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "AppIcon.h"
#include "Dialogs.h"
#include "ShellSettings.h"
#include "TFrmFileList.h"

namespace {

const QString kFileListLink = QStringLiteral("filelist:");

QString link(const QString& href, const QString& text) {
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text.toHtmlEscaped());
}

}  // namespace

TFrmAbout::TFrmAbout(const QString& dataFolder, bool isExplorer, const QString& title, QWidget* parent)
    : QDialog(parent), m_dataFolder(dataFolder) {
    setObjectName(QStringLiteral("TFrmAbout"));
    setWindowIcon(AppIcon::icon());

    m_LTitle = new QLabel(title.isEmpty() ? QStringLiteral("Tarnwick") : title, this);
    m_LTitle->setObjectName(QStringLiteral("LTitle"));
    QFont big = font();
    big.setPointSize(22);
    big.setBold(true);
    m_LTitle->setFont(big);
    m_LTitle->setAlignment(Qt::AlignCenter);

    auto makeLabel = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    m_LVersion = makeLabel("LVersion");
    m_LAuthor = makeLabel("LAuthor");
    m_LAuthor->setText(ShellSettings::author());
    m_LEmail = makeLabel("LEmail");
    m_LWeb = makeLabel("LWeb");
    m_LFileList = makeLabel("LFileList");
    m_LFileList->setVisible(!isExplorer);
    for (QLabel* l : {m_LEmail, m_LWeb, m_LFileList}) {
        l->setTextFormat(Qt::RichText);
        l->setOpenExternalLinks(false);
        l->setCursor(Qt::PointingHandCursor);
        connect(l, &QLabel::linkActivated, this, &TFrmAbout::linkActivated);
    }
    m_BOK = new QPushButton(QStringLiteral("OK"), this);
    m_BOK->setObjectName(QStringLiteral("BOK"));
    m_BOK->setDefault(true);
    connect(m_BOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon::icon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(icon);
    layout->addWidget(m_LTitle);
    layout->addWidget(m_LVersion);
    layout->addSpacing(8);
    layout->addWidget(m_LAuthor);
    layout->addWidget(m_LEmail);
    layout->addWidget(m_LWeb);
    layout->addWidget(m_LFileList);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_BOK);
    buttons->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(340);
    retranslate();
}

void TFrmAbout::retranslate() {
    setWindowTitle(tr("About"));
    m_LVersion->setText(tr("Version ") + QStringLiteral(TARNWICK_VERSION).trimmed());
    const QString mail = ShellSettings::email();
    QUrl mailto(QStringLiteral("mailto:") + mail);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Question about Tarnwick"));
    mailto.setQuery(query);
    m_LEmail->setText(link(mailto.toString(QUrl::FullyEncoded), mail));
    m_LWeb->setText(link(ShellSettings::web(), ShellSettings::web()));
    m_LFileList->setText(link(kFileListLink, tr("Tarnwick: File list")));
}

void TFrmAbout::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void TFrmAbout::linkActivated(const QString& target) {
    if (target == kFileListLink) {
        showFileList();
        return;
    }
    QDesktopServices::openUrl(QUrl(target));
}

void TFrmAbout::showFileList() {
    TFrmFileList viewer(this);
    // Written by the build beside the executable; a copy in the data folder (portable use) also serves.
    QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/FileList.txt");
    if (!QFileInfo::exists(path)) {
        path = m_dataFolder + QStringLiteral("FileList.txt");
    }
    QString error;
    if (!viewer.load(path, &error)) {
        Dialogs::error(this, tr("Cannot open %1: %2").arg(path, error));
        return;
    }
    Dialogs::instance().exec(viewer);
}

void TFrmAbout::About(QWidget* owner, const QString& dataFolder, bool isExplorer, const QString& title) {
    TFrmAbout box(dataFolder, isExplorer, title, owner);
    Dialogs::instance().exec(box);
}

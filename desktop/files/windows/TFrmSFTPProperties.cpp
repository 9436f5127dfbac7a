#include "TFrmSFTPProperties.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "FileRules.h"
#include "TFrmSFTP.h"

namespace {

const char* const kBoxNames[9] = {"COR", "COW", "COE", "CGR", "CGW", "CGE", "COTR", "COTW", "COTE"};
const QFileDevice::Permission kBits[9] = {QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner,
                                          QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup,
                                          QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther};

QString dateText(const QDateTime& t) {
    return t.isValid() ? QLocale().toString(t.toLocalTime(), QLocale::ShortFormat) : QString();
}

}  // namespace

TFrmSFTPProperties::TFrmSFTPProperties(TFrmSFTP& owner, const PropertiesInfo& info)
    : QDialog(&owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_owner(&owner), m_info(info) {
    setObjectName(QStringLiteral("TFrmSFTPProperties"));
    setFixedSize(359, 301);
    setWindowTitle(info.caption);

    m_MemoSize = new QPlainTextEdit(this);
    m_MemoSize->setObjectName(QStringLiteral("MemoSize"));
    m_MemoSize->setReadOnly(true);
    m_MemoSize->setPlainText(info.text);

    m_PanelDates = new QFrame(this);
    m_PanelDates->setObjectName(QStringLiteral("PanelDates"));
    auto* dates = new QGridLayout(m_PanelDates);
    dates->setContentsMargins(4, 2, 4, 2);
    dates->setVerticalSpacing(1);
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        if (name) {
            l->setObjectName(QLatin1String(name));
        }
        return l;
    };
    m_createdLabel = label("LCreatedTitle");
    m_modifiedLabel = label("LModifiedTitle");
    m_accessedLabel = label("LAccessedTitle");
    m_LCreated = label("LCreated");
    m_LModified = label("LModified");
    m_LAccessed = label("LAccessed");
    m_ImageIcon = label("ImageIcon");
    dates->addWidget(m_createdLabel, 0, 0);
    dates->addWidget(m_LCreated, 0, 1);
    dates->addWidget(m_modifiedLabel, 1, 0);
    dates->addWidget(m_LModified, 1, 1);
    dates->addWidget(m_accessedLabel, 2, 0);
    dates->addWidget(m_LAccessed, 2, 1);
    dates->addWidget(m_ImageIcon, 0, 2, 3, 1, Qt::AlignRight | Qt::AlignVCenter);
    dates->setColumnStretch(1, 1);

    m_PanelRights = new QFrame(this);
    m_PanelRights->setObjectName(QStringLiteral("PanelRights"));
    auto* rights = new QGridLayout(m_PanelRights);
    rights->setContentsMargins(4, 2, 4, 2);
    rights->setVerticalSpacing(1);
    for (int row = 0; row < 3; ++row) {
        m_rowLabels[row] = label(nullptr);
        rights->addWidget(m_rowLabels[row], row, 0);
        for (int col = 0; col < 3; ++col) {
            auto* box = new QCheckBox(this);
            box->setObjectName(QLatin1String(kBoxNames[row * 3 + col]));
            connect(box, &QCheckBox::clicked, this, &TFrmSFTPProperties::IsApplyClick);
            m_boxes[row * 3 + col] = box;
            rights->addWidget(box, row, col + 1);
        }
    }
    m_octalLabel = label(nullptr);
    m_LOctal = label("LOctal");
    rights->addWidget(m_octalLabel, 3, 0);
    rights->addWidget(m_LOctal, 3, 1);

    m_BOK = new QPushButton(QStringLiteral("OK"), this);
    m_BOK->setObjectName(QStringLiteral("BOK"));
    m_BCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_BCancel->setObjectName(QStringLiteral("BCancel"));
    m_BApply = new QPushButton(QStringLiteral("Apply"), this);
    m_BApply->setObjectName(QStringLiteral("BApply"));
    connect(m_BOK, &QPushButton::clicked, this, &TFrmSFTPProperties::BOKClick);
    connect(m_BCancel, &QPushButton::clicked, this, &TFrmSFTPProperties::BCancelClick);
    connect(m_BApply, &QPushButton::clicked, this, &TFrmSFTPProperties::BApplyClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_BOK);
    buttons->addWidget(m_BCancel);
    buttons->addWidget(m_BApply);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(3);
    layout->addWidget(m_MemoSize, 1);
    layout->addWidget(m_PanelDates);
    layout->addWidget(m_PanelRights);
    layout->addLayout(buttons);

    // The picture: the kind's image, or the item's own icon where there is one.
    QIcon icon = style()->standardIcon(info.imageIndex == 1 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    QFileIconProvider icons;
    if (info.focusedView == 1) {
        const QIcon own = icons.icon(QFileInfo(info.localPath));
        icon = own.isNull() ? icon : own;
    } else if (info.imageIndex == 1) {
        icon = icons.icon(QFileIconProvider::Folder);
    } else {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(info.name, QMimeDatabase::MatchExtension);
        icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), icon));
    }
    m_ImageIcon->setPixmap(icon.pixmap(32, 32));

    const bool single = info.selCount == 1;
    const bool local = info.focusedView == 1;
    if (!single) {
        m_PanelDates->hide();
        m_PanelRights->hide();
    }
    if (local) {
        // The item's own rights, changeable: they stand where the attribute boxes would be.
        if (single) {
            const QFileInfo item(info.localPath);
            setRights(FileRules::permissionString(QFile::permissions(info.localPath)));
            m_LCreated->setText(dateText(item.birthTime()));
            m_LModified->setText(dateText(item.lastModified()));
            m_LAccessed->setText(dateText(item.lastRead()));
        }
    } else {
        m_PanelRights->setEnabled(false);
        m_createdLabel->hide();
        m_LCreated->hide();
        m_accessedLabel->hide();
        m_LAccessed->hide();
        m_BCancel->hide();
        m_BApply->hide();
        m_LModified->setText(info.modified);
        setRights(info.rights);
    }
    retranslate();
}

void TFrmSFTPProperties::setRights(const QString& letters) {
    for (int i = 0; i < 9; ++i) {
        static const char wanted[] = "rwxrwxrwx";
        m_boxes[i]->setChecked(i < letters.size() && letters.at(i).toLower() == QLatin1Char(wanted[i]));
    }
    QString octal;
    for (int t = 0; t < 3; ++t) {
        octal += FileRules::RightsToOctalDigit(letters.mid(t * 3, 3));
    }
    m_LOctal->setText(octal);
}

QString TFrmSFTPProperties::rightsFromBoxes() const {
    QString letters(9, QLatin1Char('-'));
    static const char wanted[] = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) {
        if (m_boxes[i]->isChecked()) {
            letters[i] = QLatin1Char(wanted[i]);
        }
    }
    return letters;
}

void TFrmSFTPProperties::updateOctal() {
    const QString letters = rightsFromBoxes();
    QString octal;
    for (int t = 0; t < 3; ++t) {
        octal += FileRules::RightsToOctalDigit(letters.mid(t * 3, 3));
    }
    m_LOctal->setText(octal);
}

void TFrmSFTPProperties::retranslate() {
    m_createdLabel->setText(tr("Created:"));
    m_modifiedLabel->setText(tr("Modified:"));
    m_accessedLabel->setText(tr("Accessed:"));
    m_rowLabels[0]->setText(tr("Owner:"));
    m_rowLabels[1]->setText(tr("Group:"));
    m_rowLabels[2]->setText(tr("Other:"));
    m_octalLabel->setText(tr("Octal:"));
    for (int i = 0; i < 9; ++i) {
        switch (i % 3) {
            case 0:
                m_boxes[i]->setText(tr("Read"));
                break;
            case 1:
                m_boxes[i]->setText(tr("Write"));
                break;
            default:
                m_boxes[i]->setText(tr("Execute"));
                break;
        }
    }
}

void TFrmSFTPProperties::FormShow() {
    retranslate();
    m_isApply = false;
    m_BApply->setEnabled(false);
    if (m_owner) {
        const QRect owner = m_owner->geometry();
        move(owner.center() - rect().center());
    }
}

void TFrmSFTPProperties::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TFrmSFTPProperties::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void TFrmSFTPProperties::IsApplyClick() {
    m_isApply = true;
    m_BApply->setEnabled(true);
    updateOctal();
}

void TFrmSFTPProperties::BApplyClick() {
    ApplyChanges();
}

void TFrmSFTPProperties::BOKClick() {
    ApplyChanges();
    hide();
}

void TFrmSFTPProperties::BCancelClick() {
    hide();
}

void TFrmSFTPProperties::ApplyChanges() {
    if (!m_isApply || m_info.focusedView != 1 || m_info.selCount != 1) {
        return;
    }
    QFileDevice::Permissions permissions;
    for (int i = 0; i < 9; ++i) {
        if (m_boxes[i]->isChecked()) {
            permissions |= kBits[i];
        }
    }
    QFile item(m_info.localPath);
    if (!item.setPermissions(permissions)) {
        Dialogs::error(this, item.errorString());
    }
    m_isApply = false;
    m_BApply->setEnabled(false);
    if (m_owner) {
        m_owner->OpenLocalDir(m_owner->GetLocalRootDir(), m_info.fileIme);
    }
}

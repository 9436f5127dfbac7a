#include "LoginQuestionsDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginQuestionsDialog::LoginQuestionsDialog(const QString& intro, const QList<Question>& questions, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmLoginQuestions"));
    setModal(true);
    setWindowTitle(tr("SSH log-in"));
    // Wide enough for a key file's path on a line of its own and for answers of some length.
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    m_intro = new QLabel(intro, this);
    m_intro->setObjectName(QStringLiteral("LIntro"));
    m_intro->setWordWrap(true);
    m_intro->setVisible(!intro.isEmpty());
    layout->addWidget(m_intro);
    auto* form = new QFormLayout;
    for (int i = 0; i < questions.size(); ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("EdAnswer%1").arg(i));
        edit->setEchoMode(questions.at(i).echo ? QLineEdit::Normal : QLineEdit::Password);
        form->addRow(questions.at(i).text.trimmed(), edit);
        m_edits << edit;
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("BCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

LoginQuestionsDialog* LoginQuestionsDialog::passphrase(const QString& keyFile, bool again, QWidget* parent) {
    QString intro = tr("Enter the passphrase of the key file %1.").arg(keyFile);
    if (again) {
        intro = tr("Wrong passphrase, please try again.") + QLatin1Char('\n') + intro;
    }
    return new LoginQuestionsDialog(intro, {{tr("Passphrase:"), false}}, parent);
}

QStringList LoginQuestionsDialog::answers() const {
    QStringList out;
    for (const QLineEdit* edit : m_edits) {
        out << edit->text();
    }
    return out;
}

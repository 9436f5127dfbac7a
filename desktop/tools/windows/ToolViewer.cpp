#include "ToolViewer.h"

#include "TfmFileView.h"
#include "ToolJob.h"

ToolViewer::ToolViewer(QObject* parent) : QObject(parent), m_job(new ToolJob(this)) {
    connect(m_job, &ToolJob::line, this, [this](const QString& text) {
        if (TfmFileView* v = view()) {
            v->appendLine(text);
        }
    });
}

TfmFileView* ToolViewer::view() const {
    return TfmFileView::fmFileView();
}

TfmFileView* ToolViewer::open(const QString& title) {
    m_job->stop();
    TfmFileView* v = view();
    if (v != m_watched) {
        m_watched = v;
        connect(v, &QDialog::finished, m_job, &ToolJob::stop);
    }
    v->setWindowTitle(title);
    v->setWhiteOnBlack(true);
    v->clear();
    v->show();
    v->raise();
    return v;
}

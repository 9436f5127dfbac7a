#pragma once

#include <QObject>
#include <QString>

class TfmFileView;
class ToolJob;

// The text viewer as the tools use it: opened with a title, white on black, emptied, shown without
// being modal; closing it stops the job that writes into it.
class ToolViewer : public QObject {
    Q_OBJECT

public:
    explicit ToolViewer(QObject* parent = nullptr);

    TfmFileView* open(const QString& title);
    TfmFileView* view() const;
    // The job whose lines go to the viewer (one at a time: a new one stops the old one).
    ToolJob* job() const { return m_job; }

private:
    ToolJob* m_job;
    TfmFileView* m_watched = nullptr;
};

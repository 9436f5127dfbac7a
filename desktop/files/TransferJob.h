#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>

#include "FileRow.h"

// One Download/Upload run: the selected rows of the pane it starts from, in list order, and both folders
// (each with a trailing "/").
struct TransferJob {
    bool download = true;
    QString localFolder;
    QString remoteFolder;
    QList<FileRow> rows;
};

// One entry of a remote folder as the folder walker sees it.
struct SftpTransferEntry {
    QByteArray name;
    bool folder = false;
    bool link = false;
    // Bytes as the listing gives them (0 when it gives none).
    qint64 size = 0;
};
using SftpListingFilter = std::function<void(const QByteArray& path, QList<SftpTransferEntry>& entries)>;

// Where a run is: the top-level row (counted from 1), the file being moved and its bytes (64-bit).
struct TransferStep {
    int fileNumber = 0;
    int filesCount = 0;
    QString localFile;
    QString remoteFile;
    qint64 done = 0;
    qint64 total = 0;
};

// How a run ended. Cancelled: the user answered Cancel; Stopped: Stop was pressed (the SFTP subsystem
// is to be started again); Failed: an error ended it. lastName names the last row handled.
struct TransferOutcome {
    enum Kind { Done, Cancelled, Stopped, Failed };
    Kind kind = Done;
    QString error;
    QString lastName;
};

// The questions a run asks while it waits for the answer: Overwrite and Delete offer Yes, No, Cancel and
// Yes to all; Error is an error box (answered Ok).
enum class TransferAsk { Overwrite, Delete, Error };
enum TransferAnswer : int { AnswerYes = 1, AnswerNo, AnswerCancel, AnswerYesToAll, AnswerOk };

Q_DECLARE_METATYPE(TransferJob)
Q_DECLARE_METATYPE(TransferStep)
Q_DECLARE_METATYPE(TransferOutcome)

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "NetToolsHooks.h"

class NetToolsCommands;
class ReferenceDownload;
class TFrmProgress;
class ToolViewer;
class QWidget;

// Whois, the MAC vendor lookup and the downloads of their reference lists. The lookups ask to refresh
// a list that is missing or older than 30 days, then run off the window's thread into the text viewer.
class ReferenceCommands : public QObject {
    Q_OBJECT

public:
    ReferenceCommands(const QString& dataFolder, NetToolsHooks hooks, ToolViewer* viewer, NetToolsCommands* prompts,
                      QWidget* owner);
    ~ReferenceCommands() override;

    void WhoIS2Click();
    void WhoIS1Click();
    void MACAddressLookup2Click();
    void MACAddressLookup1Click();

    void MyWhois(const QString& HOST);
    void MyMACLoockup(const QString& MYMAC);

    // Downloads one list (1 address space, 2 TLD servers, 3 OUI); `done` gets the outcome. With the
    // progress window it shows the transfer and stays open with the outcome.
    void UpdateDB_MAC_IP_HOST(int WhatDB, bool WithProgressBar, std::function<void(bool)> done = {});

    TFrmProgress* progress() const;
    bool downloading() const;

signals:
    // A lookup wrote its last line (or stopped on an error).
    void lookupFinished();

private:
    // Asks to download an out-of-date list (shown under `shownName`), then goes on with `next`.
    void freshness(int whatDb, const QString& shownName, std::function<void()> next);

    QString m_dataFolder;
    NetToolsHooks m_hooks;
    ToolViewer* m_viewer;
    NetToolsCommands* m_prompts;
    QPointer<QWidget> m_owner;
    ReferenceDownload* m_download;
    QPointer<TFrmProgress> m_progress;
    // The work events reach the progress window only for a download that shows it.
    bool m_showProgress = false;
    QMetaObject::Connection m_jobEnd;
};

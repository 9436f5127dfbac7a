#pragma once

#include <QStringList>

#include <memory>

class ShowRequest;
class TDMData;
class TFormTarnwick;
class TFrmVhod;
class TfmFileView;

// The program's start after the single-instance check: the data module, the main window (its creation
// steps), the log-in window, then the log-in unless the first argument is exactly "StartNoLogin".
class TarnwickStart {
public:
    // dataFolder empty: the program's data folder rule.
    explicit TarnwickStart(const QString& dataFolder = QString());
    ~TarnwickStart();

    // Runs the start; false when the program should end now (the store failed, shown as an error, or the
    // log-in window was closed).
    bool start(const QStringList& arguments);

    // True when the start ended because the store could not be prepared.
    bool failed() const { return m_failed; }
    TDMData& data() { return *m_data; }
    TFormTarnwick* mainWindow() const { return m_main.get(); }
    TFrmVhod* login() const { return m_login.get(); }
    // Where a second start asks this copy to show its window.
    ShowRequest* showRequest() const { return m_showRequest.get(); }

private:
    std::unique_ptr<TDMData> m_data;
    std::unique_ptr<TFormTarnwick> m_main;
    std::unique_ptr<TFrmVhod> m_login;
    std::unique_ptr<TfmFileView> m_fileView;
    std::unique_ptr<ShowRequest> m_showRequest;
    // The PIN was given (or not asked): a second start may bring the main window up.
    bool m_open = false;
    bool m_failed = false;
};

#pragma once

// The common start of the screenshot programs: a private configuration folder (so no run touches the
// user's settings), the application under the program's settings names, the arguments checked against
// the program's usage line, and the store the pictures show.
#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

#include "Result.h"
#include "TDMData.h"

class ScreenshotApp {
public:
    // `needed` counts argv[0]; fewer arguments print `usage` to stderr and leave argumentsGiven() false.
    ScreenshotApp(int& argc, char** argv, int needed, const char* usage)
        : m_app(argc, argv), m_err(stderr), m_argc(argc), m_argv(argv) {
        QApplication::setOrganizationName(QStringLiteral("Drennic Software"));
        QApplication::setApplicationName(QStringLiteral("Tarnwick"));
        if (argc < needed) {
            m_err << "usage: " << usage << '\n';
            m_err.flush();
            m_given = false;
        }
    }

    bool argumentsGiven() const { return m_given; }
    QString arg(int i) const { return i < m_argc ? QString::fromLocal8Bit(m_argv[i]) : QString(); }
    int language() const { return arg(1).toInt(); }
    QTemporaryDir& home() { return m_home; }
    QTextStream& err() { return m_err; }

    // Makes the run's store in "data" under home() with every table and leaves it open. data() is that
    // store from then on, whatever the result, so a program can go on with its own steps while it holds.
    Result openStore() {
        m_data = std::make_unique<TDMData>(m_home.path() + QStringLiteral("/data"));
        return m_data->createAndOpenDatabase(true);
    }
    TDMData& data() { return *m_data; }

private:
    static bool privateConfig(const QTemporaryDir& home) {
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        return true;
    }

    QTemporaryDir m_home;
    bool m_configSet = privateConfig(m_home);  // before the application reads its settings paths
    QApplication m_app;
    QTextStream m_err;
    int& m_argc;
    char** m_argv;
    bool m_given = true;
    std::unique_ptr<TDMData> m_data;  // closed before the application and the folder go
};

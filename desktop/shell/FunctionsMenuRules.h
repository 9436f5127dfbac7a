#pragma once

#include <QList>
#include <QString>

#include <optional>

// Which entries of the Functions menu are shown and enabled each time it pops up.
class FunctionsMenuRules {
public:
    struct Input {
        bool gridVisible = true;     // the Tunnels tab is shown (else the log pane or the record list)
        bool hasCurrentRow = false;  // the tunnel list has a current row
        bool currentRunning = false;
        bool anyRunning = false;
    };
    struct State {
        QString name;  // objectName of the menu entry (or toolbar action)
        std::optional<bool> visible;
        std::optional<bool> enabled;
    };

    static QList<State> compute(const Input& in);
    // The tunnel commands and tools whose visibility follows the tab and whose enabling follows the list.
    static const QStringList& tunnelItems();
};

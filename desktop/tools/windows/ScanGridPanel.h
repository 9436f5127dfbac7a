#pragma once

#include <QFrame>

class QAbstractItemModel;
class QAction;
class QMenu;
class QTableView;

// The overlay panel PanelHistory with the grid DBGHistory, which shows either the scan history or the
// table of open ports, and the grid's pop-up menu PopupDBGHistory. The panel only shows and asks; the
// scanner window acts.
class ScanGridPanel : public QFrame {
    Q_OBJECT

public:
    enum class Mode { History, OpenPorts };

    explicit ScanGridPanel(QWidget* parent = nullptr);

    void setModel(Mode mode, QAbstractItemModel* model, int (*displayWidth)(int));
    Mode mode() const { return m_mode; }
    QTableView* grid() const { return m_DBGHistory; }
    // The current row, or -1.
    int currentRow() const;

signals:
    void selectRequested();     // Select1, or a double click on a history row
    void deleteRequested();     // DeleteRow1
    void hideRequested();       // Hide1, SBHide
    void browseRequested();     // Browse2
    void ftpRequested();        // FTP1
    void remoteDesktopRequested();  // RemoteDesktop1

private:
    void popup(const QPoint& pos);

    Mode m_mode = Mode::History;
    QTableView* m_DBGHistory;
    QMenu* m_PopupDBGHistory;
    QAction* m_DeleteRow1;
    QAction* m_Hide1;
    QAction* m_Select1;
    QAction* m_Browse2;
    QAction* m_RemoteDesktop1;
    QAction* m_FTP1;
};

#pragma once

#include <QString>

// The named statements of the local store. The desktop program and the server share them.
namespace StoreSql {

// The tunnel list behind the grid; its second line (the order) is replaced when the user sorts.
inline const QString selall_tarnwick_select = QStringLiteral("select * from tarnwick ");
inline const QString selall_tarnwick_order = QStringLiteral("order by tunnelname asc");
inline const QString selall_tarnwick = selall_tarnwick_select + QLatin1Char('\n') + selall_tarnwick_order;

inline const QString sel_tarnwick = QStringLiteral("select * from tarnwick where ID = :ID");

inline const QString Ins_tarnwick = QStringLiteral(
    "Insert into tarnwick\n"
    "(TunnelName, LocalPort, SSHHost, RemoteMAC, SSHPort, SSHUser, SSHPassword, RemoteHost, RemotePort, "
    "Enable,Remark)\n"
    "values\n"
    "(:TunnelName, :LocalPort, :SSHHost, :RemoteMAC, :SSHPort, :SSHUser, :SSHPassword, :RemoteHost, :RemotePort, "
    ":Enable,:Remark)");

inline const QString upd_tarnwick = QStringLiteral(
    "update tarnwick set\n"
    "TunnelName = :TunnelName,\n"
    "LocalPort = :LocalPort , \n"
    "SSHHost = :SSHHost , \n"
    "RemoteMAC = :RemoteMAC , \n"
    "SSHPort = :SSHPort , \n"
    "SSHUser = :SSHUser , \n"
    "SSHPassword = :SSHPassword , \n"
    "RemoteHost = :RemoteHost , \n"
    "RemotePort = :RemotePort,\n"
    "Enable = :Enable,\n"
    "Remark = :Remark\n"
    "where ID = :ID");

inline const QString del_tarnwick = QStringLiteral("delete from tarnwick where ID = :ID");
inline const QString delall_tarnwick = QStringLiteral("delete from tarnwick ");

inline const QString sel_LocalPort_tarnwick =
    QStringLiteral("select LocalPort, ID from tarnwick where LocalPort = :LocalPort");
inline const QString sel_TunnelName_tarnwick = QStringLiteral("select ID from tarnwick where TunnelName = :TunnelName");

inline const QString QSelTLogins = QStringLiteral("select * from TLOGINS where \nTUNNELID = :TUNNELID\norder by ID");
inline const QString INSTLogins = QStringLiteral(
    "insert into TLogins (TUNNELID, TUser, TPassword, Remark)\nValues(:TUNNELID, :TUser, :TPassword, :Remark)");
inline const QString DelTunnelLogins = QStringLiteral("delete from tlogins where TUNNELID = :TUNNELID");
inline const QString DelAllLogins = QStringLiteral("delete from tlogins");
inline const QString QSelID = QStringLiteral("Select MAX(ID) as NEWID from tarnwick");

inline const QString InsFavorite = QStringLiteral(
    "insert into favorites \n(MENULANGUAGE,MENUNAME,MENUCAPTION)\nvalues\n(:MENULANGUAGE,:MENUNAME,:MENUCAPTION)");
inline const QString DelFavorite =
    QStringLiteral("delete from favorites where MENULANGUAGE = :MENULANGUAGE and MENUNAME = :MENUNAME");
inline const QString SelFavorite =
    QStringLiteral("select * from favorites where MENULANGUAGE = :MENULANGUAGE order by IDSORT");
inline const QString DelAllFavorite = QStringLiteral("delete from favorites");
inline const QString SelAllFavorites = QStringLiteral("select * from favorites order by IDSORT");

}  // namespace StoreSql

#pragma once

#include <QString>

// The named statements of the file manager: the saved SFTP logins and the bookmarks.
namespace FileSql {

inline const QString SelAllSftp = QStringLiteral("select * from sftp order by host ");
inline const QString SelSftp =
    QStringLiteral("select HOST from sftp where HOST=:HOST and PORT=:PORT and USERNAME=:USERNAME");
inline const QString InsSftp =
    QStringLiteral("INSERT INTO sftp (HOST,PORT,USERNAME,PASS,REMARK) Values (:HOST,:PORT,:USERNAME,:PASS,:REMARK)");
inline const QString UpdSftp =
    QStringLiteral("update sftp set PASS=:PASS,REMARK=:REMARK where HOST=:HOST and PORT=:PORT and USERNAME=:USERNAME");
inline const QString DelSftp =
    QStringLiteral("Delete from sftp where HOST = :HOST and PORT = :PORT and USERNAME = :USERNAME");
inline const QString DelAllSftp = QStringLiteral("Delete from sftp");

inline const QString DelBookmark = QStringLiteral(
    "delete from  bookmarks where FOCUSEDVIEW = :FOCUSEDVIEW and TYPEBOOK = :TYPEBOOK and BOOK = :BOOK and "
    "PATH = :PATH");
inline const QString InsBookmark = QStringLiteral(
    "insert into bookmarks (\nFOCUSEDVIEW,\nTYPEBOOK,\nBOOK,\nPATH )\nValues (\n:FOCUSEDVIEW,\n:TYPEBOOK,\n:BOOK,\n"
    ":PATH )");
inline const QString SelBookmarks =
    QStringLiteral("Select * from bookmarks where FOCUSEDVIEW = :FOCUSEDVIEW order by TYPEBOOK,BOOK");
inline const QString DelAllBookmarks = QStringLiteral("delete from bookmarks");

}  // namespace FileSql

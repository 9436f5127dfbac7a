#pragma once

#include <QString>

// One extra login of a tunnel (a row of TLogins).
struct LoginRecord {
    qint64 ID = 0;  // 0 until stored
    qint64 TUNNELID = 0;
    QString TUser;
    QString TPassword;
    QString Remark;
};

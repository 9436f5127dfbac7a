#include "ServconfRecord.h"

#include "SqlDatabase.h"
#include "SqlStatement.h"

ServconfRecord ServconfRecord::read(SqlDatabase& db, Result* status) {
    ServconfRecord config;
    SqlStatement q(db, QStringLiteral("select * from servconfig"));
    if (q.next()) {
        config.exists = true;
        config.HOST = q.value(QStringLiteral("HOST")).toString();
        const QVariant port = q.value(QStringLiteral("PORT"));
        if (!port.isNull()) {
            config.PORT = port.toInt();
        }
        config.USER = q.value(QStringLiteral("USER")).toString();
        config.PASS = q.value(QStringLiteral("PASS")).toString();
        config.PINCODE = q.value(QStringLiteral("PINCODE")).toString();
    }
    if (status) {
        *status = q.status();
    }
    return config;
}

Result ServconfRecord::replace(SqlDatabase& db) const {
    SqlTransaction tx(db);
    if (!tx.begun()) {
        return tx.begun();
    }
    Result r = db.exec(QStringLiteral("Delete from servconfig"));
    if (!r) {
        return r;
    }
    SqlStatement ins(db, QStringLiteral("Insert into servconfig (HOST,PORT,USER,PASS,PINCODE) Values "
                                        "(:HOST,:PORT,:USER,:PASS,:PINCODE)"));
    const QVariant port = PORT ? QVariant(*PORT) : QVariant();
    for (const auto& [name, value] : {std::pair<QString, QVariant>{QStringLiteral("HOST"), HOST},
                                      {QStringLiteral("PORT"), port},
                                      {QStringLiteral("USER"), USER},
                                      {QStringLiteral("PASS"), PASS},
                                      {QStringLiteral("PINCODE"), PINCODE}}) {
        r = ins.bind(name, value);
        if (!r) {
            return r;
        }
    }
    r = ins.exec();
    if (!r) {
        return r;
    }
    return tx.commit();
}

#include "DataPacket.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "SqlCipher.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"

namespace {

const QString kPacket = QStringLiteral("DATAPACKET");
const QString kText = QStringLiteral("string.uni");
const QString kInteger = QStringLiteral("i4");

int declaredWidth(const QString& type) {
    static const QRegularExpression re(QStringLiteral("\\((\\d+)\\)"));
    const QRegularExpressionMatch m = re.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool xmlCanCarry(const QString& text, uint* bad) {
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
            *bad = c;
            return false;
        }
        if (c == 0xFFFE || c == 0xFFFF) {
            *bad = c;
            return false;
        }
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= n || !QChar::isLowSurrogate(p[i + 1].unicode())) {
                *bad = c;
                return false;
            }
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            *bad = c;
            return false;
        }
    }
    return true;
}

QString fieldTypeName(DataPacket::FieldType type) {
    return type == DataPacket::FieldType::Text ? kText : kInteger;
}

Result readField(QXmlStreamReader& r, DataPacket::Field& field) {
    const QXmlStreamAttributes a = r.attributes();
    field.name = a.value(QLatin1String("attrname")).toString();
    if (field.name.isEmpty()) {
        return Result::failure(QCoreApplication::translate("DataPacket", "Data packet field without a name"));
    }
    const QString type = a.value(QLatin1String("fieldtype")).toString();
    if (type == QLatin1String("string") || type == kText) {
        field.type = DataPacket::FieldType::Text;
    } else if (type == QLatin1String("i2") || type == QLatin1String("i4") || type == QLatin1String("i8")) {
        const bool autoInc =
            a.value(QLatin1String("SUBTYPE")).compare(QLatin1String("Autoinc"), Qt::CaseInsensitive) == 0;
        field.type = autoInc ? DataPacket::FieldType::AutoInc : DataPacket::FieldType::Integer;
    } else {
        return Result::failure(
            QCoreApplication::translate("DataPacket", "Data packet field %1 has an unknown type \"%2\"")
                .arg(field.name, type));
    }
    field.size = 0;
    if (a.hasAttribute(QLatin1String("WIDTH"))) {
        bool ok = false;
        field.size = a.value(QLatin1String("WIDTH")).toInt(&ok);
        if (!ok || field.size < 0) {
            return Result::failure(
                QCoreApplication::translate("DataPacket", "Data packet field %1 has a bad width").arg(field.name));
        }
    }
    field.required = a.value(QLatin1String("required")) == QLatin1String("true");
    r.skipCurrentElement();
    return Result::success();
}

Result unexpected(const QXmlStreamReader& r) {
    return Result::failure(QCoreApplication::translate("DataPacket", "Not a data packet: unexpected element <%1>")
                               .arg(r.name().toString()));
}

}  // namespace

int DataPacket::fieldIndex(const QString& name) const {
    return m_fieldIndex.value(name.toCaseFolded(), -1);
}

bool DataPacket::isIntegerField(int index) const {
    return index >= 0 && index < m_fields.size() && m_fields[index].type != FieldType::Text;
}

void DataPacket::addField(const Field& field) {
    // The first of two fields with one name is the one found, as a scan would.
    const QString key = field.name.toCaseFolded();
    if (!m_fieldIndex.contains(key)) {
        m_fieldIndex.insert(key, int(m_fields.size()));
    }
    m_fields.append(field);
}

QString DataPacket::trimTrailing(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() <= 32) {
        --end;
    }
    return end == text.size() ? text : text.left(end);
}

Result DataPacket::checkValue(const Field& field, QVariant& value, qsizetype row) const {
    if (value.isNull()) {
        if (field.required) {
            return Result::failure(QCoreApplication::translate("DataPacket", "Field %1 must have a value (row %2)")
                                       .arg(field.name)
                                       .arg(row + 1));
        }
        value = QVariant();
        return Result::success();
    }
    if (field.type == FieldType::Text) {
        const QString text = trimTrailing(value.toString());
        if (field.size > 0 && text.size() > field.size) {
            return Result::failure(
                QCoreApplication::translate("DataPacket", "Value of field %1 is longer than %2 characters (row %3)")
                    .arg(field.name)
                    .arg(field.size)
                    .arg(row + 1));
        }
        value = text;
        return Result::success();
    }
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        value = QVariant(value.toLongLong());
        return Result::success();
    }
    const QString text = trimTrailing(value.toString());
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok) {
        return Result::failure(
            QCoreApplication::translate("DataPacket", "\"%1\" is not a valid integer value for field %2 (row %3)")
                .arg(text, field.name)
                .arg(row + 1));
    }
    value = QVariant(number);
    return Result::success();
}

Result DataPacket::appendRow(const QVariantList& values) {
    if (values.size() != m_fields.size()) {
        return Result::failure(QCoreApplication::translate("DataPacket", "Row has %1 values for %2 fields")
                                   .arg(values.size())
                                   .arg(m_fields.size()));
    }
    QVariantList row = values;
    for (int i = 0; i < m_fields.size(); ++i) {
        Result r = checkValue(m_fields[i], row[i], m_rows.size());
        if (!r) {
            return r;
        }
    }
    m_rows.append(std::move(row));
    return Result::success();
}

Result DataPacket::fromQuery(SqlStatement& query, DataPacket& out) {
    out = DataPacket();
    Result prepared = query.prepare();
    if (!prepared) {
        return prepared;
    }
    sqlite3_stmt* stmt = query.handle();
    sqlite3* db = sqlite3_db_handle(stmt);
    const int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i) {
        Field field;
        field.name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        const char* decl = sqlite3_column_decltype(stmt, i);
        const QString declared = decl ? QString::fromUtf8(decl).toUpper() : QString();
        const char* table = sqlite3_column_table_name(stmt, i);
        const char* origin = sqlite3_column_origin_name(stmt, i);
        int notNull = 0;
        int primaryKey = 0;
        int autoIncrement = 0;
        if (table && origin) {
            sqlite3_table_column_metadata(db, sqlite3_column_database_name(stmt, i), table, origin, nullptr, nullptr,
                                          &notNull, &primaryKey, &autoIncrement);
        }
        if (declared.contains(QLatin1String("INT"))) {
            field.type = autoIncrement ? FieldType::AutoInc : FieldType::Integer;
        } else {
            field.type = FieldType::Text;
            field.size = declaredWidth(declared);
        }
        field.required = notNull != 0;
        out.addField(field);
    }
    while (query.next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i) {
            QVariant value = query.value(i);
            if (!value.isNull() && out.m_fields[i].type != FieldType::Text) {
                // Integers stay integers; anything else is read through its text form.
                if (value.typeId() != QMetaType::LongLong) {
                    value = value.toString();
                }
            }
            Result r = out.checkValue(out.m_fields[i], value, out.m_rows.size());
            if (!r) {
                return r;
            }
            row.append(std::move(value));
        }
        out.m_rows.append(std::move(row));
    }
    return query.status();
}

Result DataPacket::write(QXmlStreamWriter& w) const {
    w.writeStartElement(kPacket);
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    for (const Field& f : m_fields) {
        uint bad = 0;
        if (!xmlCanCarry(f.name, &bad)) {
            return Result::failure(
                QCoreApplication::translate("DataPacket", "Field name holds a character that cannot be exported"));
        }
        w.writeEmptyElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("attrname"), f.name);
        w.writeAttribute(QStringLiteral("fieldtype"), fieldTypeName(f.type));
        if (f.type == FieldType::AutoInc) {
            w.writeAttribute(QStringLiteral("SUBTYPE"), QStringLiteral("Autoinc"));
        }
        if (f.type == FieldType::Text && f.size > 0) {
            w.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.size));
        }
        if (f.required) {
            w.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        }
    }
    w.writeEndElement();  // FIELDS
    w.writeEmptyElement(QStringLiteral("PARAMS"));
    w.writeEndElement();  // METADATA
    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const QVariantList& row = m_rows[r];
        w.writeEmptyElement(QStringLiteral("ROW"));
        for (int i = 0; i < m_fields.size(); ++i) {
            const QVariant& v = row[i];
            if (v.isNull()) {
                continue;
            }
            const QString text = m_fields[i].type == FieldType::Text ? v.toString() : QString::number(v.toLongLong());
            uint bad = 0;
            if (!xmlCanCarry(text, &bad)) {
                return Result::failure(QCoreApplication::translate("DataPacket",
                                                                   "Value of field %1 (row %2) holds character U+%3, "
                                                                   "which the packet cannot carry")
                                           .arg(m_fields[i].name)
                                           .arg(r + 1)
                                           .arg(bad, 4, 16, QLatin1Char('0')));
            }
            w.writeAttribute(m_fields[i].name, text);
        }
    }
    w.writeEndElement();  // ROWDATA
    w.writeEndElement();  // DATAPACKET
    return Result::success();
}

Result DataPacket::toXml(QByteArray& out) const {
    out.clear();
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    Result r = write(w);
    if (!r) {
        out.clear();
        return r;
    }
    w.writeEndDocument();
    return Result::success();
}

Result DataPacket::fromXml(const QByteArray& xml, DataPacket& out) {
    out = DataPacket();
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement()) {
        return Result::failure(
            r.hasError() ? QCoreApplication::translate("DataPacket", "Not a data packet: %1").arg(r.errorString())
                         : QCoreApplication::translate("DataPacket", "Not a data packet: empty document"));
    }
    Result res = read(r, out);
    if (!res) {
        return res;
    }
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            return Result::failure(
                QCoreApplication::translate("DataPacket", "Not a data packet: more than one root element"));
        }
    }
    if (r.hasError()) {
        return Result::failure(QCoreApplication::translate("DataPacket", "Not a data packet: %1").arg(r.errorString()));
    }
    return Result::success();
}

Result DataPacket::read(QXmlStreamReader& r, DataPacket& out) {
    out = DataPacket();
    if (r.name() != kPacket) {
        return Result::failure(
            QCoreApplication::translate("DataPacket", "Not a data packet: root element <%1>").arg(r.name().toString()));
    }
    bool haveMetadata = false;
    bool haveRows = false;
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("METADATA") && !haveMetadata && !haveRows) {
            haveMetadata = true;
            while (r.readNextStartElement()) {
                if (r.name() == QLatin1String("FIELDS")) {
                    while (r.readNextStartElement()) {
                        if (r.name() != QLatin1String("FIELD")) {
                            return unexpected(r);
                        }
                        Field field;
                        Result fr = readField(r, field);
                        if (!fr) {
                            return fr;
                        }
                        if (out.fieldIndex(field.name) >= 0) {
                            return Result::failure(
                                QCoreApplication::translate("DataPacket", "Data packet field %1 appears twice")
                                    .arg(field.name));
                        }
                        if (out.m_fields.size() >= kMaxFields) {
                            return Result::failure(
                                QCoreApplication::translate("DataPacket", "Data packet has more than %1 fields")
                                    .arg(kMaxFields));
                        }
                        out.addField(field);
                    }
                } else if (r.name() == QLatin1String("PARAMS")) {
                    r.skipCurrentElement();
                } else {
                    return unexpected(r);
                }
            }
        } else if (r.name() == QLatin1String("ROWDATA") && haveMetadata && !haveRows) {
            haveRows = true;
            while (r.readNextStartElement()) {
                if (r.name() != QLatin1String("ROW")) {
                    return unexpected(r);
                }
                const qsizetype rowNumber = out.m_rows.size();
                QVariantList row(out.m_fields.size());
                const QXmlStreamAttributes attributes = r.attributes();
                if (attributes.size() > out.m_fields.size() + 1) {
                    return Result::failure(
                        QCoreApplication::translate("DataPacket", "Row %1 has more values than fields")
                            .arg(rowNumber + 1));
                }
                for (const QXmlStreamAttribute& a : attributes) {
                    if (a.value().size() > kMaxValueChars) {
                        return Result::failure(
                            QCoreApplication::translate("DataPacket", "Value of field %1 in row %2 is too long")
                                .arg(a.name().toString())
                                .arg(rowNumber + 1));
                    }
                    const int index = out.fieldIndex(a.name().toString());
                    if (index < 0) {
                        if (a.name() == QLatin1String("RowState")) {
                            continue;
                        }
                        return Result::failure(QCoreApplication::translate("DataPacket", "Unknown field %1 in row %2")
                                                   .arg(a.name().toString())
                                                   .arg(rowNumber + 1));
                    }
                    row[index] = a.value().toString();
                }
                for (int i = 0; i < out.m_fields.size(); ++i) {
                    Result vr = out.checkValue(out.m_fields[i], row[i], rowNumber);
                    if (!vr) {
                        return vr;
                    }
                }
                out.m_rows.append(std::move(row));
                r.skipCurrentElement();
            }
        } else {
            return unexpected(r);
        }
    }
    if (r.hasError()) {
        return Result::failure(QCoreApplication::translate("DataPacket", "Not a data packet: %1").arg(r.errorString()));
    }
    if (!haveMetadata || !haveRows) {
        return Result::failure(
            QCoreApplication::translate("DataPacket", "Not a data packet: metadata or row data missing"));
    }
    return Result::success();
}

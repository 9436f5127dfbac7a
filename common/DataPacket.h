#pragma once

#include <QHash>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include "Result.h"

class QXmlStreamReader;
class QXmlStreamWriter;
class SqlStatement;

// A self-describing table: named, typed columns (with size and required flag) and ordered rows. Tunnels
// and logins travel between the desktop program and the server in this form, and the exports write it
// to files. Values are null QVariants (null), qlonglong (integer columns) or QString (text columns).
//
// XML form (UTF-8):
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="ID" fieldtype="i4" SUBTYPE="Autoinc" required="true"/>
//     <FIELD attrname="TunnelName" fieldtype="string.uni" WIDTH="254" required="true"/> ...
//   </FIELDS><PARAMS/></METADATA><ROWDATA><ROW ID="1" TunnelName="a" .../> ...</ROWDATA></DATAPACKET>
// A null value is an absent attribute; WIDTH counts characters.
class DataPacket {
public:
    // Bounds of what a reader accepts: fields per packet and characters per value.
    static constexpr int kMaxFields = 256;
    static constexpr int kMaxValueChars = 1024 * 1024;

    enum class FieldType { Integer, AutoInc, Text };
    struct Field {
        QString name;
        FieldType type = FieldType::Text;
        int size = 0;  // declared width of text columns, 0 otherwise
        bool required = false;
    };

    const QList<Field>& fields() const { return m_fields; }
    const QList<QVariantList>& rows() const { return m_rows; }
    qsizetype rowCount() const { return m_rows.size(); }
    // Index of a field by name (case-insensitive), or -1.
    int fieldIndex(const QString& name) const;
    bool isIntegerField(int index) const;

    void addField(const Field& field);
    // Appends a row (one value per field, in field order); values follow the packet's value rule.
    Result appendRow(const QVariantList& values);

    // Builds a packet from a query: its columns in order with name, type, declared size and required flag
    // (from the table column each one reads), then every row. A non-null value is carried as its text
    // with trailing blanks and control characters removed, stored back with the column's type.
    static Result fromQuery(SqlStatement& query, DataPacket& out);

    // Writes one DATAPACKET element (for packets embedded in a larger document). Fails on a character
    // that XML cannot carry.
    Result write(QXmlStreamWriter& writer) const;
    Result toXml(QByteArray& out) const;

    static Result fromXml(const QByteArray& xml, DataPacket& out);
    // Reads one DATAPACKET element; the reader stands on its start element.
    static Result read(QXmlStreamReader& reader, DataPacket& out);

    // The packet's value rule for text: trailing characters with code 32 or below removed.
    static QString trimTrailing(const QString& text);

private:
    Result checkValue(const Field& field, QVariant& value, qsizetype row) const;

    QList<Field> m_fields;
    QHash<QString, int> m_fieldIndex;  // case-folded name -> index
    QList<QVariantList> m_rows;
};

#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include "DataPacket.h"
#include "Result.h"

// Several data packets (and an optional result text) in one XML document, the form in which tunnels and
// logins travel together over the server link:
//   <PutTunnelsTLogins><tarnwick><DATAPACKET .../></tarnwick><passwords><DATAPACKET .../></passwords>
//   </PutTunnelsTLogins>
//   <GetTunnelsTLogins><result>error text or empty</result><tarnwick>...</tarnwick>...</GetTunnelsTLogins>
// A part element without a packet stands for an empty stream.
class PacketEnvelope {
public:
    struct Part {
        QString name;
        const DataPacket* packet = nullptr;  // nullptr: the part is present but empty
    };
    // hasResult: whether the document carries a <result> element (answers do, requests do not).
    static Result build(const QString& root, bool hasResult, const QString& result, const QList<Part>& parts,
                        QByteArray& out);

    struct Parsed {
        bool hasResult = false;
        QString result;
        QMap<QString, DataPacket> packets;  // parts that held a packet, by element name
        QStringList parts;                  // every part element, in order
    };
    static Result parse(const QByteArray& xml, const QString& root, Parsed& out);
};

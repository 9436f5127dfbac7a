#include "PacketEnvelope.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Error texts may hold anything; characters XML cannot carry become U+FFFD.
QString xmlSafe(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF || c.isSurrogate()) {
            c = QChar(0xFFFD);
        }
    }
    return out;
}

}  // namespace

Result PacketEnvelope::build(const QString& root, bool hasResult, const QString& result, const QList<Part>& parts,
                             QByteArray& out) {
    out.clear();
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(root);
    if (hasResult) {
        w.writeTextElement(QStringLiteral("result"), xmlSafe(result));
    }
    for (const Part& part : parts) {
        w.writeStartElement(part.name);
        if (part.packet) {
            Result r = part.packet->write(w);
            if (!r) {
                out.clear();
                return r;
            }
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return Result::success();
}

Result PacketEnvelope::parse(const QByteArray& xml, const QString& root, Parsed& out) {
    out = Parsed();
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement()) {
        return Result::failure(
            r.hasError() ? QCoreApplication::translate("PacketEnvelope", "Malformed request: %1").arg(r.errorString())
                         : QCoreApplication::translate("PacketEnvelope", "Malformed request: empty document"));
    }
    if (r.name() != root) {
        return Result::failure(
            QCoreApplication::translate("PacketEnvelope", "Malformed request: <%1> expected, <%2> found")
                .arg(root, r.name().toString()));
    }
    while (r.readNextStartElement()) {
        const QString name = r.name().toString();
        if (name == QLatin1String("result")) {
            out.hasResult = true;
            out.result = r.readElementText();
            continue;
        }
        if (out.parts.contains(name)) {
            return Result::failure(
                QCoreApplication::translate("PacketEnvelope", "Malformed request: part %1 appears twice").arg(name));
        }
        out.parts.append(name);
        if (r.readNextStartElement()) {
            DataPacket packet;
            Result pr = DataPacket::read(r, packet);
            if (!pr) {
                return Result::failure(QStringLiteral("%1: %2").arg(name, pr.error()));
            }
            out.packets.insert(name, std::move(packet));
            if (r.readNextStartElement()) {
                return Result::failure(QCoreApplication::translate(
                                           "PacketEnvelope", "Malformed request: part %1 holds more than one packet")
                                           .arg(name));
            }
        }
    }
    if (r.hasError()) {
        return Result::failure(
            QCoreApplication::translate("PacketEnvelope", "Malformed request: %1").arg(r.errorString()));
    }
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            return Result::failure(
                QCoreApplication::translate("PacketEnvelope", "Malformed request: more than one root element"));
        }
    }
    if (r.hasError()) {
        return Result::failure(
            QCoreApplication::translate("PacketEnvelope", "Malformed request: %1").arg(r.errorString()));
    }
    return Result::success();
}

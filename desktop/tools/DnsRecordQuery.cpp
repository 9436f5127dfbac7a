#include "DnsRecordQuery.h"

#include <ldns/ldns.h>

#include <cstdlib>

namespace {

QString takeString(char* s) {
    const QString text = s ? QString::fromUtf8(s).trimmed() : QString();
    std::free(s);
    return text;
}

// The names of the data fields of the common record types, in wire order.
QStringList fieldNames(ldns_rr_type type, size_t count) {
    QStringList names;
    switch (type) {
    case LDNS_RR_TYPE_A: names = {QStringLiteral("Address")}; break;
    case LDNS_RR_TYPE_NS: names = {QStringLiteral("NameServer")}; break;
    case LDNS_RR_TYPE_MD:
    case LDNS_RR_TYPE_MF: names = {QStringLiteral("MailAgent")}; break;
    case LDNS_RR_TYPE_CNAME: names = {QStringLiteral("CanonicalName")}; break;
    case LDNS_RR_TYPE_SOA:
        names = {QStringLiteral("PrimaryNameServer"), QStringLiteral("ResponsibleMailbox"), QStringLiteral("Serial"),
                 QStringLiteral("Refresh"),           QStringLiteral("Retry"),              QStringLiteral("Expire"),
                 QStringLiteral("MinimumTTL")};
        break;
    case LDNS_RR_TYPE_MB: names = {QStringLiteral("Mailbox")}; break;
    case LDNS_RR_TYPE_MG: names = {QStringLiteral("MailGroupMember")}; break;
    case LDNS_RR_TYPE_MR: names = {QStringLiteral("NewMailbox")}; break;
    case LDNS_RR_TYPE_WKS: names = {QStringLiteral("Address"), QStringLiteral("Protocol"), QStringLiteral("Services")}; break;
    case LDNS_RR_TYPE_PTR: names = {QStringLiteral("DomainName")}; break;
    case LDNS_RR_TYPE_HINFO: names = {QStringLiteral("CPU"), QStringLiteral("OS")}; break;
    case LDNS_RR_TYPE_MINFO: names = {QStringLiteral("ResponsibleMailbox"), QStringLiteral("ErrorMailbox")}; break;
    case LDNS_RR_TYPE_MX: names = {QStringLiteral("Preference"), QStringLiteral("Exchange")}; break;
    case LDNS_RR_TYPE_RP: names = {QStringLiteral("Mailbox"), QStringLiteral("TxtDomain")}; break;
    case LDNS_RR_TYPE_AFSDB: names = {QStringLiteral("Subtype"), QStringLiteral("Hostname")}; break;
    case LDNS_RR_TYPE_X25: names = {QStringLiteral("PSDNAddress")}; break;
    case LDNS_RR_TYPE_ISDN: names = {QStringLiteral("ISDNAddress"), QStringLiteral("SubAddress")}; break;
    default: break;
    }
    if (type == LDNS_RR_TYPE_TXT) {
        for (size_t i = 0; i < count; ++i) {
            names << QStringLiteral("Text");
        }
    }
    for (size_t i = size_t(names.size()); i < count; ++i) {
        names << QStringLiteral("Data%1").arg(i + 1);
    }
    return names;
}

}  // namespace

QString DnsRecordQuery::typeName(int type) {
    return takeString(ldns_rr_type2str(ldns_rr_type(type)));
}

DnsRecordQuery::Response DnsRecordQuery::query(const QString& server, int port, const QString& host, int type,
                                               int timeoutMs) {
    Response response;
    response.requestId = type;
    auto fail = [&](int code, const QString& text) {
        response.statusCode = code;
        response.error = text;
        return response;
    };
    ldns_resolver* resolver = ldns_resolver_new();
    if (!resolver) {
        return fail(-1, tr("Out of memory"));
    }
    ldns_rdf* address = ldns_rdf_new_frm_str(LDNS_RDF_TYPE_A, server.toLatin1().constData());
    if (!address) {
        ldns_resolver_deep_free(resolver);
        return fail(-1, tr("Not an IPv4 address: %1").arg(server));
    }
    ldns_resolver_push_nameserver(resolver, address);
    ldns_rdf_deep_free(address);
    ldns_resolver_set_port(resolver, uint16_t(port));
    ldns_resolver_set_recursive(resolver, true);
    ldns_resolver_set_retry(resolver, 1);
    ldns_resolver_set_fallback(resolver, true);  // TCP when the answer is truncated
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ldns_resolver_set_timeout(resolver, timeout);

    ldns_rdf* name = ldns_dname_new_frm_str(host.toUtf8().constData());
    if (!name) {
        ldns_resolver_deep_free(resolver);
        return fail(-1, tr("Invalid name: %1").arg(host));
    }
    ldns_pkt* packet = nullptr;
    const ldns_status status =
        ldns_resolver_send(&packet, resolver, name, ldns_rr_type(type), LDNS_RR_CLASS_IN, LDNS_RD);
    ldns_rdf_deep_free(name);
    ldns_resolver_deep_free(resolver);
    if (status != LDNS_STATUS_OK || !packet) {
        if (packet) {
            ldns_pkt_free(packet);
        }
        return fail(int(status) ? int(status) : -1, QString::fromUtf8(ldns_get_errorstr_by_id(status)));
    }
    const ldns_pkt_rcode rcode = ldns_pkt_get_rcode(packet);
    if (rcode != LDNS_RCODE_NOERROR) {
        ldns_lookup_table* entry = ldns_lookup_by_id(ldns_rcodes, int(rcode));
        fail(int(rcode), entry ? QString::fromLatin1(entry->name) : QStringLiteral("RCODE %1").arg(int(rcode)));
        ldns_pkt_free(packet);
        return response;
    }
    const ldns_rr_list* answer = ldns_pkt_answer(packet);
    for (size_t i = 0; answer && i < ldns_rr_list_rr_count(answer); ++i) {
        const ldns_rr* rr = ldns_rr_list_rr(answer, i);
        Record record;
        record.typeName = takeString(ldns_rr_type2str(ldns_rr_get_type(rr)));
        record.fields.append({QStringLiteral("Name"), takeString(ldns_rdf2str(ldns_rr_owner(rr)))});
        const size_t count = ldns_rr_rd_count(rr);
        const QStringList names = fieldNames(ldns_rr_get_type(rr), count);
        for (size_t f = 0; f < count; ++f) {
            record.fields.append({names.at(qsizetype(f)), takeString(ldns_rdf2str(ldns_rr_rdf(rr, f)))});
        }
        record.fields.append({QStringLiteral("TTL"), QString::number(ldns_rr_ttl(rr))});
        response.records.append(record);
    }
    ldns_pkt_free(packet);
    return response;
}

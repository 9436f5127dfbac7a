#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The search filter of the tunnel list: one text per field. A row passes when, for every entry, the
// entry's text occurs anywhere in the field's text (numbers as their decimal text), ignoring letter case.
// The first text given for a field stays until the list is cleared.
class TunnelFilter {
public:
    struct Entry {
        QString field;  // upper-cased field name
        QString text;
    };

    // Inserts "FIELD=text" at the front unless the field already has an entry; false when nothing was added.
    bool add(const QString& field, const QString& text);
    void clear() { m_entries.clear(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry>& entries() const { return m_entries; }
    // The entries as "FIELD=text" lines, front first.
    QStringList lines() const;

    // `valueOf` gives the value of a field (by name, any case) of the row being tested.
    template <typename ValueOf>
    bool accepts(ValueOf valueOf) const {
        for (const Entry& e : m_entries) {
            if (!fieldText(valueOf(e.field)).toUpper().contains(e.text.toUpper())) {
                return false;
            }
        }
        return true;
    }

    static QString fieldText(const QVariant& value);

private:
    QList<Entry> m_entries;
};

#pragma once
// A case-blind index of names to places (the columns of a row, the slots of
// a store). An ASCII name is looked up without a copy of it on the heap, so
// callers need no caches of their own.
//
//   CaseIndex ix;
//   ix.insert(u"SalesNo", 0);   // false when the name is there already
//   ix.find(u"salesno");        // 0; -1 when missing
#include <QHash>
#include <QString>
#include <QStringView>

namespace qevra {

class CaseIndex {
public:
    // The name as it is compared: case folded.
    static QString fold(QStringView name) { return name.toString().toCaseFolded(); }

    int find(QStringView name) const
    {
        // ASCII names are lower-cased on the stack; others are folded.
        constexpr qsizetype kShort = 64;
        if (name.size() > kShort)
            return m_index.value(fold(name), -1);
        char16_t buf[kShort];
        for (qsizetype i = 0; i < name.size(); ++i) {
            const char16_t c = name[i].unicode();
            if (c >= 0x80)
                return m_index.value(fold(name), -1);
            buf[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        }
        return m_index.value(QString::fromRawData(reinterpret_cast<const QChar *>(buf), name.size()), -1);
    }
    // Keeps the first place of a name: false when it is there already.
    bool insert(QStringView name, int place)
    {
        const QString k = fold(name);
        if (m_index.contains(k))
            return false;
        m_index.insert(k, place);
        return true;
    }
    void clear() { m_index.clear(); }
    qsizetype size() const { return m_index.size(); }

private:
    QHash<QString, int> m_index; // folded name -> place
};

} // namespace qevra

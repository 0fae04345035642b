#pragma once
// What the payroll batches that select employees and fill line cursors share.
#include "database/cursor.h"

#include <QDate>
#include <QString>

namespace qevra::payroll::batch {

// A date as the yyyyMMdd text stored dates compare with; empty for none.
inline QString stored(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral(""); }

// A bound text is never NULL: an empty bound compares as the empty text.
inline QString bound(const QString &s) { return s.isNull() ? QStringLiteral("") : s.trimmed(); }

// Every line dropped.
inline void clearLines(db::Cursor &lines)
{
    for (lines.first(); !lines.eof();)
        lines.markDeleted();
}

// The lines without an employee dropped; the first line current.
inline void dropLinesWithoutEmployee(db::Cursor &lines)
{
    lines.first();
    while (!lines.eof()) {
        if (lines.text(u"salesno").trimmed().isEmpty())
            lines.markDeleted();
        else
            lines.skip(1);
    }
    lines.first();
}

} // namespace qevra::payroll::batch

// ReadOnlyQuery on SQLite: the file opened read-only, an authorizer of reads,
// the length limit that keeps a row within the bound, printf and format that
// honour that limit, and a progress handler for the timeout and the cancel.
#include "database/big5key.h"
#include "database/readonlyquery_run.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace qevra::db::readonly {

namespace {

// The functions a query may call: SQLite's own that compute from their
// arguments, aggregate, order windows, read dates, numbers and JSON.
bool allowedFunction(const char *name)
{
    static const char *const names[] = {
        // scalar
        "abs", "char", "coalesce", "concat", "concat_ws", "format", "glob", "hex", "if", "ifnull", "iif", "instr",
        "length", "like", "likelihood", "likely", "lower", "ltrim", "max", "min", "nullif", "octet_length", "printf",
        "quote", "random", "replace", "round", "rtrim", "sign", "soundex", "substr", "substring", "trim", "typeof",
        "unhex", "unicode", "unlikely", "upper", "sqlite_version",
        // dates
        "date", "time", "datetime", "julianday", "unixepoch", "strftime", "timediff",
        // aggregates and windows
        "avg", "count", "group_concat", "string_agg", "sum", "total", "row_number", "rank", "dense_rank",
        "percent_rank", "cume_dist", "ntile", "lag", "lead", "first_value", "last_value", "nth_value",
        // numbers
        "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos", "cosh", "degrees",
        "exp", "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power", "radians", "sin", "sinh", "sqrt",
        "tan", "tanh", "trunc",
        // JSON
        "json", "jsonb", "json_array", "jsonb_array", "json_array_length", "json_error_position", "json_extract",
        "jsonb_extract", "->", "->>", "json_insert", "jsonb_insert", "json_object", "jsonb_object", "json_patch",
        "jsonb_patch", "json_pretty", "json_remove", "jsonb_remove", "json_replace", "jsonb_replace", "json_set",
        "jsonb_set", "json_type", "json_valid", "json_quote", "json_group_array", "jsonb_group_array",
        "json_group_object", "jsonb_group_object", "json_each", "json_tree"};
    for (const char *n : names)
        if (sqlite3_stricmp(name, n) == 0)
            return true;
    return false;
}

// Pragmas that take an argument and only report (the table or index named).
bool inspectingPragma(const char *name)
{
    static const char *const names[] = {"table_info",      "table_xinfo",       "index_list",      "index_info",
                                        "index_xinfo",     "foreign_key_list",  "foreign_key_check",
                                        "integrity_check", "quick_check"};
    for (const char *n : names)
        if (sqlite3_stricmp(name, n) == 0)
            return true;
    return false;
}

// Admits what reads tables and calls an allowed function, nothing else: no
// write, no ATTACH (which also stands behind VACUUM INTO), no pragma that
// sets a value, no extension.
int readOnlyAuthorizer(void *denied, int action, const char *arg1, const char *arg2, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (arg2 && allowedFunction(arg2))
            return SQLITE_OK;
        break;
    case SQLITE_PRAGMA:
        if (arg1 && (!arg2 || inspectingPragma(arg1)))
            return SQLITE_OK;
        break;
    default:
        break;
    }
    *static_cast<bool *>(denied) = true;
    return SQLITE_DENY;
}

int progress(void *state)
{
    auto *s = static_cast<State *>(state);
    if (s->deadline.hasExpired())
        s->overdue = true;
    return s->cancelled || s->overdue ? 1 : 0;
}

// The longest value a row of `columns` values may hold: the row within
// kMaxBytes as the rows are counted, and no value past 16 MB.
int valueLimit(int columns)
{
    const qint64 share = (ReadOnlyQuery::kMaxBytes / std::max(columns, 1) - 32) / 2;
    return int(std::clamp<qint64>(share, 1, qint64(1) << 24));
}

// ---------------------------------------------------------------- printf

// sqlite3_str_appendf with the stars' values first, then the value itself.
template <class... Value>
void appendf(sqlite3_str *out, const QByteArray &spec, const int *stars, int count, Value... value)
{
    switch (count) {
    case 0: sqlite3_str_appendf(out, spec.constData(), value...); break;
    case 1: sqlite3_str_appendf(out, spec.constData(), stars[0], value...); break;
    default: sqlite3_str_appendf(out, spec.constData(), stars[0], stars[1], value...); break;
    }
}

// The character %c repeats, as SQLite takes it from a text (its first UTF-8
// sequence), as a code point; one that is no valid sequence counts as U+FFFD.
unsigned int firstCharacter(const unsigned char *z)
{
    if (!z)
        return 0;
    const unsigned int lead = z[0];
    if (lead < 0x80)
        return lead;
    int length = 1;
    while (length < 4 && (z[length] & 0xC0) == 0x80 && (lead & 0xC0) == 0xC0)
        ++length;
    const int expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (expected != length || lead > 0xF4)
        return 0xFFFD;
    unsigned int c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        c = c << 6 | (z[i] & 0x3F);
    const unsigned int least[] = {0, 0, 0x80, 0x800, 0x10000};
    return c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c;
}

// printf and format as SQLite's own, each conversion made by SQLite's own
// formatter, but bounded by the length limit: a %c repeated past the limit
// is refused before it runs (SQLite repeats it one character at a time
// whatever the limit: 2^31 times for '%.*c' with 2147483647, a minute no
// timeout can stop), and a result past the limit fails where SQLite's gives
// an empty text.
void boundedPrintf(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const char *format = argc > 0 ? reinterpret_cast<const char *>(sqlite3_value_text(argv[0])) : nullptr;
    if (!format)
        return;
    sqlite3 *h = sqlite3_context_db_handle(context);
    const qint64 limit = sqlite3_limit(h, SQLITE_LIMIT_LENGTH, -1);
    sqlite3_str *out = sqlite3_str_new(h);
    int next = 1;
    auto arg = [&]() -> sqlite3_value * { return next < argc ? argv[next++] : nullptr; };
    auto integer = [&] {
        sqlite3_value *v = arg();
        return v ? sqlite3_value_int64(v) : sqlite3_int64(0);
    };
    auto text = [&] {
        sqlite3_value *v = arg();
        return v ? reinterpret_cast<const char *>(sqlite3_value_text(v)) : nullptr;
    };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    bool tooBig = false;
    const char *p = format;
    while (*p && !tooBig && sqlite3_str_errcode(out) == SQLITE_OK) {
        const char *percent = std::strchr(p, '%');
        if (!percent) {
            sqlite3_str_appendall(out, p);
            break;
        }
        sqlite3_str_append(out, p, int(percent - p));
        // %[flags][width][.precision][l|ll]conversion, the stars' values taken in turn
        const char *q = percent + 1;
        if (!*q) {
            sqlite3_str_append(out, "%", 1);
            break;
        }
        QByteArray spec("%");
        while (*q && std::strchr("-+ #!0,", *q))
            spec += *q++;
        int stars[2];
        int starCount = 0;
        if (*q == '*') {
            stars[starCount++] = int(integer());
            spec += *q++;
        } else {
            while (isDigit(*q))
                spec += *q++;
        }
        qint64 precision = -1;
        if (*q == '.') {
            spec += *q++;
            if (*q == '*') {
                const int given = int(integer());
                stars[starCount++] = given;
                precision = given < 0 ? -qint64(given) : given;
                spec += *q++;
            } else {
                quint32 digits = 0;
                while (isDigit(*q)) {
                    digits = digits * 10 + quint32(*q - '0');
                    spec += *q++;
                }
                precision = digits & 0x7fffffff;
            }
        }
        for (int longs = 0; *q == 'l' && longs < 2; ++longs)
            ++q;
        const char conversion = *q;
        if (!conversion)
            break;   // SQLite stops at a conversion it does not know
        p = q + 1;
        switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'r':
            appendf(out, spec + "ll" + conversion, stars, starCount, (long long)integer());
            break;
        case 'p': appendf(out, spec + conversion, stars, starCount, (unsigned long long)integer()); break;
        case 'f':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            sqlite3_value *v = arg();
            appendf(out, spec + conversion, stars, starCount, v ? sqlite3_value_double(v) : 0.0);
            break;
        }
        case 's':
        case 'z': appendf(out, spec + 's', stars, starCount, text()); break;
        case 'q':
        case 'Q':
        case 'w': appendf(out, spec + conversion, stars, starCount, text()); break;
        case 'c': {
            const unsigned int c = firstCharacter(reinterpret_cast<const unsigned char *>(text()));
            if (precision > limit)
                tooBig = true;
            else
                appendf(out, spec + 'c', stars, starCount, c);
            break;
        }
        case '%': appendf(out, spec + '%', stars, starCount); break;
        case 'n': break;   // a count of characters, which SQL has nowhere to put
        default: p = ""; break;   // SQLite stops at a conversion it does not know
        }
    }
    const int error = tooBig ? SQLITE_TOOBIG : sqlite3_str_errcode(out);
    const int length = sqlite3_str_length(out);
    char *result = sqlite3_str_finish(out);
    if (error == SQLITE_TOOBIG) {
        sqlite3_free(result);
        sqlite3_result_error_toobig(context);
    } else if (error != SQLITE_OK) {
        sqlite3_free(result);
        sqlite3_result_error_nomem(context);
    } else {
        sqlite3_result_text(context, result, length, sqlite3_free);
    }
}

} // namespace

void runSqlite(State &s, const QString &path, const QString &statement)
{
    QueryResult &out = s.result;
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        out.status = QueryResult::Status::NoReader;
        out.error = QString::fromUtf8(h ? sqlite3_errmsg(h) : "out of memory");
        sqlite3_close(h);
        return;
    }
    {
        const QMutexLocker l(&s.lock);
        s.lite = h;
    }
    sqlite3_busy_timeout(h, 5000);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_limit(h, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, valueLimit(1));
    sqlite3_create_collation_v2(h, "BIG5", SQLITE_UTF8, nullptr, big5Collate, nullptr);
    for (const char *name : {"printf", "format"})
        sqlite3_create_function_v2(h, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   boundedPrintf, nullptr, nullptr, nullptr);
    sqlite3_exec(h, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    bool denied = false;
    sqlite3_set_authorizer(h, readOnlyAuthorizer, &denied);
    sqlite3_progress_handler(h, 1000, progress, &s);

    const QByteArray text = statement.toUtf8();
    sqlite3_stmt *st = nullptr;
    const char *tail = nullptr;
    int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, &tail);
    auto refuse = [&](const QString &why) {
        out.status = QueryResult::Status::Refused;
        out.error = why;
    };
    auto tooBig = [](int code) { return (code & 0xff) == SQLITE_TOOBIG; };
    if (rc != SQLITE_OK || !st) {
        if (rc == SQLITE_INTERRUPT)
            out.status = stopped(s);
        else if (denied)
            refuse(QStringLiteral("not a statement that only reads: ") + statement);
        else if (rc == SQLITE_OK)
            refuse(QStringLiteral("no statement"));
        else if (tooBig(rc))
            out.status = QueryResult::Status::TooLarge;
        else
            out.error = QString::fromUtf8(sqlite3_errmsg(h));
    } else {
        // Nothing may follow the statement but blanks and comments.
        sqlite3_stmt *more = nullptr;
        const char *end = text.constData() + text.size();
        if (tail && tail < end && sqlite3_prepare_v2(h, tail, int(end - tail), &more, nullptr) != SQLITE_OK)
            more = nullptr, denied = true;
        const bool second = more != nullptr;
        sqlite3_finalize(more);
        if (second || denied)
            refuse(QStringLiteral("not one statement that only reads: ") + statement);
        else if (!sqlite3_stmt_readonly(st) || sqlite3_column_count(st) == 0)
            refuse(QStringLiteral("not a statement that returns rows: ") + statement);
        else {
            RawRows raw;
            const int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i)
                raw.names << QString::fromUtf8(sqlite3_column_name(st, i));
            // No value past its share of the bound is made: a row over it fails
            // while it is being made (SQLITE_TOOBIG), before it is held.
            sqlite3_limit(h, SQLITE_LIMIT_LENGTH, valueLimit(n));
            std::vector<int> types(size_t(n), SQLITE_NULL);
            bool overBound = false;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                qint64 rowBytes = 0;
                for (int i = 0; i < n; ++i) {
                    types[size_t(i)] = sqlite3_column_type(st, i);
                    const bool sized = types[size_t(i)] == SQLITE_TEXT || types[size_t(i)] == SQLITE_BLOB;
                    rowBytes += cellBytes(sized ? sqlite3_column_bytes(st, i) : 8);
                }
                if (raw.bytes + rowBytes > ReadOnlyQuery::kMaxBytes) {
                    overBound = true;
                    break;
                }
                raw.bytes += rowBytes;
                QList<QVariant> row;
                row.reserve(n);
                for (int i = 0; i < n; ++i) {
                    switch (types[size_t(i)]) {
                    case SQLITE_INTEGER: row.append(qlonglong(sqlite3_column_int64(st, i))); break;
                    case SQLITE_FLOAT: row.append(sqlite3_column_double(st, i)); break;
                    case SQLITE_BLOB: {
                        const auto *b = static_cast<const char *>(sqlite3_column_blob(st, i));
                        row.append(QByteArray(b, sqlite3_column_bytes(st, i)));
                        break;
                    }
                    case SQLITE_NULL: row.append(QVariant()); break;
                    default: {
                        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                        row.append(QString::fromUtf8(t, sqlite3_column_bytes(st, i)));
                        break;
                    }
                    }
                }
                raw.rows.push_back(std::move(row));
            }
            if (overBound || tooBig(rc))
                out.status = QueryResult::Status::TooLarge;
            else if (rc == SQLITE_INTERRUPT)
                out.status = stopped(s);
            else if (rc != SQLITE_DONE)
                out.error = QString::fromUtf8(sqlite3_errmsg(h));
            else {
                out.rows = cursorOf(raw, false);
                out.status = QueryResult::Status::Rows;
            }
        }
    }
    sqlite3_finalize(st);
    {
        const QMutexLocker l(&s.lock);
        s.lite = nullptr;
    }
    sqlite3_close(h);
}

} // namespace qevra::db::readonly

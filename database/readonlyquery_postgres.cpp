// ReadOnlyQuery on PostgreSQL: the text read as the server reads it, the
// installation's reader kept and connected, the statement run in a read-only
// transaction with the server refusing a row past the bound.
#include "database/database.h"
#include "database/pgconn.h"
#include "database/readonlyquery_run.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <QRandomGenerator>
#include <QSet>

#include <cstring>

namespace qevra::db {

namespace {

// ---------------------------------------------------------------- the text

struct Token {
    enum Kind { Word, Quoted, String, Number, Symbol } kind;
    QString text;   // a word folded to lower case, a quoted name as meant, a symbol as written
};

bool space(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}
bool digit(QChar c) { return c >= u'0' && c <= u'9'; }
// The server reads every byte of a character past ASCII as a letter.
bool letter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c.unicode() >= 0x80;
}
bool wordPart(QChar c) { return letter(c) || digit(c) || c == u'$'; }

// The statement's tokens, comments and blanks left out, as PostgreSQL's lexer
// cuts them (standard_conforming_strings on); why not, when it cannot be read
// so for certain.
QString tokens(const QString &s, std::vector<Token> *out)
{
    const qsizetype n = s.size();
    auto at = [&](qsizetype i) { return i < n ? s[i] : QChar(); };
    // A quoted text from `i` (its opening quote) to its closing one, a doubled
    // quote inside it kept, a backslash escaping the next character when
    // `escapes`; the index past it, or -1.
    auto quoted = [&](qsizetype i, QChar quote, bool escapes, bool doubled) -> qsizetype {
        for (++i; i < n; ++i) {
            if (escapes && s[i] == u'\\')
                ++i;
            else if (s[i] == quote) {
                if (!doubled || at(i + 1) != quote)
                    return i + 1;
                ++i;
            }
        }
        return -1;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        const QChar next = at(i + 1);
        if (space(c)) {
            ++i;
        } else if (c == u'-' && next == u'-') {
            while (i < n && s[i] != u'\n' && s[i] != u'\r')
                ++i;
        } else if (c == u'/' && next == u'*') {
            int depth = 0;
            do {
                if (s[i] == u'/' && at(i + 1) == u'*')
                    ++depth, i += 2;
                else if (s[i] == u'*' && at(i + 1) == u'/')
                    --depth, i += 2;
                else
                    ++i;
            } while (depth > 0 && i < n);
            if (depth > 0)
                return QStringLiteral("an unterminated comment");
        } else if ((c == u'u' || c == u'U') && next == u'&' && (at(i + 2) == u'\'' || at(i + 2) == u'"')) {
            return QStringLiteral("a Unicode escape (U&)");
        } else if (c == u'\'' || (next == u'\'' && QStringView(u"eEnNbBxX").contains(c))) {
            const bool escapes = c == u'e' || c == u'E';
            const bool bits = QStringView(u"bBxX").contains(c);
            const qsizetype end = quoted(c == u'\'' ? i : i + 1, u'\'', escapes, !bits);
            if (end < 0)
                return QStringLiteral("an unterminated string");
            out->push_back({Token::String, {}});
            i = end;
        } else if (c == u'"') {
            const qsizetype end = quoted(i, u'"', false, true);
            if (end < 0)
                return QStringLiteral("an unterminated quoted name");
            const QString name = s.mid(i + 1, end - i - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            if (name.isEmpty())
                return QStringLiteral("an empty quoted name");
            out->push_back({Token::Quoted, name});
            i = end;
        } else if (c == u'$' && !digit(next)) {
            // $tag$ ... $tag$ (a tag of letters and digits, not starting with one)
            qsizetype j = i + 1;
            if (j < n && letter(s[j]))
                while (j < n && (letter(s[j]) || digit(s[j])))
                    ++j;
            if (at(j) == u'$') {
                const QString tag = s.mid(i, j - i + 1);
                const qsizetype close = s.indexOf(tag, j + 1);
                if (close < 0)
                    return QStringLiteral("an unterminated dollar-quoted string");
                out->push_back({Token::String, {}});
                i = close + tag.size();
            } else {
                out->push_back({Token::Symbol, QStringLiteral("$")});
                ++i;
            }
        } else if (digit(c) || (c == u'$' && digit(next)) || (c == u'.' && digit(next))) {
            ++i;
            while (i < n && digit(s[i]))
                ++i;
            if (at(i) == u'.' && at(i + 1) != u'.')
                for (++i; i < n && digit(s[i]);)
                    ++i;
            if ((at(i) == u'e' || at(i) == u'E')
                && (digit(at(i + 1)) || ((at(i + 1) == u'+' || at(i + 1) == u'-') && digit(at(i + 2)))))
                for (i += 2; i < n && digit(s[i]);)
                    ++i;
            out->push_back({Token::Number, {}});
        } else if (letter(c)) {
            const qsizetype from = i;
            while (i < n && wordPart(s[i]))
                ++i;
            // unquoted names fold their ASCII letters to lower case
            QString word = s.mid(from, i - from);
            for (QChar &w : word)
                if (w >= u'A' && w <= u'Z')
                    w = QChar(w.unicode() + 32);
            out->push_back({Token::Word, word});
        } else if (c == u':' && next == u':') {
            out->push_back({Token::Symbol, QStringLiteral("::")});
            i += 2;
        } else {
            out->push_back({Token::Symbol, QString(c)});
            ++i;
        }
    }
    return {};
}

// The functions a query may call: those that compute from their arguments
// (text, dates, numbers, JSON, arrays, casts), aggregate and order windows,
// tell who and where the query runs, and the installation's sort key.
// Nothing here writes, signals, sleeps, locks or reads a file or a setting.
const QSet<QString> &readFunctions()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const char *n : {
                 // text
                 "ascii", "bit_length", "btrim", "char_length", "character_length", "chr", "concat", "concat_ws",
                 "convert_from", "convert_to", "decode", "encode", "format", "initcap", "left", "length", "lower",
                 "lpad", "ltrim", "md5", "octet_length", "overlay", "position", "quote_ident", "quote_literal",
                 "quote_nullable", "regexp_count", "regexp_instr", "regexp_like", "regexp_match", "regexp_matches",
                 "regexp_replace", "regexp_split_to_array", "regexp_split_to_table", "regexp_substr", "repeat",
                 "replace", "reverse", "right", "rpad", "rtrim", "split_part", "starts_with", "string_to_array",
                 "string_to_table", "strpos", "substr", "substring", "to_hex", "translate", "upper", "sha224",
                 "sha256", "sha384", "sha512", "get_bit", "get_byte",
                 // formatting
                 "to_char", "to_date", "to_number", "to_timestamp",
                 // dates and times
                 "age", "clock_timestamp", "date_bin", "date_part", "date_trunc", "isfinite", "justify_days",
                 "justify_hours", "justify_interval", "make_date", "make_interval", "make_time", "make_timestamp",
                 "make_timestamptz", "now", "statement_timestamp", "timeofday", "transaction_timestamp", "timezone",
                 // numbers
                 "abs", "cbrt", "ceil", "ceiling", "degrees", "div", "exp", "factorial", "floor", "gcd", "lcm", "ln",
                 "log", "log10", "min_scale", "mod", "pi", "pow", "power", "radians", "random", "round", "scale",
                 "sign", "sqrt", "trim_scale", "trunc", "width_bucket", "acos", "acosd", "asin", "asind", "atan",
                 "atand", "atan2", "atan2d", "cos", "cosd", "cot", "cotd", "sin", "sind", "tan", "tand", "sinh",
                 "cosh", "tanh", "asinh", "acosh", "atanh",
                 // aggregates
                 "array_agg", "avg", "bit_and", "bit_or", "bit_xor", "bool_and", "bool_or", "count", "every",
                 "json_agg", "jsonb_agg", "json_object_agg", "jsonb_object_agg", "max", "min", "string_agg", "sum",
                 "corr", "covar_pop", "covar_samp", "regr_avgx", "regr_avgy", "regr_count", "regr_intercept",
                 "regr_r2", "regr_slope", "regr_sxx", "regr_sxy", "regr_syy", "stddev", "stddev_pop", "stddev_samp",
                 "variance", "var_pop", "var_samp", "mode", "percentile_cont", "percentile_disc",
                 // windows
                 "row_number", "rank", "dense_rank", "percent_rank", "cume_dist", "ntile", "lag", "lead",
                 "first_value", "last_value", "nth_value",
                 // conditions and grouping
                 "num_nonnulls", "num_nulls", "cube", "rollup",
                 // arrays and series
                 "array_append", "array_cat", "array_dims", "array_fill", "array_length", "array_lower",
                 "array_ndims", "array_position", "array_positions", "array_prepend", "array_remove",
                 "array_replace", "array_to_string", "array_upper", "cardinality", "trim_array", "unnest",
                 "generate_series", "generate_subscripts",
                 // JSON
                 "to_json", "to_jsonb", "array_to_json", "row_to_json", "json_build_array", "jsonb_build_array",
                 "json_build_object", "jsonb_build_object", "json_object", "jsonb_object", "json_array_elements",
                 "jsonb_array_elements", "json_array_elements_text", "jsonb_array_elements_text",
                 "json_array_length", "jsonb_array_length", "json_each", "jsonb_each", "json_each_text",
                 "jsonb_each_text", "json_extract_path", "jsonb_extract_path", "json_extract_path_text",
                 "jsonb_extract_path_text", "json_object_keys", "jsonb_object_keys", "json_populate_record",
                 "jsonb_populate_record", "json_populate_recordset", "jsonb_populate_recordset", "json_to_record",
                 "jsonb_to_record", "json_to_recordset", "jsonb_to_recordset", "json_strip_nulls",
                 "jsonb_strip_nulls", "jsonb_set", "jsonb_insert", "jsonb_pretty", "json_typeof", "jsonb_typeof",
                 "jsonb_path_exists", "jsonb_path_match", "jsonb_path_query", "jsonb_path_query_array",
                 "jsonb_path_query_first",
                 // casts written as calls, and type names with modifiers
                 "bool", "int2", "int4", "int8", "float4", "float8", "numeric", "decimal", "text", "varchar",
                 "bpchar", "char", "character", "varying", "bit", "float", "date", "time", "timetz", "timestamp",
                 "timestamptz", "interval",
                 // who and where
                 "current_database", "current_schema", "current_schemas", "pg_typeof", "format_type", "version",
                 "pg_has_role", "has_table_privilege", "has_column_privilege", "has_schema_privilege",
                 // the sampling methods of TABLESAMPLE
                 "bernoulli", "system",
                 // the installation's sort key
                 "qevra_big5", "qevra_big5_chars"})
            set.insert(QString::fromLatin1(n));
        return set;
    }();
    return names;
}

// Key words that the grammar reads before "(" without calling a function of
// that name (or by calling a function of the list above): only unquoted.
const QSet<QString> &syntaxWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *n :
             {"all",        "and",       "any",          "array",   "as",      "between", "by",       "case",
              "cast",       "coalesce",  "current_time", "current_timestamp", "distinct", "else", "escape",
              "except",     "exists",    "extract",      "first",   "for",     "from",    "greatest", "group",
              "grouping",   "having",    "ilike",        "in",      "intersect", "is",    "join",     "lateral",
              "least",      "like",      "limit",        "localtime", "localtimestamp", "next", "not",  "nullif",
              "offset",     "on",        "only",         "or",      "over",    "repeatable", "row",
              "select",     "sets",      "similar",      "some",    "symmetric", "then",    "trim",
              "union",      "using",     "values",       "when",    "where",   "with",    "within",   "zone"})
            set.insert(QString::fromLatin1(n));
        return set;
    }();
    return words;
}

bool isName(const Token &t) { return t.kind == Token::Word || t.kind == Token::Quoted; }
bool isSymbol(const Token &t, const char16_t *s) { return t.kind == Token::Symbol && t.text == QStringView(s); }
bool isWord(const Token &t, const char *w) { return t.kind == Token::Word && t.text == QLatin1String(w); }

// The index of the ")" closing the "(" at `open`, or -1.
qsizetype closing(const std::vector<Token> &t, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < qsizetype(t.size()); ++i) {
        if (isSymbol(t[i], u"("))
            ++depth;
        else if (isSymbol(t[i], u")") && --depth == 0)
            return i;
    }
    return -1;
}

// The names of a WITH list followed by their column lists (`c(x) AS (...)`):
// names of the query, not calls.
std::vector<bool> commonTableNames(const std::vector<Token> &t)
{
    std::vector<bool> names(t.size(), false);
    const qsizetype n = qsizetype(t.size());
    for (qsizetype w = 0; w < n; ++w) {
        if (!isWord(t[w], "with"))
            continue;
        qsizetype i = w + 1;
        if (i < n && isWord(t[i], "recursive"))
            ++i;
        while (i + 1 < n && isName(t[i])) {
            qsizetype k = i + 1;
            const bool columns = isSymbol(t[k], u"(");
            if (columns && (k = closing(t, k)) < 0)
                break;
            if (columns)
                ++k;
            if (k >= n || !isWord(t[k], "as"))
                break;
            ++k;
            if (k < n && isWord(t[k], "not"))
                ++k;
            if (k < n && isWord(t[k], "materialized"))
                ++k;
            if (k >= n || !isSymbol(t[k], u"("))
                break;
            names[size_t(i)] = columns;
            const qsizetype body = closing(t, k);
            if (body < 0 || body + 1 >= n || !isSymbol(t[body + 1], u","))
                break;
            i = body + 2;
        }
    }
    return names;
}

// ---------------------------------------------------------------- the reader

// A fresh password of 32 random bytes as text.
QByteArray freshPassword()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bytes.data()),
                                         reinterpret_cast<quint32 *>(bytes.data() + bytes.size()));
    QByteArray text = bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    std::memset(bytes.data(), 0, size_t(bytes.size()));
    return text;
}

const char *const kRoleAttributes = " NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS INHERIT "
                                    "CONNECTION LIMIT -1";

// What the reader lacks or has past its due, as the server tells: made at
// all; the right to connect to the database and use the schema; the roles it
// is a member of; the tables and views of the schema it may not read; and
// whether it appears anywhere else (a right on another schema's object, on
// a schema renamed away by a restore, an object of its own); the database.
const char *const kReaderState =
    "SELECT r.oid IS NOT NULL AS made, "
    "coalesce(has_database_privilege(r.oid, d.oid, 'CONNECT'), false) AS connects, "
    "coalesce(has_schema_privilege(r.oid, n.oid, 'USAGE'), false) AS uses, "
    "(SELECT string_agg(quote_ident(g.rolname), ', ') FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid "
    " WHERE m.member = r.oid) AS groups, "
    "(SELECT string_agg(format('%I.%I', n.nspname, c.relname), ', ') FROM pg_class c "
    " WHERE c.relnamespace = n.oid AND c.relkind IN ('r', 'v', 'm', 'p', 'f') "
    " AND NOT has_table_privilege(r.oid, c.oid, 'SELECT')) AS unread, "
    "EXISTS (SELECT 1 FROM pg_shdepend s WHERE s.refclassid = 'pg_authid'::regclass AND s.refobjid = r.oid "
    " AND s.dbid IN (0, d.oid) AND NOT (s.deptype = 'a' AND ("
    "  (s.classid = 'pg_database'::regclass AND s.objid = d.oid) "
    "  OR (s.classid = 'pg_namespace'::regclass AND s.objid = n.oid) "
    "  OR (s.classid = 'pg_class'::regclass AND s.objid IN (SELECT c.oid FROM pg_class c "
    "      WHERE c.relnamespace = n.oid AND c.relkind IN ('r', 'v', 'm', 'p', 'f')))))) AS elsewhere, "
    "d.datname AS database "
    "FROM pg_database d LEFT JOIN pg_roles r ON r.rolname = ? LEFT JOIN pg_namespace n ON n.nspname = ? "
    "WHERE d.datname = current_database()";

// Makes the reader of the installation, or puts it back as it must be: a
// member of no role, with no right but to connect, to use the schema and
// to read its tables and views. On the station's connection, a superuser's.
bool keepReader(Database &db, const QString &role, const QString &schema, QString *error)
{
    const QString reader = Database::quote(role);
    auto run = [&](const QString &sql) {
        if (db.exec(sql))
            return true;
        *error = db.lastError();
        return false;
    };
    for (int pass = 0; pass < 2; ++pass) {
        auto state = db.query(QString::fromLatin1(kReaderState), {role, schema});
        if (!state || state->rowCount() != 1) {
            *error = state ? schema + QStringLiteral(": no such schema") : db.lastError();
            return false;
        }
        if (!state->value(u"made").toBool()) {
            if (!run(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(reader) + QLatin1String(kRoleAttributes)))
                return false;
            // The one reader of earlier releases, which read every installation of the server.
            if (!db.exec(QStringLiteral("DROP ROLE IF EXISTS qevra_reader")))
                db.exec(QStringLiteral("ALTER ROLE qevra_reader NOLOGIN"));
            continue;
        }
        if (state->value(u"elsewhere").toBool()) {
            if (!run(QStringLiteral("DROP OWNED BY %1").arg(reader)))
                return false;
            continue;
        }
        const QString groups = state->value(u"groups").toString();
        const QString unread = state->value(u"unread").toString();
        return (state->value(u"connects").toBool()
                || run(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2")
                           .arg(Database::quote(state->value(u"database").toString()), reader)))
               && (state->value(u"uses").toBool()
                   || run(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(Database::quote(schema), reader)))
               && (groups.isEmpty() || run(QStringLiteral("REVOKE %1 FROM %2").arg(groups, reader)))
               && (unread.isEmpty() || run(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(unread, reader)));
    }
    *error = QStringLiteral("the reader %1 could not be put right").arg(role);
    return false;
}

PGconn *connect(const QString &conninfo, const char *user, const char *password, QString *error)
{
    const QByteArray info = conninfo.toUtf8();
    std::vector<const char *> keys{"dbname", "application_name", "connect_timeout", "client_encoding"};
    std::vector<const char *> values{info.constData(), "qevra-query", "10", "UTF8"};
    if (user) {
        keys.insert(keys.end(), {"user", "password"});
        values.insert(values.end(), {user, password});
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *c = PQconnectdbParams(keys.data(), values.data(), 1);
    if (PQstatus(c) != CONNECTION_OK) {
        *error = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        return nullptr;
    }
    return c;
}

// The reader's connection of a superuser's station: the reader kept, let
// log in with a fresh password set as its verifier, the connection made, the
// login taken away again. The installation's stations take turns (an
// advisory lock of two keys, apart from the table locks' single keys).
PGconn *connectReader(Database &db, PGconn *station, QString *error)
{
    const QString schema = db.settings().schema.isEmpty() ? QStringLiteral("public") : db.settings().schema;
    const QString role = readerRole(QString::fromUtf8(PQdb(station)), schema);
    const QByteArray name = role.toUtf8();
    const QString reader = Database::quote(role);
    const qint32 key = qFromBigEndian<qint32>(QCryptographicHash::hash(name, QCryptographicHash::Sha256).constData());
    if (!db.exec(QStringLiteral("SELECT pg_advisory_lock(20717, %1)").arg(key))) {
        *error = db.lastError();
        return nullptr;
    }
    PGconn *c = nullptr;
    if (keepReader(db, role, schema, error)) {
        QByteArray password = freshPassword();
        char *verifier = PQencryptPasswordConn(station, password.constData(), name.constData(), "scram-sha-256");
        if (!verifier) {
            *error = pgError(station);
        } else if (db.exec(QStringLiteral("ALTER ROLE %1 LOGIN%2 VALID UNTIL 'infinity' PASSWORD '%3'")
                               .arg(reader, QLatin1String(kRoleAttributes), QString::fromLatin1(verifier)))) {
            c = connect(db.settings().postgres, name.constData(), password.constData(), error);
            if (!db.exec(QStringLiteral("ALTER ROLE %1 NOLOGIN PASSWORD NULL").arg(reader)) && c) {
                *error = db.lastError();
                PQfinish(c);
                c = nullptr;
            }
        } else {
            *error = db.lastError();
        }
        if (verifier)
            PQfreemem(verifier);
        std::memset(password.data(), 0, size_t(password.size()));
    }
    db.exec(QStringLiteral("SELECT pg_advisory_unlock(20717, %1)").arg(key));
    return c;
}

// ---------------------------------------------------------------- the run

QString pgText(PGresult *r)
{
    const QString e = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return e;
}

bool pgRun(PGconn *c, const char *sql, QString *error)
{
    PGresult *r = PQexec(c, sql);
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        PQclear(r);
        return true;
    }
    if (error)
        *error = pgText(r);
    else
        PQclear(r);
    return false;
}

QVariant pgValue(const PGresult *r, int row, int col, Oid type)
{
    if (PQgetisnull(r, row, col))
        return QVariant();
    const char *v = PQgetvalue(r, row, col);
    const int n = PQgetlength(r, row, col);
    switch (type) {
    case 16: return QVariant(v[0] == 't');
    case 17: {
        size_t len = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &len);
        QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(len));
        PQfreemem(bytes);
        return out;
    }
    case 20:
    case 21:
    case 23:
    case 26: return QByteArray(v, n).toLongLong();
    case 700:
    case 701: return QByteArray(v, n).toDouble();
    default: return QString::fromUtf8(v, n);
    }
}

// What the server says of a row past the bound (in an error of its own making).
const char *const kRowOverBound = "qevra: a row past the bound of a query";

// The bytes a value of type `type` (with the modifier `modifier`) at
// `column` takes as text, as the server computes it; empty for the kinds
// whose text is short whatever the value (a numeric of a given precision
// among them, as the tables' are).
QString textBytes(Oid type, int modifier, const QString &column)
{
    switch (type) {
    case 16: case 18: case 19: case 20: case 21: case 23: case 26: case 27: case 28: case 29: case 650:
    case 700: case 701: case 774: case 790: case 829: case 869: case 1082: case 1083: case 1114: case 1184:
    case 1186: case 1266: case 2950: case 3220:
        return {};
    case 1700:
        if (modifier >= 4)
            return {};
        break;
    case 25:
    case 1042:
    case 1043: return QStringLiteral("pg_catalog.octet_length(%1)::int8").arg(column);
    case 17: return QStringLiteral("2 * pg_catalog.octet_length(%1)::int8 + 2").arg(column);
    default: break;
    }
    return QStringLiteral("pg_catalog.octet_length(pg_catalog.format('%s', %1))::int8").arg(column);
}

// The statement as the subquery of one that lets every row through as it is,
// its columns renamed (the names are taken from the statement itself), and
// has the server fail the query on a row whose values' texts would come past
// the bound; the statement itself when no column can be long.
QByteArray boundedStatement(const QByteArray &statement, const QList<Oid> &types, const QList<int> &modifiers)
{
    QStringList columns, sizes;
    for (int i = 0; i < types.size(); ++i) {
        columns << QStringLiteral("c%1").arg(i + 1);
        if (const QString bytes = textBytes(types[i], modifiers.value(i, -1), QStringLiteral("q.c%1").arg(i + 1));
            !bytes.isEmpty())
            sizes << QStringLiteral("coalesce(%1, 0)").arg(bytes);
    }
    if (sizes.isEmpty())
        return statement;
    // Counted as the station counts a row: 32 a value and its text twice; a short value as 1 KB.
    const qint64 bound = ReadOnlyQuery::kMaxBytes / 2 - 1024 * qint64(types.size());
    const QString sum = sizes.join(QStringLiteral(" + "));
    // OFFSET 0 keeps the statement a subquery of its own: each value is computed once.
    return "SELECT q.* FROM (SELECT * FROM (\n" + statement + "\n) AS q("
           + columns.join(QStringLiteral(", ")).toLatin1() + ") OFFSET 0) AS q WHERE CASE WHEN "
           + QStringLiteral("%1 > %2 THEN ('%3 ' || (%1))::int4 = 0 ELSE true END")
                 .arg(sum)
                 .arg(bound)
                 .arg(QLatin1String(kRowOverBound))
                 .toLatin1();
}

} // namespace

PgQueryCheck checkPgQuery(const QString &statement, const QString &schema)
{
    PgQueryCheck check;
    std::vector<Token> t;
    if (statement.contains(QChar(0)))
        check.refused = QStringLiteral("a character 0");
    else
        check.refused = tokens(statement, &t);
    if (!check.refused.isEmpty())
        return check;
    // One statement whose brackets close within it, so that it stays whole inside another.
    int depth = 0;
    for (const Token &k : t) {
        if (isSymbol(k, u";"))
            check.refused = QStringLiteral("a second statement");
        else if (isSymbol(k, u"("))
            ++depth;
        else if (isSymbol(k, u")") && --depth < 0)
            check.refused = QStringLiteral("a bracket closed that was not opened");
        if (!check.refused.isEmpty())
            return check;
    }
    if (depth != 0)
        return {QStringLiteral("a bracket left open")};
    qsizetype first = 0;
    while (first < qsizetype(t.size()) && isSymbol(t[first], u"("))
        ++first;
    if (!t.empty() && isWord(t[0], "show")) {
        check.show = true;
    } else if (first >= qsizetype(t.size())
               || !(isWord(t[first], "select") || isWord(t[first], "with") || isWord(t[first], "values")
                    || isWord(t[first], "table"))) {
        return {QStringLiteral("not a query (SELECT, VALUES, TABLE, WITH or SHOW)")};
    }
    // Every name before "(" is a function called, but for the names of the
    // query itself: a WITH name's columns, an alias's columns (after AS or a
    // bracket), a type's modifiers (after "::" or AS), a key word of the grammar.
    const std::vector<bool> withNames = commonTableNames(t);
    for (qsizetype i = 0; i + 1 < qsizetype(t.size()); ++i) {
        if (!isName(t[i]) || !isSymbol(t[i + 1], u"(") || withNames[size_t(i)])
            continue;
        const QString &name = t[i].text;
        const Token *before = i > 0 ? &t[i - 1] : nullptr;
        if (before && isSymbol(*before, u".")) {
            const bool qualified = i >= 2 && isName(t[i - 2]) && !(i >= 3 && isSymbol(t[i - 3], u"."))
                                   && (t[i - 2].text == u"pg_catalog" || t[i - 2].text == schema);
            if (!qualified || !readFunctions().contains(name))
                return {QStringLiteral("a function a query may not call: %1").arg(name)};
            continue;
        }
        if (before && (isSymbol(*before, u"::") || isWord(*before, "as") || isSymbol(*before, u")")))
            continue;
        if (t[i].kind == Token::Word && syntaxWords().contains(name))
            continue;
        if (!readFunctions().contains(name))
            return {QStringLiteral("a function a query may not call: %1").arg(name)};
    }
    return check;
}

QString readerRole(const QString &database, const QString &schema)
{
    const QByteArray scope = database.toUtf8() + '/' + schema.toUtf8();
    return QStringLiteral("qevra_reader_")
           + QString::fromLatin1(QCryptographicHash::hash(scope, QCryptographicHash::Sha256).toHex().left(16));
}

namespace readonly {

PGconn *openPostgresReader(State &s, Database &db, int timeoutMs)
{
    auto fail = [&](QueryResult::Status status, const QString &why) -> PGconn * {
        s.result.status = status;
        s.result.error = why;
        return nullptr;
    };
    PGconn *station = postgresHandle(db);
    if (!station || db.inTransaction())
        return fail(QueryResult::Status::NoReader, QStringLiteral("the station's connection is busy"));
    QString error;
    const char *superuser = PQparameterStatus(station, "is_superuser");
    PGconn *c = superuser && qstrcmp(superuser, "on") == 0 ? connectReader(db, station, &error)
                                                          : connect(db.settings().postgres, nullptr, nullptr, &error);
    if (!c)
        return fail(QueryResult::Status::NoReader, error);
    const QString schema = db.settings().schema.isEmpty() ? QStringLiteral("public") : db.settings().schema;
    // The text is read with standard strings, as checkPgQuery read it.
    const QByteArray setup = QStringLiteral("SET client_min_messages TO warning; SET search_path TO %1; "
                                            "SET standard_conforming_strings TO on; "
                                            "SET statement_timeout TO %2; SET lock_timeout TO %2; "
                                            "SET idle_in_transaction_session_timeout TO %3; "
                                            "SET default_transaction_read_only TO on")
                                 .arg(Database::quote(schema))
                                 .arg(timeoutMs)
                                 .arg(timeoutMs + 10000)
                                 .toUtf8();
    if (!pgRun(c, setup.constData(), &error)) {
        PQfinish(c);
        return fail(QueryResult::Status::NoReader, error);
    }
    s.pgCancel = PQgetCancel(c);
    return c;
}

void runPostgres(State &s, PGconn *c, const QString &statement, bool wrap)
{
    QueryResult &out = s.result;
    QString error;
    const QByteArray text = statement.toUtf8();
    RawRows raw;
    QList<int> modifiers;
    if (!pgRun(c, "BEGIN TRANSACTION READ ONLY", &error)) {
        out.error = error;
    } else if (PGresult *p = PQprepare(c, "", text.constData(), 0, nullptr); PQresultStatus(p) != PGRES_COMMAND_OK) {
        out.error = pgText(p);
    } else {
        PQclear(p);
        // Only a statement that returns columns is a query (COPY, DO, LOAD and kin return none).
        PGresult *d = PQdescribePrepared(c, "");
        if (PQresultStatus(d) != PGRES_COMMAND_OK) {
            out.error = pgText(d);
            d = nullptr;
        } else if (PQnfields(d) == 0) {
            out.status = QueryResult::Status::Refused;
            out.error = QStringLiteral("not a statement that returns rows: ") + statement;
        } else {
            for (int i = 0; i < PQnfields(d); ++i) {
                raw.names << QString::fromUtf8(PQfname(d, i));
                raw.types << PQftype(d, i);
                modifiers << PQfmod(d, i);
            }
        }
        if (d)
            PQclear(d);
        if (!raw.names.isEmpty() && wrap) {
            const QByteArray bounded = boundedStatement(text, raw.types, modifiers);
            if (PGresult *b = PQprepare(c, "", bounded.constData(), 0, nullptr); PQresultStatus(b) != PGRES_COMMAND_OK) {
                out.error = pgText(b);
                raw.names.clear();
            } else {
                PQclear(b);
            }
        }
    }
    if (!raw.names.isEmpty()) {
        if (!PQsendQueryPrepared(c, "", 0, nullptr, nullptr, nullptr, 0) || !PQsetSingleRowMode(c)) {
            out.error = pgError(c);
        } else {
            bool ended = false, tooLarge = false;
            QString failure, state;
            while (PGresult *r = PQgetResult(c)) {
                switch (PQresultStatus(r)) {
                case PGRES_SINGLE_TUPLE:
                    if (!tooLarge) {
                        qint64 rowBytes = 0;
                        for (int i = 0; i < raw.names.size(); ++i)
                            rowBytes += cellBytes(PQgetlength(r, 0, i));
                        if (raw.bytes + rowBytes > ReadOnlyQuery::kMaxBytes) {
                            // the server stops; the rows already sent are drained
                            tooLarge = true;
                            raw.rows.clear();
                            interrupt(s);
                            break;
                        }
                        raw.bytes += rowBytes;
                        QList<QVariant> row;
                        row.reserve(raw.names.size());
                        for (int i = 0; i < raw.names.size(); ++i)
                            row.append(pgValue(r, 0, i, raw.types[i]));
                        raw.rows.push_back(std::move(row));
                    }
                    break;
                case PGRES_TUPLES_OK: ended = true; break;
                default:
                    if (const char *code = PQresultErrorField(r, PG_DIAG_SQLSTATE))
                        state = QString::fromLatin1(code);
                    failure = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
                    break;
                }
                PQclear(r);
            }
            // 54000: past a limit of the server, 53200: out of its memory
            const bool overBound = (state == u"22P02" && failure.contains(QLatin1String(kRowOverBound)))
                                   || state == u"54000" || state == u"53200";
            if (tooLarge || overBound)
                out.status = QueryResult::Status::TooLarge;
            else if (!failure.isEmpty() && state == u"57014")   // cancelled, by the clerk or the timeout
                out.status = stopped(s);
            else if (!failure.isEmpty())
                out.error = failure;
            else if (ended) {
                out.rows = cursorOf(raw, true);
                out.status = QueryResult::Status::Rows;
            }
        }
    }
    // Whatever the statement took ends with it: its transaction and the session.
    pgRun(c, "ROLLBACK", nullptr);
    {
        const QMutexLocker l(&s.lock);
        PQfreeCancel(s.pgCancel);
        s.pgCancel = nullptr;
    }
    PQfinish(c);
}

} // namespace readonly

} // namespace qevra::db

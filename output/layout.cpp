/*
 * Reads a JSON report layout into a Layout, or gives nullopt with one reason. loadLayout finds the
 * file by name, readLayoutFile takes its bytes within the size limit, and parseLayout checks
 * format and version before parseFull fills the Layout. A layout with a "family" key is first
 * turned into a full layout object by families::expand and then meets the same checks. One Reader
 * carries the first error and the element count through page, bands and groups; references to
 * groups are checked once the groups are known, and the fit on the page last.
 */
#include "output/layout.h"
#include "runtime/fileerror.h"

#include "output/families/families.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qevra::output {
namespace {

QString tooLarge() { return QStringLiteral("larger than %1 KB").arg(kLayoutMaxBytes / 1024); }

// A value quoted in a refusal, cut short.
QString shown(const QString &v) { return v.size() <= 40 ? v : v.left(40) + QStringLiteral("..."); }

// State of one parse. text() and font() return a value even when they fail, so their callers must
// look at `error` afterwards; pick, element, band and page report failure by returning false. A
// new Reader is needed for each layout, since neither field is ever reset.
struct Reader {
    QString error;
    int elements = 0;   // read so far, in every band

    // Keeps the first reason, because later failures may only follow from it. It returns false so
    // that a bool method can end with `return fail(...)`.
    bool fail(const QString &why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }

    // A text of the layout, refused past kLayoutMaxText characters.
    QString text(const QJsonObject &o, QStringView key, const QString &where, const QString &fallback = QString())
    {
        // toString gives the fallback for a missing key and also for a value that is not a string,
        // so a number under a text key reads as if it were absent.
        QString v = o.value(key).toString(fallback);
        if (v.size() > kLayoutMaxText) {
            fail(QStringLiteral("%1.%2: longer than %3 characters").arg(where, key.toString()).arg(kLayoutMaxText));
            return {};
        }
        return v;
    }

    // A keyword of a fixed set; an unknown one fails with the key named.
    template <typename T>
    bool pick(const QJsonObject &o, QStringView key, const QString &fallback, const QHash<QString, T> &set, T *out,
              const QString &where)
    {
        // The fallback goes through the set as well, so it must be one of its keys. Matching is
        // exact, including case: "Left" is refused where "left" is known.
        const QString v = o.value(key).toString(fallback);
        if (!set.contains(v))
            return fail(QStringLiteral("%1: unknown %2 \"%3\"").arg(where, key.toString(), shown(v)));
        *out = set.value(v);
        return true;
    }

    // Starts from `base` and replaces what the object gives, so an element with only {"bold":
    // true} keeps the layout's family and size. A missing font, or one that is not an object,
    // yields `base` unchanged.
    FontSpec font(const QJsonValue &v, const FontSpec &base, const QString &where)
    {
        FontSpec f = base;
        const QJsonObject o = v.toObject();
        if (o.contains(u"family"))
            f.family = text(o, u"family", where + QStringLiteral(".font"));
        if (o.contains(u"size"))
            f.size = o.value(u"size").toDouble(f.size);
        f.bold = o.value(u"bold").toBool(f.bold);
        f.italic = o.value(u"italic").toBool(f.italic);
        f.underline = o.value(u"underline").toBool(f.underline);
        // Tested on the merged size, so 0 or a negative number is refused, while a size that is
        // not a number has already fallen back to the base size.
        if (f.size <= 0)
            fail(QStringLiteral("font size must be positive"));
        return f;
    }

    // Fills `e` key by key and stops at a failure, leaving `e` half filled; band() drops it then.
    // Keys are read whatever the kind is, and the needs of single kinds are checked near the end,
    // when expr, text, path and aggregate are all known.
    bool element(const QJsonObject &o, const FontSpec &base, Element *e, const QString &where)
    {
        static const QHash<QString, ElementKind> kinds = {
            {QStringLiteral("label"), ElementKind::Label},   {QStringLiteral("field"), ElementKind::Field},
            {QStringLiteral("line"), ElementKind::Line},     {QStringLiteral("box"), ElementKind::Box},
            {QStringLiteral("image"), ElementKind::Image},   {QStringLiteral("barcode39"), ElementKind::Barcode39}};
        const QString type = o.value(u"type").toString();
        if (!kinds.contains(type))
            return fail(QStringLiteral("%1: unknown element type \"%2\"").arg(where, shown(type)));
        e->kind = kinds.value(type);
        e->x = o.value(u"x").toDouble();
        e->y = o.value(u"y").toDouble();
        e->w = o.value(u"w").toDouble();
        e->h = o.value(u"h").toDouble();
        e->text = text(o, u"text", where);
        e->expr = text(o, u"expr", where);
        e->path = text(o, u"path", where);
        e->printWhen = text(o, u"print_when", where);
        e->font = font(o.value(u"font"), base, where);
        // Covers the four texts and the font read above, which do not stop the method themselves.
        if (!error.isEmpty())
            return false;
        static const QHash<QString, HAlign> haligns = {{QStringLiteral("left"), HAlign::Left},
                                                       {QStringLiteral("center"), HAlign::Center},
                                                       {QStringLiteral("right"), HAlign::Right}};
        static const QHash<QString, VAlign> valigns = {{QStringLiteral("top"), VAlign::Top},
                                                       {QStringLiteral("middle"), VAlign::Middle},
                                                       {QStringLiteral("bottom"), VAlign::Bottom}};
        if (!pick(o, u"align", QStringLiteral("left"), haligns, &e->align, where)
            || !pick(o, u"valign", QStringLiteral("top"), valigns, &e->valign, where))
            return false;
        e->wrap = o.value(u"wrap").toBool();
        e->picture = text(o, u"picture", where);
        e->decimalsSetting = o.value(u"decimals_setting").toInt();
        e->blankZero = o.value(u"blank_zero").toBool();
        static const QHash<QString, DateStyle> dates = {{QStringLiteral("run"), DateStyle::Run},
                                                        {QStringLiteral("era"), DateStyle::TaiwanEra},
                                                        {QStringLiteral("gregorian"), DateStyle::Gregorian}};
        if (!pick(o, u"date", QStringLiteral("run"), dates, &e->date, where))
            return false;
        const QString agg = o.value(u"aggregate").toString();
        if (agg.isEmpty()) e->aggregate = Aggregate::None;
        else if (agg == u"sum") e->aggregate = Aggregate::Sum;
        else if (agg == u"count") e->aggregate = Aggregate::Count;
        else return fail(QStringLiteral("%1: unknown aggregate \"%2\"").arg(where, shown(agg)));
        const QString reset = text(o, u"reset", where, QStringLiteral("report"));
        // Covers `picture` as well as `reset`, before the reset text is compared.
        if (!error.isEmpty())
            return false;
        if (reset == u"report") e->scope = AggregateScope::Report;
        else if (reset == u"page") e->scope = AggregateScope::Page;
        else if (reset.startsWith(u"group:")) {
            // "group:" is six characters, so "group:dept" gives the group "dept". Whether that
            // group exists cannot be told yet, as the named bands are read before the groups;
            // parseFull checks it later. A bare "group:" gives an empty name, which no group can
            // have, and is refused there.
            e->scope = AggregateScope::Group;
            e->group = reset.mid(6);
        } else return fail(QStringLiteral("%1: unknown reset \"%2\"").arg(where, shown(reset)));
        e->lineWidth = o.value(u"line_width").toDouble(0.2);
        e->fill = o.value(u"fill").toBool();
        e->showText = o.value(u"show_text").toBool(true);
        const QString fit = o.value(u"fit").toString();
        if (!fit.isEmpty() && fit != u"shrink")
            return fail(QStringLiteral("%1: unknown fit \"%2\"").arg(where, shown(fit)));
        e->fitShrink = fit == u"shrink";
        // A count may stand without an expression; a plain field or a sum may not.
        if (e->kind == ElementKind::Field && e->expr.isEmpty() && e->aggregate != Aggregate::Count)
            return fail(QStringLiteral("%1: field without expr").arg(where));
        if (e->kind == ElementKind::Image && e->expr.isEmpty() && e->path.isEmpty())
            return fail(QStringLiteral("%1: image without path or expr").arg(where));
        if (e->kind == ElementKind::Barcode39 && e->expr.isEmpty() && e->text.isEmpty())
            return fail(QStringLiteral("%1: barcode without expr or text").arg(where));
        // Zero is allowed, so a line can be exactly horizontal or vertical.
        if (e->w < 0 || e->h < 0)
            return fail(QStringLiteral("%1: negative size").arg(where));
        return true;
    }

    bool band(const QJsonValue &v, const FontSpec &base, Band *b, const QString &where)
    {
        // An absent or null band is valid and leaves `b` untouched, with `present` as it was. An
        // empty object {} is different: it makes the band present with height 0.
        if (v.isUndefined() || v.isNull())
            return true;
        if (!v.isObject())
            return fail(QStringLiteral("%1: band must be an object").arg(where));
        const QJsonObject o = v.toObject();
        b->present = true;
        b->height = o.value(u"height").toDouble();
        b->stretch = o.value(u"stretch").toBool();
        b->printWhen = text(o, u"print_when", where);
        if (b->height < 0)
            return fail(QStringLiteral("%1: negative height").arg(where));
        const QJsonArray els = o.value(u"elements").toArray();
        // The limit holds for the whole layout, so the array is compared with what earlier bands
        // left over, before any of its elements is read. As `elements` grows only after this test,
        // the difference never goes below zero.
        if (els.size() > kLayoutMaxElements - elements)
            return fail(QStringLiteral("%1.elements: more than %2 elements in the layout").arg(where).arg(kLayoutMaxElements));
        elements += int(els.size());
        b->elements.reserve(els.size());
        // `where` grows into a path for the messages, such as "groups[0].header.elements[3]". An
        // entry that is not an object becomes an empty one and fails on its missing type.
        for (qsizetype i = 0; i < els.size(); ++i) {
            Element e;
            if (!element(els.at(i).toObject(), base, &e, QStringLiteral("%1.elements[%2]").arg(where).arg(i)))
                return false;
            b->elements.append(e);
        }
        return true;
    }

    bool page(const QJsonObject &o, PageSpec *p)
    {
        static const QHash<QString, Paper> papers = {
            {QStringLiteral("A4"), Paper::A4},           {QStringLiteral("A5"), Paper::A5},
            {QStringLiteral("B4JIS"), Paper::B4Jis},     {QStringLiteral("Letter"), Paper::Letter},
            {QStringLiteral("custom"), Paper::Custom},   {QStringLiteral("continuous"), Paper::Continuous}};
        const QString paper = o.value(u"paper").toString(QStringLiteral("A4"));
        if (!papers.contains(paper))
            return fail(QStringLiteral("page: unknown paper \"%1\"").arg(shown(paper)));
        p->paper = papers.value(paper);
        // Millimetres for the named sizes, upright. Custom and continuous paper bring their own
        // width and height, and a missing one reads as 0 and is refused.
        switch (p->paper) {
        case Paper::A4: p->width = 210; p->height = 297; break;
        case Paper::A5: p->width = 148; p->height = 210; break;
        case Paper::B4Jis: p->width = 257; p->height = 364; break;
        case Paper::Letter: p->width = 215.9; p->height = 279.4; break;
        case Paper::Custom:
        case Paper::Continuous:
            p->width = o.value(u"width").toDouble();
            p->height = o.value(u"height").toDouble();
            if (p->width <= 0 || p->height <= 0)
                return fail(QStringLiteral("page: %1 paper needs width and height").arg(paper));
            break;
        }
        const QString orient = o.value(u"orientation").toString(QStringLiteral("portrait"));
        if (orient != u"portrait" && orient != u"landscape")
            return fail(QStringLiteral("page: unknown orientation \"%1\"").arg(shown(orient)));
        // Only recorded here; width and height stay as given, and the tests below ask pageWidth()
        // and pageHeight() instead.
        p->landscape = orient == u"landscape";
        const QJsonObject m = o.value(u"margins").toObject();
        p->marginLeft = m.value(u"left").toDouble(10);
        p->marginTop = m.value(u"top").toDouble(10);
        p->marginRight = m.value(u"right").toDouble(10);
        p->marginBottom = m.value(u"bottom").toDouble(10);
        // Copies and columns below 1 are raised to 1 rather than refused, and a value that is not
        // a whole number, such as 2.5, counts as 1.
        p->copies = qMax(1, o.value(u"copies").toInt(1));
        p->columns = qMax(1, o.value(u"columns").toInt(1));
        p->columnSpacing = o.value(u"column_spacing").toDouble();
        const double printable = p->pageWidth() - p->marginLeft - p->marginRight;
        // The form !(x > 0) refuses zero and negative areas and would refuse NaN too, which x <= 0
        // would let through.
        if (!(printable > 0) || !(p->pageHeight() - p->marginTop - p->marginBottom > 0))
            return fail(QStringLiteral("page: margins leave no printable area"));
        // The gaps alone must leave some width. With 190 printable and a spacing of 10, 19 columns
        // leave 190 - 180 = 10 and pass, while 20 leave 190 - 190 = 0 and are refused.
        if (p->columns > 1 && !(printable - p->columnSpacing * (p->columns - 1) > 0))
            return fail(QStringLiteral("page: %1 columns do not fit on the page").arg(p->columns));
        return true;
    }
};

} // namespace

namespace {

// Builds the Layout from a full layout object; format and version are the caller's to check. The
// default font comes first because every band's elements inherit from it, and the groups come
// before the reference checks that need their names.
std::optional<Layout> parseFull(const QJsonObject &root, QString *error)
{
    auto failed = [&](const QString &why) -> std::optional<Layout> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    Layout l;
    l.version = root.value(u"version").toInt(0);
    Reader r;
    l.name = r.text(root, u"name", QStringLiteral("layout"));
    l.defaultFont.family = QStringLiteral("新細明體");
    l.defaultFont = r.font(root.value(u"font"), l.defaultFont, QStringLiteral("layout"));
    if (!r.error.isEmpty())
        return failed(r.error);
    if (!r.page(root.value(u"page").toObject(), &l.page))
        return failed(r.error);
    const QJsonObject bands = root.value(u"bands").toObject();
    // Read apart from the band itself, since band() handles only the keys that all bands share.
    l.titleOwnPage = bands.value(u"title").toObject().value(u"own_page").toBool();
    // Pairs each key with its place in `l`, for reading now and for the group check below. The
    // order also decides which band's failure is reported and which bands use up the element limit
    // first.
    struct { const char *key; Band *band; } named[] = {
        {"title", &l.title},           {"page_header", &l.pageHeader}, {"column_header", &l.columnHeader},
        {"detail", &l.detail},         {"page_footer", &l.pageFooter}, {"summary", &l.summary}};
    for (auto &n : named)
        if (!r.band(bands.value(QLatin1String(n.key)), l.defaultFont, n.band, QLatin1String(n.key)))
            return failed(r.error);
    const QJsonArray groups = root.value(u"groups").toArray();
    if (groups.size() > kLayoutMaxGroups)
        return failed(QStringLiteral("groups: more than %1 groups").arg(kLayoutMaxGroups));
    // Names accepted so far, compared exactly: they catch duplicates here and serve checkGroups
    // afterwards.
    QStringList names;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QJsonObject g = groups.at(i).toObject();
        Group grp;
        const QString where = QStringLiteral("groups[%1]").arg(i);
        grp.name = r.text(g, u"name", where);
        grp.key = r.text(g, u"key", where);
        grp.newPage = g.value(u"new_page").toBool();
        grp.repeatHeader = g.value(u"repeat_header").toBool();
        if (!r.error.isEmpty())
            return failed(r.error);
        if (grp.name.isEmpty() || grp.key.isEmpty())
            return failed(where + QStringLiteral(": a group needs a name and a key"));
        if (names.contains(grp.name))
            return failed(where + QStringLiteral(": duplicate group name \"%1\"").arg(shown(grp.name)));
        names.append(grp.name);
        if (!r.band(g.value(u"header"), l.defaultFont, &grp.header, where + QStringLiteral(".header"))
            || !r.band(g.value(u"footer"), l.defaultFont, &grp.footer, where + QStringLiteral(".footer")))
            return failed(r.error);
        l.groups.append(grp);
    }
    // Runs after all groups are read, so a band may reset on a group declared later than itself.
    // It goes by the scope alone, so an element with a "group:" reset needs a known group even
    // when it has no aggregate.
    auto checkGroups = [&](const Band &b, const QString &where) -> bool {
        for (const Element &e : b.elements)
            if (e.scope == AggregateScope::Group && !names.contains(e.group)) {
                r.fail(QStringLiteral("%1: aggregate resets on unknown group \"%2\"").arg(where, shown(e.group)));
                return false;
            }
        return true;
    };
    for (auto &n : named)
        if (!checkGroups(*n.band, QLatin1String(n.key)))
            return failed(r.error);
    for (const Group &g : l.groups)
        if (!checkGroups(g.header, g.name) || !checkGroups(g.footer, g.name))
            return failed(r.error);
    // A band without elements can return true although its print_when was too long, because the
    // error is otherwise looked at only while an element is read. Without this test such a layout
    // would be accepted.
    if (!r.error.isEmpty())
        return failed(r.error);
    // With 277 printable, headers of 30 and 10, a footer of 10 and a detail band of 227 add up to
    // 277 and pass; 1e-6 absorbs rounding in such sums. Title, summary and group bands are not
    // counted.
    const double printable = l.page.pageHeight() - l.page.marginTop - l.page.marginBottom;
    // A detail band may fill the page exactly (one label per form on continuous stock).
    if (l.pageHeader.height + l.columnHeader.height + l.pageFooter.height + l.detail.height > printable + 1e-6)
        return failed(QStringLiteral("page: headers, footer and one detail band do not fit on a page"));
    return l;
}

} // namespace

// Tests run from cheap to costly: size before parsing, then format and version before any content.
// `error` may be null and is written only on failure.
std::optional<Layout> parseLayout(const QByteArray &json, QString *error)
{
    auto failed = [&](const QString &why) -> std::optional<Layout> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (json.size() > kLayoutMaxBytes)
        return failed(tooLarge());
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError)
        return failed(QStringLiteral("JSON error at offset %1: %2").arg(pe.offset).arg(pe.errorString()));
    if (!doc.isObject())
        return failed(QStringLiteral("a layout is a JSON object"));
    const QJsonObject root = doc.object();
    if (root.value(u"format").toString() != u"qevra-report-layout")
        return failed(QStringLiteral("not a report layout (format must be \"qevra-report-layout\")"));
    // A missing version, or one given as text, reads as 0 and is refused.
    const int version = root.value(u"version").toInt(0);
    if (version < 1 || version > kLayoutVersion)
        return failed(QStringLiteral("layout version %1 is not supported (this program reads 1 to %2)")
                          .arg(version).arg(kLayoutVersion));
    // The key's presence decides, not its value: even "family": null takes the path of a
    // declaration.
    if (!root.contains(u"family"))
        return parseFull(root, error);
    if (version < 2)
        return failed(QStringLiteral("a family declaration needs version 2"));
    const families::Expansion ex = families::expand(root);
    if (!ex.error.isEmpty())
        return failed(ex.error);
    // The expanded object passes the same limits and checks as a layout written out by hand.
    // parseFull has already set `error` if it fails.
    auto l = parseFull(ex.layout, error);
    if (l) {
        // Replaces the version taken from the expanded object with the one the declaration gave.
        l->version = version;
        l->family = root.value(u"family").toString();
        l->block = ex.block;
    }
    return l;
}

QString builtinLayoutFolder()
{
    // A local static is initialised once, even with several threads calling, so the resources are
    // set up before the first caller gets the path.
    static const bool once = [] {
        families::initBuiltinResources();
        return true;
    }();
    Q_UNUSED(once);
    return QStringLiteral(":/qevra/rpt");
}

QString findLayoutFile(const QString &name, const QStringList &searchPath)
{
    // The built-in layouts come after the installation's.
    return findUserLayout(name, QStringList(searchPath) << builtinLayoutFolder());
}

// Every failure is prefixed with the file's path, which parseLayout does not know.
std::optional<Layout> readLayoutFile(const QString &file, QString *error)
{
    auto failed = [&](const QString &why) -> std::optional<Layout> {
        if (error)
            *error = QStringLiteral("%1: %2").arg(file, why);
        return std::nullopt;
    };
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return failed(fileFailure(f, false).text());
    // Refused by its size before a byte is read.
    if (f.size() > kLayoutMaxBytes)
        return failed(tooLarge());
    // One byte over the limit is asked for, so a file that grew after the size test still arrives
    // too long and parseLayout refuses it instead of reading a cut-off text.
    const QByteArray json = f.read(kLayoutMaxBytes + 1);
    QString why;
    auto l = parseLayout(json, &why);
    if (!l)
        return failed(why);
    return l;
}

// An empty path from the search means not found, and only that message carries the layout's name;
// later failures name the file.
std::optional<Layout> loadLayout(const QString &name, const QStringList &searchPath, QString *error)
{
    const QString file = findLayoutFile(name, searchPath);
    if (file.isEmpty()) {
        if (error)
            *error = QStringLiteral("report layout %1 not found").arg(name.trimmed());
        return std::nullopt;
    }
    return readLayoutFile(file, error);
}

} // namespace qevra::output

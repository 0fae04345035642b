/*
 * Registers two browse windows, lookintvbrs for talents and lookckerbrs for appraisals, and builds
 * the SQL that lists talents. The query turns coded fields into words under alias names, and the
 * talent grid picks its columns by those names, so the two must change together. Words do not sort
 * in the order of their codes, so the talent window gets an extra proxy model that supplies a rank
 * for the status column. A pick in either window is returned under the name cTradeno.
 */
#include "talent/browsers.h"

#include "database/session.h"
#include "runtime/decimal.h"
#include "ui/families.h"
#include "ui/windowregistry.h"

#include <QIdentityProxyModel>

namespace qevra::talent {

QString talentBrowseQuery()
{
    // A code outside the listed ones, NULL included, takes the ELSE word, so a NULL usetype reads
    // 不用. The LEFT JOIN keeps talents whose deptno matches no department; their deptname is NULL.
    return QStringLiteral(
        "SELECT a.*, d.deptname,"
        " CASE WHEN a.sex = 1 THEN '男' ELSE '女' END AS sexname,"
        " CASE a.bloodtype WHEN 1 THEN 'A' WHEN 2 THEN 'B' WHEN 3 THEN 'O' ELSE 'AB' END AS bloodname,"
        " CASE a.atype WHEN 1 THEN '役畢' WHEN 2 THEN '未役' ELSE '免役' END AS atypename,"
        " CASE a.hpaytype WHEN 1 THEN '依公司' WHEN 2 THEN '月薪' ELSE '年薪' END AS hpayname,"
        " CASE a.lpaytype WHEN 1 THEN '依公司' WHEN 2 THEN '月薪' ELSE '年薪' END AS lpayname,"
        " CASE a.usetype WHEN 1 THEN '錄用' WHEN 2 THEN '備用' ELSE '不用' END AS usename"
        " FROM \"INTVIEW\" a LEFT JOIN \"DEPT\" d ON d.deptno = a.deptno ORDER BY a.tradeno");
}

namespace {
// The status column sorts by its code (錄用, 備用, 不用) while showing the word.
class StatusOrder : public QIdentityProxyModel {
public:
    StatusOrder(int column, QObject *parent) : QIdentityProxyModel(parent), m_column(column) {}
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant shown = QIdentityProxyModel::data(index, role);
        // Only the edit role of the status column is replaced; the display role still returns the
        // word.
        if (role != Qt::EditRole || index.column() != m_column)
            return shown;
        static const QStringList words{QStringLiteral("錄用"), QStringLiteral("備用"), QStringLiteral("不用")};
        const qsizetype at = words.indexOf(shown.toString().trimmed());
        // The rank is the word's position plus one: 錄用 gives 1, 備用 2 and 不用 3. Other text, blank
        // included, is not found and gives 4, which ranks it after the known words.
        return QVariant::fromValue(Decimal(int(at < 0 ? words.size() : at) + 1));
    }

private:
    int m_column;
};
} // namespace

void registerBrowsers()
{
    auto c = [](const char *field, const char16_t *heading) {
        return ui::GridColumn{QString::fromLatin1(field), QString::fromUtf16(heading)};
    };
    const QList<ui::GridColumn> talentColumns{c("tradeno", u"人才編號"), c("salesname", u"姓名"), c("sexname", u"性別"),
                              c("idno", u"身份証號"), c("birthdate", u"出生日期"), c("deptno", u"應徵單位"),
                              c("deptname", u"單位名"), c("posin", u"應徵職位"), c("edu", u"學歷"),
                              c("spec1", u"專長1"), c("add1", u"戶籍地址"), c("email", u"E-mail"),
                              c("tel", u"電話"), c("bloodname", u"血型"), c("atypename", u"兵役"),
                              c("hpayname", u"希望待遇"), c("hpay", u"希望薪資"), c("lpayname", u"最低待遇"),
                              c("lowpay", u"最低薪資"), c("workdate", u"可上班日"), c("usename", u"目前狀況"),
                              c("usedate", u"狀況生效日")};
    ui::WindowRegistry::instance().registerWindow(
        QStringLiteral("lookintvbrs"), [talentColumns](const ui::OpenRequest &r) -> ui::StdForms * {
            db::DataSession *session = r.callerSession();
            // Without a caller session the cursor is null, and the window is still built.
            db::Cursor *cursor = session ? session->cursor(r.args.value(0).toString()) : nullptr;
            auto *w = new ui::SortedBrowseWindow(QStringLiteral("lookintvbrs"), cursor, talentColumns,
                                                 {0, 1, 3, 4, 5, 8, 10, 16, 19, 20});
            // Column 20 is usename, counted from zero. Inserting a column before it means changing
            // this number and the index list above.
            auto *status = new StatusOrder(20, w);
            // The original source has to be read before the next line replaces it, because the
            // status model sits between that source and the window's own proxy.
            status->setSourceModel(w->proxy()->sourceModel());
            w->proxy()->setSourceModel(status);
            w->setRowsTables({QStringLiteral("intview_v")});
            w->sortBy(0);
            w->setSortTexts({}, true);
            w->setWindowTitle(QStringLiteral("人才資料瀏覽"));
            w->setSession(session);
            w->presultvar = QStringLiteral("cTradeno");
            return w;
        });
    ui::registerSortedBrowse(QStringLiteral("lookckerbrs"), QStringLiteral("checker_v"),
                             {c("tradeno", u"序號"), c("salesno", u"員工代號"), c("salesname", u"姓名"),
                              c("yearno", u"考核年度"), c("datadate", u"考核日期"), c("fman", u"初核人"),
                              c("fdate", u"初核日期"), c("sman", u"複核人"), c("sdate", u"複核日期"),
                              c("chkscore", u"考核總分"), c("chkgrade", u"等級")},
                             {0, 1, 2, 3, 5, 7, 9, 10}, QStringLiteral("cTradeno"),
                             QStringLiteral("員工考核資料瀏覽"), true);
}

} // namespace qevra::talent

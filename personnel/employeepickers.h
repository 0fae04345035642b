#pragma once
// The employee query and browse windows every subsystem calls, and the two
// small windows of the employee window:
// - salesfmt (員工資料查詢處理): criteria, the hit list looksales when several
//   employees match; the number in cSalesno ("NOSHOW" + four blanks on cancel);
// - looksales, looksalesbrs (員工資料瀏覽), lookidno (員工資料瀏覽視窗): the
//   caller's cursor; a pick into cSalesno;
// - getsales (輸入員工代號視窗): a range of employee numbers, "Y" + from + to;
// - getidno (員工資料查詢選擇): by ID number (exact) or a name;
// - getstur (薪資結構查詢視窗): the structure number for the button "薪資結構";
// - getphoto (員工照片放大視窗): the photograph enlarged.
// Each runs in its caller's data environment; the searches are employeequery.h.
//
// The C++ calls beside the result variables:
//   std::optional<QString> no = querySales(callerBox);          // salesfmt
//   std::optional<SalesRange> r = askSalesRange(callerBox);     // getsales
#include "output/rangechoosers.h"
#include "personnel/employeequery.h"
#include "ui/families.h"

#include <optional>

class QLabel;

namespace qevra::personnel {

// salesfmt: the number chosen, or nullopt (cancelled, or the list closed
// without a choice).
std::optional<QString> querySales(QWidget *caller);
// getidno: the number chosen, or nullopt.
std::optional<QString> queryIdno(QWidget *caller);
struct SalesRange {
    QString from, to;   // as typed, cut to 10
};
// getsales: the range, or nullopt when cancelled.
std::optional<SalesRange> askSalesRange(QWidget *caller);
// The answer text of getsales read back ("Y" + 10 + 10, or a blank).
std::optional<SalesRange> readSalesRange(const QString &answer);

class SalesQueryWindow : public ui::QueryWindow {
    Q_OBJECT
public:
    explicit SalesQueryWindow(db::DataSession *callerSession, QWidget *parent = nullptr);
    ui::FGetKey *number;
    ui::GetKey *idno, *salesname, *esalesname, *tel, *add2;
    ui::FGetKey *deptno;
    ui::GetKey *birthFrom, *birthTo, *startFrom, *startTo;
    SalesCriteria criteriaTyped() const;
    void confirm();

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    void departmentLeft();
};

class SalesRangeWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit SalesRangeWindow(db::DataSession *callerSession, QWidget *parent = nullptr);
    output::PChoiceW *pchoice_w1;
    ui::SCmdBtn *okbtn, *cancelbtn;

protected:
    void initWindowSet(const OpenArgs &args) override;
};

class IdnoQueryWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit IdnoQueryWindow(db::DataSession *callerSession, QWidget *parent = nullptr);
    ui::GetKey *idno, *salesname, *esalesname;
    ui::SCmdBtn *okbtn, *cancelbtn;
    void confirm();
};

class StructureChooser : public ui::StdForms {
    Q_OBJECT
public:
    explicit StructureChooser(db::DataSession *callerSession, QWidget *parent = nullptr);
    ui::FGetKey *number;
    ui::SCmdBtn *okbtn, *cancelbtn;
};

class PhotoWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit PhotoWindow(db::DataSession *callerSession, QWidget *parent = nullptr);
    QLabel *photo;
    ui::GetKey *photopath;
    ui::SCmdBtn *okbtn;

protected:
    void initWindowSet(const OpenArgs &args) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void show();
    QImage m_image;
};

// The columns of looksalesbrs: 18, the first four sortable.
QList<ui::GridColumn> employeeBrowseColumns();

void registerEmployeePickers();

} // namespace qevra::personnel

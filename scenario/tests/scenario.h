#pragma once
// A scenario drawn from a seed: a few employees over the first months of
// 2026, as the steps a clerk takes in the windows, in the order taken.
//
//   const Scenario s = Scenario::draw(17);
//   for (const Step &step : s.steps) ...      // drive the windows, tell the ledger
#include "runtime/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace qevra::scenario {

struct Person {
    QString name, idno, account;
    QDate start;
    int salary = 0;
    int sex = 1;
};

struct SlipDay {
    QDate date;
    int weekdayHours = 0;    // overtime on a working day: class 1 the first two, class 2 the next two
    int restDayHours = 0;    // work on a rest day
    int personalLeave = 0;   // days of 事假
    int sickLeave = 0;       // days of 病假
};

struct DocLine {
    int person = 0;   // index into Scenario::people
    int amount = 0;
};

struct Step {
    enum Kind {
        LoanItem,          // 薪資項目建立: the advance's item; 基本計薪設定 [22]
        Hire,              // 員工資料建立: a new employee with the structure 月薪人員
        Leave,             // 離職資料建立
        Raise,             // 調薪作業: a new base pay from this month
        Attendance,        // 出勤資料建立: one slip of days
        OvertimeSettlement,// 加班轉補休管理: the month's overtime into a document
        Document,          // 津貼扣項建立
        Advance,           // 員工借支管理
        Repayment,         // 還款資料管理
        Batch,             // 發薪計算處理: 代入津貼扣項 of the documents of one date, paid that day
        Run,               // 發薪計算處理: 薪資計算, saved
        DeleteMonth,       // 發薪計算處理: 刪除發薪
        AllowanceFile,     // 津貼/扣項(獨立發放)媒體傳送轉帳處理
        SalaryFile,        // 薪資媒體傳送轉帳處理
        PremiumSettlement, // 補充保費結算
        Declaration,       // 申報明細媒體製作
        Statements,        // 扣繳憑單資料建立: 薪資所得, 津貼所得
    };
    Kind kind = LoanItem;
    QDate today;            // the day the clerk does it
    int person = -1;        // index into Scenario::people
    int year = 0, month = 0;
    QDate date;             // the leaving day; a document's, repayment's or advance's date
    int amount = 0;         // new base pay, advance or repayment
    int give = 0;           // a document's give type (1 合併薪資, 2 獨立發放); a repayment's way
    QList<DocLine> lines;   // a document's
    QList<SlipDay> days;    // a slip's
    int doc = -1;           // a document's index among the documents
    QList<int> docs;        // the documents a batch brings in, of one date (its pay date)
    int again = 0;          // the month's run or batch done again after a deletion
};

struct Scenario {
    quint64 seed = 0;
    QList<Person> people;
    QList<Step> steps;
    int documents = 0;
    int months = 3;

    static Scenario draw(quint64 seed);
    static Step step(Step::Kind kind, const QDate &today);
    // What the draw holds, counted, for the seed lists.
    QStringList features() const;
};

// The pay date of a month's run: its last day.
QDate payDate(int year, int month);

} // namespace qevra::scenario

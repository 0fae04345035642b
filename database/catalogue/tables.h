/*
 * Declares the table definitions as extern constants, so that other files can name a table without
 * seeing its columns. Each constant is defined in the source file named above its group, from a
 * table name, a field list and a tag list. Those source files include this header, and that gives
 * their constexpr definitions external linkage. A declaration alone does not create a table
 * definition: a name that is used but defined nowhere fails at link time.
 */
#pragma once
// The table definitions, one constant per table, grouped by file as the
// subsystems group them. catalogue.cpp lists them in creation order.
#include "database/catalogue.h"

namespace qevra::db::tables {

// employee.cpp
extern const TableSpec SALES;
extern const TableSpec SAITEM;
extern const TableSpec SACOM;
extern const TableSpec SAFAM;
extern const TableSpec SATRAN;
extern const TableSpec JOBGRADE;
extern const TableSpec DEPT;
extern const TableSpec DEPTORG;
extern const TableSpec DORGITEM;
extern const TableSpec SADOC;
extern const TableSpec KIND;
extern const TableSpec LICTYPE;
extern const TableSpec LICITEM;

// salary_setup.cpp
extern const TableSpec STERM;
// PAYMV holds the header of a change and PAYMVI its numbered lines, joined by tradeno.
extern const TableSpec PAYMV;
extern const TableSpec PAYEX;
extern const TableSpec SITEM;
extern const TableSpec JOBGP;
extern const TableSpec JOBGITEM;
// JOBS and JOBSITEM share tradeno, sitemno and kindno, so a change to the width of any of these
// belongs in both.
extern const TableSpec JOBS;
extern const TableSpec JOBSITEM;
extern const TableSpec PAYMVI;

// pay_records.cpp
extern const TableSpec PAY;
extern const TableSpec PAYITEMA;
extern const TableSpec PAYITEMB;

// attendance.cpp
extern const TableSpec WKDITEM;
extern const TableSpec QTY;
extern const TableSpec QTITEM;
extern const TableSpec WKDAY;
extern const TableSpec HOLIDAY;
extern const TableSpec HOLITEM;
extern const TableSpec TYM;
extern const TableSpec WITEM;
extern const TableSpec OTTRAN;
extern const TableSpec OTTWKDI;
extern const TableSpec OTTWKPI;
extern const TableSpec OTTSEQNO;
extern const TableSpec WORKTYPE;

// allowances.cpp
extern const TableSpec BANK;
extern const TableSpec BITEM;
extern const TableSpec WKPAY;
extern const TableSpec WKPITEM;
extern const TableSpec SABKITEM;
extern const TableSpec SALBW;
extern const TableSpec SALBK;
extern const TableSpec SABWITEM;

// insurance_tax.cpp
extern const TableSpec TAX;
extern const TableSpec LABOR;
extern const TableSpec TAXLT;
extern const TableSpec TAXITEM;
extern const TableSpec TAXWK;
extern const TableSpec HLT;
extern const TableSpec HLTITEM;
extern const TableSpec RISKIN;
extern const TableSpec RIITEM;
extern const TableSpec RISKOUT;
extern const TableSpec ROITEM;
extern const TableSpec RETLAB;
extern const TableSpec HEALTH;
extern const TableSpec CIADD;
extern const TableSpec CIADDBI;
extern const TableSpec CIADDSI;
extern const TableSpec VATSEQNO;
extern const TableSpec BPBONUS;
extern const TableSpec CIASEQNO;

// personnel_talent.cpp
extern const TableSpec SALESMV;
extern const TableSpec SALEFT;
extern const TableSpec INTVIEW;
extern const TableSpec INTCOM;
extern const TableSpec INTRAN;
extern const TableSpec INTFAM;
extern const TableSpec CHECKER;
// NCHK and WCHK have one common layout, and SCHK and ACHK another. All four are keyed by line_no
// and not by tradeno.
extern const TableSpec NCHK;
extern const TableSpec WCHK;
extern const TableSpec SCHK;
extern const TableSpec ACHK;
extern const TableSpec RCHK;
extern const TableSpec CHKITEM;
extern const TableSpec TRKD;
extern const TableSpec TRPLAN;
extern const TableSpec TRPLANS;
extern const TableSpec INTDOC;
// TRCK and TRCKITEM use a tradeno of 14 characters, wider than the 10 in the rest of this group.
extern const TableSpec TRCK;
extern const TableSpec TRCKITEM;
extern const TableSpec TRCKKIND;
extern const TableSpec TRCKCONT;
extern const TableSpec SPAY;

// administration.cpp
extern const TableSpec ADDR;
extern const TableSpec SEQNO;
extern const TableSpec PHRASE;
extern const TableSpec USERITEM;
extern const TableSpec USERMARK;
extern const TableSpec AUTOFMT;
extern const TableSpec SASIG;
extern const TableSpec CR_PUBMSG;
extern const TableSpec SASEQNO;

// auxiliary.cpp: tables the windows open that the generator does not make
extern const TableSpec WKMSG;
extern const TableSpec CRSEQNO;
extern const TableSpec CRWKSEQNO;
extern const TableSpec HELPKV;
extern const TableSpec MENUITEM;
extern const TableSpec BANKLIST;
extern const TableSpec PAYDOC;

} // namespace qevra::db::tables

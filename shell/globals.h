#pragma once
// The shared variables the main program declares after the run environment
// is set up: the decimal and picture settings, the pick results that query,
// browse and lookup windows hand back, the login time and the search path.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qevra::shell {

struct ShellGlobals {
    QString _xsysidkey;     // copy of the run id
    QString _xlogin_time;   // hh:mm:ss at start-up

    // Decimal places and input masks; false until a window sets them.
    QVariant cPridec = false, cPripic = false;
    QVariant cQtydec = false, cQtypic = false;
    QVariant cAmodec = false, cAmopic = false;
    QVariant cDaydec = false, cDaypic = false;
    QVariant cRemdec = false, cRempic = false;
    QVariant cTimdec = false, cTimpic = false;

    // Pick results ("NOSHOW" padded to the field's width: cancelled).
    QString cTradeno, cSalesno, lcSalesno, cDeptno, cOrgno, cRepno, cHmonth, cSitemno,
        cBkno, cTwkno, cTrplano, cIdno;
    QVariant dDatadate = false;
    QString lcTno, lcPfuture1temp, lcPfuture2temp;

    // The run's file search path, folders in search order.
    QStringList searchPath;
};

// The variables of the run; reset() releases them at shut-down.
ShellGlobals &globals();
void resetGlobals();

} // namespace qevra::shell

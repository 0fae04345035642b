/*
 * Builds two plain dialogs, one that takes a destination and an expression and one that shows the
 * help text for them. In the first, the check and OK buttons both go through checkClick. OK and
 * cancel write their answer to public variables before releasing the window, so the opener reads
 * it from there. The help opens modally by its registered name.
 */
#include "payroll/columnwindows.h"

#include "payroll/columnformula.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/fit.h"
#include "ui/plaindialog.h"
#include "ui/windowregistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qevra::payroll {

// Each entry becomes one label of the help window, top to bottom, so the order here is the order
// read. The column ranges told must agree with ColumnFormula::check: destinations 6, 7 and 12 to
// 24, operands 12 to 24.
const QStringList &columnHelpLines()
{
    static const QStringList lines{
        QStringLiteral("一.為使用者對欄位計算之需求的不同故設此功能"),
        QStringLiteral("二.目前表單視窗分別有目地欄位及運算欄位"),
        QStringLiteral("(1)運算欄位為輸入運算式之欄位位置"),
        QStringLiteral("(2)目地欄位為輸入運算結果所填之欄位位置"),
        QStringLiteral("三.欄位輸入方式"),
        QStringLiteral("(1)目前開放自行控制計算之運算欄位為第12~24欄"),
        QStringLiteral("(2)目地欄位只能輸入一個欄位位置"),
        QStringLiteral("(3)變數大小不相同不受影響"),
        QStringLiteral("例如:欲將第12欄X2加第13欄減第14欄填入第15欄"),
        QStringLiteral("目地欄位請輸入  &COL15"),
        QStringLiteral("四.注意事項"),
        QStringLiteral("輸入變數方式第6欄 為&COL06，第12欄 為&COL12 以此類推"),
        QStringLiteral("目地欄位則為第06,07,12~24欄"),
    };
    return lines;
}

GetaccWindow::GetaccWindow(QWidget *parent) : StdForms(QStringLiteral("getacc"), parent)
{
    setWindowTitle(QStringLiteral("計算視窗"));
    auto *lay = ui::plainDialog(this);
    auto *form = new QFormLayout;
    lay->addLayout(form);
    // Created before getkey1, so Qt's default tab order follows the rows: destination, then
    // expression.
    getkey2 = new QLineEdit(this);
    getkey2->setObjectName(QStringLiteral("getkey2"));
    getkey1 = new QLineEdit(this);
    getkey1->setObjectName(QStringLiteral("getkey1"));
    ui::setShownField(getkey2, ui::shownText(6));   // &COLnn
    ui::setShownField(getkey1, ui::shownText(ui::kWidestShownBytes));   // a formula of any length
    form->addRow(QStringLiteral("目地欄位"), getkey2);
    form->addRow(QStringLiteral("運算欄位"), getkey1);
    auto *buttons = new QHBoxLayout;
    checkbtn = new QPushButton(QStringLiteral("查驗"), this);
    helpbtn = new QPushButton(QStringLiteral("計算說明"), this);
    okbtn = new QPushButton(QStringLiteral("確定"), this);
    cancelbtn = new QPushButton(QStringLiteral("取消"), this);
    for (auto [b, n] : {std::pair{checkbtn, "checkbtn"}, std::pair{helpbtn, "helpbtn"}, std::pair{okbtn, "okbtn"},
                        std::pair{cancelbtn, "cancelbtn"}}) {
        b->setObjectName(QLatin1String(n));
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    // Shared by OK and cancel so that both variables are written on either way out. Cancel writes
    // them empty, which keeps an earlier pair from being taken for a new answer.
    auto answer = [](const QString &col, const QString &acc) {
        run().setPublic(QStringLiteral("lcCol"), col);
        run().setPublic(QStringLiteral("lcAcc"), acc);
    };
    connect(checkbtn, &QPushButton::clicked, this, [this] {
        if (checkClick())
            msgbox(QStringLiteral("S 查驗ok"), QStringLiteral("S Checked ok"));
    });
    // Checks again even after a pass on checkbtn, because the text can change in between. A
    // refused pair leaves the window open with the text as typed; an accepted one is handed over
    // trimmed.
    connect(okbtn, &QPushButton::clicked, this, [this, answer] {
        if (!checkClick())
            return;
        answer(getkey2->text().trimmed(), getkey1->text().trimmed());
        release();
    });
    connect(cancelbtn, &QPushButton::clicked, this, [this, answer] {
        answer({}, {});
        release();
    });
    connect(helpbtn, &QPushButton::clicked, this,
            [this] { ui::WindowRegistry::instance().openModal(QStringLiteral("wkpaytex"), {}, this); });
}

void GetaccWindow::initWindowSet(const OpenArgs &args)
{
    // The base set-up runs first, so the flag set below stands over whatever value the base gives
    // it.
    StdForms::initWindowSet(args);
    setPcondflag(3);
}

bool GetaccWindow::checkClick()
{
    const QString m = ColumnFormula::check(getkey2->text(), getkey1->text());
    if (m.isEmpty())
        return true;
    msgbox(m, m);
    return false;
}

namespace {
class ColumnHelpWindow : public ui::StdForms {
public:
    ColumnHelpWindow() : StdForms(QStringLiteral("wkpaytex"))
    {
        setWindowTitle(QStringLiteral("計算說明"));
        auto *lay = ui::plainDialog(this);
        for (const QString &l : columnHelpLines())
            lay->addWidget(new ui::SLabel(l, this));
        auto *close = new QPushButton(QStringLiteral("關閉"), this);
        close->setObjectName(QStringLiteral("closebtn"));
        lay->addWidget(close, 0, Qt::AlignRight);
        connect(close, &QPushButton::clicked, this, [this] { release(); });
    }
};
} // namespace

// Has to run before getacc or wkpaytex is opened by name; the help button depends on the second
// entry. Each factory call builds a new window, whose boxes start empty.
void registerColumnWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("getacc"), [](const ui::OpenRequest &) { return new GetaccWindow; });
    reg.registerWindow(QStringLiteral("wkpaytex"), [](const ui::OpenRequest &) { return new ColumnHelpWindow; });
}

} // namespace qevra::payroll

/*
 * Asks for one search criterion and answers with the number of one person. Each change of an input
 * runs criteriaChanged, which enables only what may still be combined. The OK button runs confirm,
 * which gathers the inputs and either answers a typed number directly or lets the user choose from
 * a list of matches. The answer goes both to pkeyvalue and to the public variable named by
 * kResult.
 */
#include "talent/talentquery.h"

#include "database/database.h"
#include "database/session.h"
#include "personnel/queryboxes.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "talent/querylist.h"
#include "talent/talentrules.h"
#include "ui/families.h"
#include "ui/lookupbox.h"
#include "ui/recordset.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

namespace qevra::talent {

namespace {
const QString kResult = QStringLiteral("cTradeno");

// Returns its argument so that one statement can set the public variable and pkeyvalue to the same
// text.
QString answer(const QString &v)
{
    qevra::run().setPublic(kResult, v);
    return v;
}
} // namespace

TalentQueryWindow::TalentQueryWindow(db::DataSession *callerSession, QWidget *parent)
    : StdForms(QStringLiteral("intvfmt"), parent)
{
    // Works in the caller's session, not one of its own; it may be null, which confirm tests.
    setSession(callerSession);
    personnel::startQueryForm(*this, QStringLiteral("人才基本資料查詢視窗"), 80, 20);
    fgetkey1 = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("人才編號"), QStringLiteral("seekint"),
                             QString(), QString(), QString());
    fgetkey1->props().pexitcond = [] { return true; };   // taken as typed
    fgetkey1->Text1->setMaxLength(10);
    fgetkey1->Label1->setFixedWidth(cellX(9));
    place(fgetkey1, 1, 2, 30, 1.6);
    // Makes a text box in the left column; the fixed label width lines the entry fields up below
    // each other. Captions are UTF-8 literals, hence fromUtf8.
    const auto plain = [this](const char *name, const char *caption, double top, int length, double width) {
        auto *b = new ui::GetKey(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(QString::fromUtf8(caption));
        b->Label1->setFixedWidth(cellX(9));
        b->Text1->setMaxLength(length);
        place(b, top, 2, width, 1.6);
        return b;
    };
    getkey1 = plain("getkey1", "姓    名", 3, 20, 40);
    getkey2 = plain("getkey2", "身份證號", 5, 10, 30);
    auto *eduLabel = new ui::SLabel(QStringLiteral("學    歷"), this);
    place(eduLabel, 7, 2, 9, 1.6);
    combo1 = new ui::Combo(this);
    combo1->setObjectName(QStringLiteral("combo1"));
    // The empty first entry lets the user take the choice back; criteriaChanged counts it as not
    // filled.
    combo1->addItem(QString());
    combo1->addItems({QStringLiteral("國小以下"), QStringLiteral("國小"), QStringLiteral("國中"), QStringLiteral("高中"),
                      QStringLiteral("專科"), QStringLiteral("大學"), QStringLiteral("碩士"), QStringLiteral("博士"),
                      QStringLiteral("其他")});
    place(combo1, 7, 11.5, 20, 1.6);
    getkey3 = plain("getkey3", "專    長", 9, 20, 40);
    getkey4 = plain("getkey4", "通訊地址", 11, 60, 76);
    place(new ui::SLabel(QStringLiteral("駕駛執照:"), this), 13, 2, 9, 1.6);
    place(new ui::SLabel(QStringLiteral("語言能力:"), this), 15, 2, 9, 1.6);
    // A row of check boxes (name, caption) at `top`.
    const auto checkRow = [this](std::initializer_list<std::pair<const char *, const char *>> boxes, double top,
                                 QList<ui::ChkBox *> &into) {
        int i = 0;
        for (const auto &[name, caption] : boxes) {
            auto *c = new ui::ChkBox(this);
            c->setObjectName(QString::fromLatin1(name));
            c->setText(QString::fromUtf8(caption));
            // Boxes stand 9 apart from 11.5, so the third one is at 29.5.
            place(c, top, 11.5 + 9.0 * i++, 8, 1.6);
            into << c;
        }
    };
    // confirm reads these lists by position, not by name, so the order here must match its
    // indexes: 0 is bike, 1 is car.
    checkRow({{"chkbox1", "機車"}, {"chkbox2", "汽車"}}, 13, licences);
    // The object names are out of sequence; only the position counts. Index 2 is chkbox8, which
    // confirm reads as langhawa.
    checkRow({{"chkbox3", "國語"}, {"chkbox5", "台語"}, {"chkbox8", "客語"}, {"chkbox6", "英語"}, {"chkbox7", "日語"}}, 15,
             languages);
    addQueryButtons(*this, okbtn, cancelbtn, 17.5, 24, kResult, QStringLiteral("NOSHOW"));
    connect(okbtn, &QPushButton::clicked, this, &TalentQueryWindow::confirm);
    // Connected to textChanged, not to leaving the box, so the other inputs switch off at the
    // first character and come back when the text is cleared.
    for (ui::GetKey *b : {getkey1, getkey2, getkey3, getkey4})
        connect(b->Text1, &QLineEdit::textChanged, this, &TalentQueryWindow::criteriaChanged);
    connect(fgetkey1->Text1, &QLineEdit::textChanged, this, &TalentQueryWindow::criteriaChanged);
    connect(combo1, &QComboBox::currentTextChanged, this, &TalentQueryWindow::criteriaChanged);
    for (ui::ChkBox *c : licences + languages)
        connect(c, &QCheckBox::toggled, this, &TalentQueryWindow::criteriaChanged);
    // Ten blanks still count as empty, because criteriaChanged trims the value.
    fgetkey1->setValue(QString(10, u' '));
    // Stands until confirm puts an answer in its place, so closing the window without one reports
    // NOSHOW.
    pkeyvalue = QStringLiteral("NOSHOW");
}

// One criterion at a time: a filled text disables every other input; a
// ticked licence (language) box disables all but the identity number and
// the other licence (language) boxes.
void TalentQueryWindow::criteriaChanged()
{
    // The order matters: if several are filled, the first one in this array stays enabled.
    QWidget *texts[] = {fgetkey1, getkey1, getkey2, getkey3, getkey4, combo1};
    const auto filled = [this](QWidget *w) {
        if (w == combo1)
            return !combo1->currentText().trimmed().isEmpty();
        if (w == fgetkey1)
            return !fgetkey1->value().trimmed().isEmpty();
        // The cast holds only because the combo box and the lookup box were dealt with above; any
        // other kind of widget added to texts needs its own test.
        return !static_cast<ui::GetKey *>(w)->value().trimmed().isEmpty();
    };
    QWidget *filledText = nullptr;
    for (QWidget *w : texts)
        if (filled(w) && !filledText)
            filledText = w;
    bool licence = false, language = false;
    for (ui::ChkBox *c : std::as_const(licences))
        licence = licence || c->isChecked();
    for (ui::ChkBox *c : std::as_const(languages))
        language = language || c->isChecked();
    // A filled text wins over ticks. Ticking one licence leaves getkey2 and both licence boxes
    // enabled; typing in getkey2 then disables the boxes too, though they keep their ticks. With
    // nothing filled or ticked, every input is enabled again.
    for (QWidget *w : texts)
        w->setEnabled(filledText ? w == filledText
                                 : !(licence || language) || w == getkey2);
    for (ui::ChkBox *c : std::as_const(licences))
        c->setEnabled(!filledText && !language);
    for (ui::ChkBox *c : std::as_const(languages))
        c->setEnabled(!filledText && !licence);
}

void TalentQueryWindow::confirm()
{
    // All inputs are copied, disabled ones included; deciding() then names the one kind of search
    // to run.
    TalentCriteria c;
    c.tradeno = fgetkey1->value();
    c.salesname = getkey1->value();
    c.idno = getkey2->value();
    c.edu = combo1->currentText();
    c.spec = getkey3->value();
    c.add2 = getkey4->value();
    c.bike = licences[0]->isChecked();
    c.car = licences[1]->isChecked();
    c.langche = languages[0]->isChecked();
    c.langtai = languages[1]->isChecked();
    c.langhawa = languages[2]->isChecked();
    c.langeng = languages[3]->isChecked();
    c.langjap = languages[4]->isChecked();
    const TalentCriteria::Kind kind = c.deciding();
    if (kind == TalentCriteria::Kind::None) {
        msgbox(QStringLiteral("S沒輸入何任資料請重新輸入!!"), QStringLiteral("SNothing was entered, please enter again!!"));
        // The window stays open, so the user can enter something and press the button again.
        return;
    }
    db::DataSession *s = session();
    // With no session nothing can be searched, so the window closes with pkeyvalue still NOSHOW.
    if (!s) {
        release();
        return;
    }
    if (kind == TalentCriteria::Kind::Number) {
        // The number is answered before it is looked up, so the caller gets it, padded, even when
        // the message says it is not stored.
        pkeyvalue = answer(padKey(c.tradeno));
        const std::optional<bool> stored = talentStored(s->database(), c.tradeno);
        // A failed read (no value) and a number not found (false) give the same message.
        if (!stored || !*stored)
            msgbox(QStringLiteral("W資料不在檔內"), QStringLiteral("WThe data is not in the file"));
        release();
        return;
    }
    std::optional<db::Cursor> rows = findTalents(s->database(), c);
    // A failed read is reported and leaves the window open with the criteria in place; finding no
    // rows, below, closes it.
    if (!rows) {
        ui::reportReadFailure(s->database().lastError());
        return;
    }
    if (rows->rowCount() == 0) {
        msgbox(QStringLiteral("W資料不在檔內"), QStringLiteral("WThe data is not in the file"));
        // Ten blanks mean that the search found nobody, which the caller can tell apart from
        // NOSHOW.
        pkeyvalue = answer(QString(10, u' '));
        release();
        return;
    }
    // Whichever button closed the list, the row it stood on is the answer.
    showQueryList(*s, std::move(*rows), QStringLiteral("lookint"), okbtn, [this](db::Cursor *list) {
        // With no list, or a list standing past its last row, an empty number is padded, so the
        // answer is blank. The rows were moved into the call and must not be used after it.
        pkeyvalue = answer(padKey(list && !list->eof() ? list->text(u"tradeno") : QString()));
    });
    release();
}

void registerTalentQueryWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("intvfmt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        // Hands over the session of the window that asked, in which confirm then searches.
        return new TalentQueryWindow(r.callerSession());
    });
    const auto col = [](const char *f, const char *caption) {
        return ui::GridColumn{QString::fromLatin1(f), QString::fromUtf8(caption)};
    };
    // The list that confirm opens by this name. It uses the same result variable as answer(), so
    // both ways of finding a person report in one place.
    ui::registerLookup({.name = QStringLiteral("lookint"),
                        .title = QStringLiteral("人才資料瀏覽視窗"),
                        .columns = {col("tradeno", "人才編號"), col("salesname", "姓名"), col("idno", "身份證號"),
                                    col("spec1", "專長1"), col("edu", "學歷"), col("add2", "通訊地址"),
                                    col("drvidbic", "機車"), col("drvidcar", "汽車"), col("langtai", "台語"),
                                    col("langhawa", "客語"), col("langeng", "英語"), col("langjap", "日語")},
                        .resultVariable = kResult,
                        .cursor = ui::LookupCursor::Named});
}

} // namespace qevra::talent

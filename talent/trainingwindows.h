#pragma once
// The pick, query and viewer windows of the training functions: the
// selections over the survey, category, item and training-category pick
// views, the survey-number windows trckfmt and gettradeno, the survey list
// looktrck, the memo viewers looktrnote and looktrplans, and the course-plan
// and survey browsers.
#include "ui/stdforms.h"

class QPlainTextEdit;

namespace qevra::ui {
class FGetKey;
class SCmdBtn;
} // namespace qevra::ui

namespace qevra::talent {

// The 100 characters of seektrckkdct: the category padded to 40 bytes, the
// item text padded to 60.
QString categoryAndItem(const QString &category, const QString &item);

// What looktrplans hands back for the short note trem C(60): the text's
// first 60 bytes, cut at a character boundary, padded with blanks to 60.
QString shortReflection(const QString &text);

// A survey number window: trckfmt (sets cTradeno) or gettradeno (gives the
// number back; an empty text on cancel).
class SurveyNumberWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit SurveyNumberWindow(bool query, QWidget *parent = nullptr);
    ui::FGetKey *fgetkey1;
    ui::SCmdBtn *okbtn, *cancelbtn;

private:
    bool m_query;
};

// looktrnote / looktrplans: the memo `field` of the current row of the
// caller's cursor `alias`, edited in place in modes 1 and 3.
class MemoViewer : public ui::StdForms {
    Q_OBJECT
public:
    MemoViewer(const QString &name, const QString &caption, const QString &alias, const QString &field, int mode,
               db::DataSession *session, QWidget *parent = nullptr);
    QPlainTextEdit *edit;
    ui::SCmdBtn *closebtn;
};

void registerTrainingWindows();

} // namespace qevra::talent

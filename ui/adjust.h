#pragma once
// The customisation windows scr_<window> from descriptions:
//
//   ui::registerAdjust({.name = u"scr_taxwk"_s, .script = u"Scr_taxwk"_s, .screens = 2});
//   ui::registerAdjust({.name = u"scr_pdeptorg"_s, .report = u"pdeptorg"_s, .layout = u"rpdeptorg"_s,
//                       .reportFromOpener = true});
//
// Options that edit a site program instead go in `programs`; what a window
// adds of its own (a second option group, its own OK step) goes in `tune`.
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

namespace qevra::ui {

class CustomisationWindow;
class OpKey;
struct OpenRequest;

// An option that edits the site program `name` of prg in place of its usual
// step (CustomisationWindow::editProgram).
struct AdjustProgram {
    int option = 0;    // 1-based
    QString name;
    QString fileZh = QStringLiteral("欄位名稱調整檔");   // how a missing one is named
    QString fileEn = QStringLiteral("Screen adjustment file");
    bool create = false;   // a missing one is written empty first
};

struct AdjustSpec {
    QString name{};              // scr_<window>, the window set
    QString title{};             // empty: "調整視窗", a report's "調整處理視窗"
    QString script{};            // the site script the screen option edits; empty: the window set's name
    // The report variant: its report window (empty: the screen variant) and
    // the layout its report option edits (empty: the report window's name);
    // `reportFromOpener`: the opener's first argument, when it gives one,
    // names the report window instead.
    QString report{};
    QString layout{};
    bool reportFromOpener = false;
    // The screen variant's options "欄位名稱調整(Screen)": one, or two that
    // edit the same script.
    int screens = 1;
    QStringList captions{};      // the options' texts from the first; an empty one keeps its text
    QList<int> hidden{};         // options hidden (1-based)
    QList<int> disabled{};
    int chosen = 0;              // the option chosen on opening; 0 the first
    QList<AdjustProgram> programs{};
    std::function<void(CustomisationWindow &w, const OpenRequest &request)> tune{};
};

// The window of a description (not opened).
CustomisationWindow *adjustWindow(const AdjustSpec &spec, const OpenRequest &request);
// Registers the window under the description's name.
void registerAdjust(AdjustSpec spec);

// A second option group below the options, under `caption` when given,
// the first chosen: the report option edits `layout(its choice)`.
OpKey *addLayoutChoice(CustomisationWindow &w, const QString &objectName, const QStringList &captions,
                       std::function<QString(int choice)> layout, const QString &caption = {},
                       Qt::Orientation orientation = Qt::Horizontal);

// The customisation window of a window's screen only ("調整視窗"): two
// screen options, the first hidden, the second chosen.
AdjustSpec screenAdjustSpec(const QString &name);
CustomisationWindow *screenAdjust(const QString &name);

} // namespace qevra::ui

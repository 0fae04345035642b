#pragma once
// The selection windows seek<x>: a pick grid over the window's selection
// view, opened modally with the value typed so far, a screen row and a
// column; the view lists the keys at or after that value. The answer is the
// picked key or "NOSHOW".
#include "ui/gridmodel.h"
#include "ui/showgrid.h"
#include "ui/stdforms.h"

#include <functional>
#include <optional>

namespace qevra::ui {

struct SelectionSpec {
    QString name;                       // window set name (seeksales)
    QString captionZh, captionEn;
    QString view;                       // selection view (SALES_SV)
    QList<GridColumn> columns;          // first column: the key
    bool centred = false;               // true: top and left are not used
    double width = 60, height = 20;     // character cells
    bool padAnswer = false;             // the key as stored, blank-padded to its width
};

class SelectionWindow;
// Registers the picker of `spec` (its name): a selection over the caller's
// session; `tune` adds what the window has of its own, at each open.
void registerPicker(SelectionSpec spec, std::function<void(SelectionWindow *)> tune = {});

class SelectionWindow : public StdForms {
    Q_OBJECT
public:
    explicit SelectionWindow(SelectionSpec spec, db::DataSession *callerSession, QWidget *parent = nullptr);
    bool answersCaller() const override { return true; }
    ShowGrid *Showgrid1;
    const SelectionSpec &spec() const { return m_spec; }
    db::Cursor *cursor() { return m_cursor ? &*m_cursor : nullptr; }
    // Reads the selection view again, for `key` when it takes a parameter,
    // and shows it; false when it cannot be read.
    bool requery(const QString &key);

protected:
    // The start value, row and column replace the rights step.
    void initWindowSet(const OpenArgs &args) override;

private:
    SelectionSpec m_spec;
    std::optional<db::Cursor> m_cursor;
    GridModel *m_model;
};

// The employee picker (員工資料選擇視窗) and the phrase picker (片語選擇視窗).
SelectionSpec seeksalesSpec();
SelectionSpec seekphraSpec();
// Registers the windows of the class library (the two pickers).
void registerClassLibraryWindows();

} // namespace qevra::ui

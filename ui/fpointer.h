#pragma once
// fpointer, the record navigator: first, previous, next, last and browse.
// A move goes through the window's RecordSet (Navigator), re-reads the item
// views and redraws the window.
#include <QPushButton>
#include <QWidget>

#include "ui/recordset.h"

#include <functional>
#include <optional>

namespace qevra::ui {

class FPointer : public QWidget {
    Q_OBJECT
public:
    explicit FPointer(QWidget *parent = nullptr);
    QPushButton *topbtn, *backbtn, *nextbtn, *endbtn, *browbtn;

    void setRecords(RecordSet *records) { m_records = records; }
    // The server or local-query mode (psqlview, pcsview): keys read by queries.
    std::optional<Navigator::KeyQueries> keyQueries;
    // 1 at the first record, 2 at the last, 3 all on; others change nothing.
    void onoffbtn(int mode);

    virtual void topClick();
    virtual void backClick();
    virtual void nextClick();
    virtual void endClick();
    // The browse step; each window gives it its own (see browseStep).
    virtual void browClick()
    {
        if (browse)
            browse();
    }
    std::function<void()> browse;

private:
    void go(int (Navigator::*step)());
    RecordSet *m_records = nullptr;
};

} // namespace qevra::ui

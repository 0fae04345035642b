#pragma once
// The operation help windows: helpkv (系統操作說明), the list of entries by
// number and subject beside the chosen entry's text, opened by the menu and
// by the help bar's 說明 with its topic; the picker seekhelp over HELPKV_SV;
// the browse lookhelp over the caller's current cursor (cancel: ten
// blanks); the print window phelpkv, one report rphelpkv per entry.
#include "output/reportwindow.h"
#include "ui/families.h"
#include "ui/selectionwindow.h"
#include "ui/stdforms.h"

#include <functional>

class QPlainTextEdit;
class QTableWidget;

namespace qevra::admin {

class HelpViewer : public ui::StdForms {
    Q_OBJECT
public:
    explicit HelpViewer(QString topic = {}, QWidget *parent = nullptr);
    QTableWidget *list;
    QPlainTextEdit *text;
    ui::SCmdBtn *closebtn;
    // The entry shown (its number), empty when none.
    QString currentNumber() const;

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    void showRow(int row);
    QString m_topic;
    QStringList m_details;
};

class LookHelpWindow : public ui::BrowseWindow {
    Q_OBJECT
public:
    LookHelpWindow(db::Cursor *cursor, QWidget *parent = nullptr);

protected:
    void initWindowSet(const OpenArgs &args) override;
};

class HelpPrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit HelpPrintWindow(output::ReportDriver *driver, QWidget *parent = nullptr);

protected:
    void openDataEnvironment() override;
};

ui::SelectionSpec seekhelpSpec();
// The driver phelpkv prints with (the program's by default; tests put theirs).
std::function<output::ReportDriver *()> &helpReportDriver();
// Opens helpkv on a topic (the help bar's 說明).
void showHelpTopic(const QString &topic, QWidget *caller);

} // namespace qevra::admin

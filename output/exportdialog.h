#pragma once
// The export options dialog: the format of the pressed button (not to be
// changed), the file name, all pages or a range, the hint; 產生檔案 or 取消.
#include "output/export.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qevra::output {

class FrmOptions : public QDialog {
    Q_OBJECT
public:
    FrmOptions(CusOptions *options, const QString &hint, QWidget *parent = nullptr);

    CusOptions *oOptions() const { return m_options; }
    QComboBox *formatList() const { return m_format; }
    QLineEdit *fileName() const { return m_file; }
    QPushButton *browseButton() const { return m_browse; }
    QRadioButton *option1() const { return m_all; }
    QRadioButton *option2() const { return m_range; }
    QLineEdit *rangeBox() const { return m_rangeBox; }
    QLabel *hintLabel() const { return m_hint; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The folder and name picked in a save dialog; replaced in tests.
    using ChooseFile = std::function<QString(const QString &suggested, const QString &filter)>;
    void setChooseFile(ChooseFile choose) { m_choose = std::move(choose); }

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    CusOptions *m_options;
    QComboBox *m_format;
    QLineEdit *m_file;
    QPushButton *m_browse;
    QRadioButton *m_all, *m_range;
    QLineEdit *m_rangeBox;
    QLabel *m_hint;
    QPushButton *m_ok, *m_cancel;
    ChooseFile m_choose;
    void browse();
};

} // namespace qevra::output

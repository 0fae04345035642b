#pragma once
// The employee certificate window saleslic (員工証照建立系統) on the
// maintenance-window base: an employee of SALES_V with his certificate lines
// LICITEM_V. Add and print are hidden; the header boxes are written to
// SALES; the delete removes his certificate lines only. Also the attachment
// viewer licdocft and the certificate list psallic (layout rpsallic).
#include "output/reportwindow.h"
#include "ui/controls.h"
#include "ui/maintwindow.h"

#include <QLabel>

#include <functional>
#include <memory>

namespace qevra::personnel {

class SalesLicWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit SalesLicWindow(QWidget *parent = nullptr);
    ui::GetKey *getkey1, *getkey2, *getkey3, *getkey4;   // name, record date, start date, ID
    ui::OpKey *sexkey;

    // The delete command: after "是否確定刪除?" the employee's certificate lines go.
    void deleteCertificates();
    // The line's "瀏覽" button: licdocft over the line's attachment.
    void showAttachment(int line);
    // The attachment cell's double-click while editing: a picture file.
    void chooseAttachment(int line);
    // The certificate name of a line's type (blank when none).
    QString typeName(const QString &licno) const;
    // The file chooser of the attachment cell (a picture file; empty when cancelled).
    std::function<QString(QWidget *parent)> chooseFile;

protected:
    void prepareSave() override;
    void dataOpened() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// licdocft: the certificate's type and number and its picture (the stored
// name in the installation's jpg folder), scaled to the window with its
// proportions kept; nothing is shown for a file that is not a picture.
class LicDocWindow : public ui::StdForms {
    Q_OBJECT
public:
    LicDocWindow(const QString &licno, const QString &licsnno, const QString &path, QWidget *parent = nullptr);
    ui::GetKey *getkey1, *getkey2;
    QLabel *picture;
    ui::SCmdBtn *closebtn;
    // Whether a picture was decoded.
    bool hasPicture() const { return !m_image.isNull(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scalePicture();
    QImage m_image;
};

// The certificate list psallic.
class SalLicPrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit SalLicPrintWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~SalLicPrintWindow() override;
    QLineEdit *typeName;

protected:
    void Load() override;
    void initWindowSet(const OpenArgs &args) override;

private:
    std::unique_ptr<output::ReportDriver> m_ownDriver;
};

void registerLicenceWindows();

} // namespace qevra::personnel

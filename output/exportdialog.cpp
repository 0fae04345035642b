/*
 * Fills in a CusOptions record through a modal window. The constructor turns the record into
 * widget states, settling the format first because the file name's extension follows from it. The
 * browse step changes only the name box, so the record's scope and file name stay as given until
 * the window ends. accept() then copies both back and reject() empties the file name. Callers
 * therefore read the outcome from the record, not from a dialog result.
 */
#include "output/exportdialog.h"

#include "runtime/msgbox.h"
#include "ui/pathbox.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qevra::output {

FrmOptions::FrmOptions(CusOptions *options, const QString &hint, QWidget *parent)
    : QDialog(parent), m_options(options)
{
    const bool en = englishMode();
    setModal(true);
    // No control box: only the two buttons end the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(en ? QStringLiteral("File conversion window") : QStringLiteral("轉檔處理視窗"));

    m_format = new QComboBox(this);
    for (const FormatRow &row : formatRows())
        m_format->addItem(row.text, row.code);
    // Display only: the rest of the dialog reads the format from m_options->cTarget, not from this
    // list.
    m_format->setEnabled(false);
    m_file = new QLineEdit(this);
    ui::makePathBox(m_file);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    // Enter keeps meaning the OK button, even while this one has the focus.
    m_browse->setAutoDefault(false);
    m_all = new QRadioButton(QStringLiteral("全部"), this);
    m_range = new QRadioButton(QStringLiteral("頁次:"), this);
    auto *group = new QButtonGroup(this);
    group->addButton(m_all, 1);
    group->addButton(m_range, 2);
    m_rangeBox = new QLineEdit(this);
    // Each side takes up to three digits, none of them required, so "5-9" is as valid as
    // "005-009". Left blank, text() still gives "-", which is not the empty scope that means all
    // pages.
    m_rangeBox->setInputMask(QStringLiteral("000-000"));
    auto *rangeLabel = new QLabel(QStringLiteral("請輸入頁次範圍,且以一分開(如 5-9)"), this);
    m_hint = new QLabel(hint, this);
    m_hint->setWordWrap(true);
    m_ok = new QPushButton(en ? QStringLiteral("&Generated file") : QStringLiteral("產生檔案(&G)"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(en ? QStringLiteral("&Canceled") : QStringLiteral("取   消(&C)"), this);
    m_cancel->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(en ? QStringLiteral("Format:") : QStringLiteral("檔案格式:"), this), 0, 0);
    grid->addWidget(m_format, 0, 1, 1, 2);
    grid->addWidget(new QLabel(en ? QStringLiteral("File Name:") : QStringLiteral("檔案名稱:"), this), 1, 0);
    grid->addWidget(m_file, 1, 1);
    grid->addWidget(m_browse, 1, 2);
    auto *pages = new QHBoxLayout;
    pages->addWidget(m_all);
    pages->addWidget(m_range);
    pages->addWidget(m_rangeBox);
    pages->addStretch();
    grid->addLayout(pages, 2, 0, 1, 3);
    grid->addWidget(rangeLabel, 3, 0, 1, 3);
    grid->addWidget(m_hint, 4, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(buttons);
    setMinimumWidth(420);

    // The row of the pressed button's format; the name takes its extension.
    const int row = qMax(0, formatRow(m_options->cTarget));
    m_format->setCurrentIndex(row);
    // An unknown code gives -1, which becomes row 0, so cTarget takes the first row's code. This
    // must precede the file name, whose extension is built from cTarget.
    if (row <= formatRow(target::XML))
        m_options->cTarget = formatRows().at(row).code;
    m_file->setText(defaultFileName(m_options->cOutputFile, m_options->cTarget));

    connect(m_range, &QRadioButton::toggled, m_rangeBox, &QLineEdit::setEnabled);
    if (m_options->cPagescope.isEmpty()) {
        m_all->setChecked(true);
        // Needed explicitly: m_range starts unchecked, so checking m_all emits no toggled signal
        // from it and the box would stay enabled.
        m_rangeBox->setEnabled(false);
    } else {
        m_range->setChecked(true);
        m_rangeBox->setEnabled(true);
        m_rangeBox->setText(m_options->cPagescope);
    }
    connect(m_ok, &QPushButton::clicked, this, &FrmOptions::accept);
    connect(m_cancel, &QPushButton::clicked, this, &FrmOptions::reject);
    connect(m_browse, &QPushButton::clicked, this, &FrmOptions::browse);
    // The save dialog asks nothing about an existing file, as the overwrite question comes after
    // this dialog in ReportConverter::convert.
    m_choose = [this](const QString &suggested, const QString &filter) {
        return QFileDialog::getSaveFileName(this, windowTitle(), suggested, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
}

void FrmOptions::browse()
{
    const QString ext = fileExtension(m_options->cTarget);
    QString suggested = m_file->text().trimmed();
    if (QFileInfo(suggested).isRelative())
        suggested = QDir::current().absoluteFilePath(suggested);
    // For XLS the filter reads "XLSX (*.XLSX *.xlsx)", covering both cases where file names are
    // case-sensitive.
    const QString chosen = m_choose(suggested, QStringLiteral("%1 (*.%2 *.%3)").arg(ext, ext, ext.toLower()));
    if (chosen.isEmpty())
        return;
    // The format stays the button's: a name without the extension gets it.
    QString name = QDir::toNativeSeparators(chosen);
    // Only a name with no suffix at all is completed: "report" becomes "report.XLSX", while
    // "report.v2" stays as chosen.
    if (QFileInfo(name).suffix().isEmpty())
        name += u'.' + ext;
    m_file->setText(name);
}

// A blank file name ends the same way as cancelling, since an empty cOutputFile is the cancel
// mark.
void FrmOptions::accept()
{
    m_options->cPagescope = m_all->isChecked() ? QString() : m_rangeBox->text();
    m_options->cOutputFile = m_file->text().trimmed();
    QDialog::accept();
}

// Also reached by Esc through QDialog. The name must be cleared because the record may have come
// in with a suggested one.
void FrmOptions::reject()
{
    m_options->cOutputFile.clear();
    QDialog::reject();
}

// Skips QDialog's own handling, which would reject, so a close request from the window system
// leaves the dialog open.
void FrmOptions::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void askExportOptions(CusOptions &options, const QString &hint, QWidget *parent)
{
    FrmOptions dlg(&options, hint, parent);
    dlg.exec();
}

} // namespace qevra::output

#pragma once
// The converter windows: gethour (hours and minutes to days), getmin
// (minutes to hours), getoth (the weekday overtime total), gethour2 (hours
// to days at 8 a day) and gethour1old (hours to days). Each is modal and
// hands back its number as pkeyvalue, or "-999" when the user quits. The
// arithmetic is converters.h's.
//
//   QString days = WindowRegistry::instance().openModal("gethour", {30, 4, 8, 3}, cell);
#include "runtime/decimal.h"

#include <QGridLayout>
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/stdforms.h"

namespace qevra::attendance {

// Shared parts: the confirm and quit buttons, the mode taken from the
// caller, the boxes editable only in modes 1 and 3.
class ConverterWindow : public ui::StdForms {
    Q_OBJECT
public:
    ConverterWindow(const QString &name, const QString &caption, QWidget *parent = nullptr);
    ui::SCmdBtn *surebtn, *quitbtn;
    // The days decimals of the run (getmark(273,1)).
    static int dayDecimals();
    static Decimal number(const ui::STextBox *box);
    static void show(ui::STextBox *box, const Decimal &v, int decimals);
    // What a box shows: `whole` digits, `decimals` places, a minus sign when
    // `negative`. An editable box takes only that.
    struct Picture {
        int whole, decimals = 0;
        bool negative = false;
    };

protected:
    // A numeric box with its label, in the row `row` of the window.
    ui::STextBox *addBox(const QString &name, const QString &before, const QString &after, int row, bool editable,
                         Picture picture);
    void applyMode();
    virtual Decimal result() = 0;
    void initWindowSet(const OpenArgs &args) override;
    // The parameters of the call, after the mode was taken from them.
    virtual void start(const QVariantList &args) = 0;
    // Index of the mode among the parameters (-1: none, mode 3).
    int modeIndex = -1;
    int resultDecimals = 2;

private:
    void confirm();
    QList<ui::STextBox *> m_editable;
    QGridLayout *m_grid;
};

class GethourWindow : public ConverterWindow {
    Q_OBJECT
public:
    explicit GethourWindow(QWidget *parent = nullptr);
    ui::STextBox *hours, *minutes, *perday, *days;
    void recompute();

protected:
    Decimal result() override;
    void start(const QVariantList &args) override;
};

class GetminWindow : public ConverterWindow {
    Q_OBJECT
public:
    explicit GetminWindow(QWidget *parent = nullptr);
    ui::STextBox *minutes, *hours;
    void recompute();

protected:
    Decimal result() override;
    void start(const QVariantList &args) override;
};

class GetothWindow : public ConverterWindow {
    Q_OBJECT
public:
    explicit GetothWindow(QWidget *parent = nullptr);
    ui::STextBox *total;

protected:
    Decimal result() override;
    void start(const QVariantList &args) override;
};

class Gethour2Window : public ConverterWindow {
    Q_OBJECT
public:
    explicit Gethour2Window(QWidget *parent = nullptr);
    ui::STextBox *hours, *perday, *days;
    void recompute();

protected:
    Decimal result() override;
    void start(const QVariantList &args) override;
};

class Gethour1oldWindow : public ConverterWindow {
    Q_OBJECT
public:
    explicit Gethour1oldWindow(QWidget *parent = nullptr);
    ui::STextBox *hours, *perday, *days;
    void recompute();

protected:
    Decimal result() override;
    void start(const QVariantList &args) override;
};

void registerConverterWindows();

} // namespace qevra::attendance

#pragma once
// Controls wide enough for what they show. A box learns the widest value of
// its field from the field binding (or its window); before a window is first
// shown fitWindow widens
//  - captions narrower than their text,
//  - boxes narrower than their widest value (a captioned box grows to the
//    right, its caption keeping its width),
//  - grid columns narrower than their heading or their widest value,
// and then the window itself, to hold its controls.
#include "database/tabledef.h"

#include <QString>
#include <QStringList>

#include <optional>

class QAbstractButton;
class QAbstractItemView;
class QLineEdit;
class QTableView;
class QWidget;

namespace qevra::ui {

// A text field wider than this many bytes (names and addresses of 80,
// remarks of 200) shows this much, fifteen Chinese characters, and scrolls
// the rest.
inline constexpr int kWidestShownBytes = 30;

// The texts one of which is the widest value of a field as boxes and grids
// show it: a text field's bytes as digits and as Chinese characters, a
// number's width, a date in the run's date mode. `decimals` (when not
// negative) is the picture's places of a number. Empty for memo and general
// fields.
QStringList widestTexts(const db::Column &column, int decimals = -1);
// The widest value a box must show whole, when it is known.
void setWidestTexts(QLineEdit *box, const QStringList &texts);
QStringList widestTexts(const QLineEdit *box);
// The field a box shows: the one it is bound to, or one its window names
// (a name looked up beside a code, a field of another table, a date, a text
// of so many bytes); the box learns its widest value from it.
void setShownField(QLineEdit *box, const db::Column &column);
// A field of a catalogue table or view (TABLE.field), as the table layer
// reads it; none when the catalogue has no such field.
std::optional<db::Column> catalogueColumn(QStringView table, QStringView field);
// The field TABLE.field of the catalogue a box shows, named so. A name the
// catalogue lacks is the window's fault: it is warned of and kept in
// unknownShownFields, and the box is left unmeasured.
std::optional<db::Column> shownColumn(QStringView table, QStringView field);
void setShownField(QLineEdit *box, QStringView table, QStringView field);
QStringList unknownShownFields();
std::optional<db::Column> shownField(const QLineEdit *box);
// Columns of no table for boxes that show a date, a text of `bytes` bytes
// (a month key, a code of a given width) or a number of `width` places.
db::Column shownDate();
db::Column shownText(int bytes);
db::Column shownNumber(int width, int decimals = 0);
// Texts a grid column shows besides its field's values (a name drawn from
// the code it holds): the fit makes room for the widest of them too.
void setColumnWidestTexts(QAbstractItemView *grid, int column, const QStringList &texts);
// A caption standing above `control`, in the same parent: when the fit moves
// the control aside, the caption's left edge follows it.
void setHeading(QWidget *caption, QWidget *control);
// Pixels the widest of `texts` takes in the widget's font.
int widestPixels(const QWidget *w, const QStringList &texts);

// Pixels of text a box shows without scrolling.
int textRoom(const QLineEdit *box);
// Pixels a button needs for its caption and picture (a check or option
// button: its mark too).
int buttonPixels(const QAbstractButton *b);
// Pixels a caption's text takes (the longest line).
int captionPixels(const QWidget *w, const QString &text);
// The width of grid column `column` that shows its heading whole, and the
// width that shows its widest value (0 when not known).
int headingWidth(const QAbstractItemView *grid, int column);
int valueWidth(const QAbstractItemView *grid, int column);
// The pixels a grid's shown columns need side by side: each as wide as its
// heading and its widest value; one whose values are not known, or that
// stretches or fits its contents, as wide as it is.
int columnsWidth(const QTableView *grid);

// Widgets whose children are their own business (scroll bars, viewports).
bool isLeafControl(const QWidget *w);
// A frame or group drawn behind the controls standing on it.
bool isBackdrop(const QWidget *w);

// Widens what is too narrow (see above); run once before the window shows.
// A window laid out by its layout widens for its grid's columns up to
// `widest` pixels.
void fitWindow(QWidget *window, int widest = -1);

} // namespace qevra::ui

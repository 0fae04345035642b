#pragma once
// The font of boxes and grids: Latin letters and digits exactly half as wide
// as a Chinese character, which is two character cells of the form's font.
// A code-page-950 byte then takes one cell whatever it is, so a box or a
// column of n cells shows n bytes of any value. Header-only, so that the
// shared test main installs it as the program does:
//
//   QApplication app(argc, argv);
//   qevra::ui::installDataFont();
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QStringList>

namespace qevra::ui {

// The data font for a form font: a Chinese character of two cells.
inline QFont dataFont(const QFont &formFont)
{
    QFont f(formFont);
    // A Ming face as the captions', whose line fits a box of 1.6 cells; the
    // mono sans faces, a line higher, where it is missing.
    f.setFamilies({QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UMing HK"),
                   QStringLiteral("Noto Sans Mono CJK TC"), QStringLiteral("Noto Sans Mono CJK HK"),
                   QStringLiteral("Noto Sans Mono CJK SC")});
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(2 * QFontMetrics(formFont).averageCharWidth());
    return f;
}

// Every text box and grid of the program in the data font.
inline void installDataFont()
{
    const QFont f = dataFont(QApplication::font());
    QApplication::setFont(f, "QLineEdit");
    QApplication::setFont(f, "QAbstractItemView");
}

} // namespace qevra::ui

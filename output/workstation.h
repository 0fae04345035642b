#pragma once
// Small routines about the workstation: a desktop shortcut to the program
// (genlnk), the operating system's name (getOS), its IPv4 address
// (GetLoIp), one field of a delimited text (getMarkStr) and the start-up of
// a pick window (Showinit).
#include <QString>

namespace qevra::ui {
class SelectionWindow;
}

namespace qevra::output {

// A shortcut named `name` (trimmed) on the desktop to `target`, started in
// `workingFolder` with the icon `icon`: a desktop entry (name.desktop) on
// Linux and kin, a shortcut (name.lnk) through Qt on Windows. An existing one
// of that name is replaced. `desktopFolder` empty: the user's desktop.
// False when it cannot be written.
bool genlnk(const QString &name, const QString &target, const QString &icon, const QString &workingFolder,
            const QString &desktopFolder = {});
// The text of a desktop entry for genlnk.
QString desktopEntry(const QString &name, const QString &target, const QString &icon, const QString &workingFolder);

// The operating system's name by the version text ("6.01") and whether it
// is a workstation product, and the bitness: "WIN7 (64-bit)", "(Unknown) (64-bit)".
QString osName(const QString &versionText, bool workstation);
QString getOS();

// The first IPv4 address of an interface that is up and not the loopback,
// "!!!!" when there is none.
QString GetLoIp();

// Field n (1-based) of the text cut at the one-character delimiter; empty
// past the last field.
QString getMarkStr(const QString &text, const QString &delimiter, int n);

// The start-up of a pick window: the key into pkeyvalue, the window to the
// top and left (character cells), its own view read again for the key.
void Showinit(ui::SelectionWindow &window, const QString &key, double top, double left);

} // namespace qevra::output

#pragma once
// Fonts named by layouts (often Windows names) mapped to installed fonts.
#include "output/layout.h"

#include <QFont>

namespace qevra::output {

// 標楷體 / DFKai-SB -> AR PL UKai TW; 新細明體 / 細明體 / PMingLiU / MingLiU ->
// AR PL UMing TW, else Noto Serif CJK TC; 微軟正黑體 / Microsoft JhengHei ->
// Noto Sans CJK TC; a family that is installed is kept; anything else gets
// the default Chinese serif font.
QString mapFontFamily(const QString &family);
QFont toQFont(const FontSpec &spec);

} // namespace qevra::output

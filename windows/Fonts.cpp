/*
 * Builds the forms' fonts, with the fallback families registered before the first font is made.
 */
#include "Fonts.h"

#include <QStringList>

namespace {
constexpr auto kFamily = "MS Sans Serif";
}

QFont FormFont(int pixelHeight, QFont::Weight weight, bool underline)
{
    // The static's initialiser runs on the first call only, so later calls register nothing again.
    static const bool substituted = [] {
        QFont::insertSubstitutions(kFamily, {"Liberation Sans", "Arial"});
        return true;
    }();
    (void)substituted;

    QFont font(kFamily);
    font.setPixelSize(pixelHeight);
    font.setWeight(weight);
    font.setUnderline(underline);
    return font;
}

QFont DefaultFormFont()
{
    return FormFont(11);
}

#include "widgets/TextUtil.h"

const std::locale& TextUtil::commaLocale() {
    // The locale owns the facet (reference counted by the standard library).
    static const std::locale locale(std::locale::classic(), new comma_numpunct());
    return locale;
}

template std::string TextUtil::formatWithCommas<int>(int value);

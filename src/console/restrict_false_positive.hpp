// GCC 12 at -O3 reports -Wrestrict inside libstdc++ for `"literal" + std::string&&`: the
// compiler cannot prove that the temporary and the literal do not overlap (they never do; GCC 13
// no longer warns). These two marks silence that one warning around such an expression only,
// so that -Wrestrict still catches real overlaps everywhere else.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define VELDORAN_RESTRICT_FALSE_POSITIVE_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define VELDORAN_RESTRICT_FALSE_POSITIVE_END _Pragma("GCC diagnostic pop")
#else
#define VELDORAN_RESTRICT_FALSE_POSITIVE_BEGIN
#define VELDORAN_RESTRICT_FALSE_POSITIVE_END
#endif

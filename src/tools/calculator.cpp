/*
 * Offers the golden-section factors and desktop calculator names, and multiplies or divides a
 * number by a factor, sending the result through single precision before writing it with two
 * decimals.
 */
#include "tools/calculator.h"

#include "market/numbers.h"

#include <cmath>
#include <limits>

const std::vector<std::string>& goldenSectionFactors() {
    static const std::vector<std::string> factors = {"0.236", "0.382", "0.5",  "0.618",
                                                     "0.809", "1.382", "1.618"};
    return factors;
}

std::optional<std::string> goldenSectionResult(std::string_view number, int operatorIndex,
                                               std::string_view factor) {
    if (operatorIndex != 0 && operatorIndex != 1) {
        return std::nullopt;
    }
    double a = toDouble(number);
    double b = toDouble(factor);
    // A factor of zero gives an infinity or NaN here, which the isfinite check catches.
    double r = operatorIndex == 0 ? a * b : a / b;
    // Converting a value beyond single precision's range is undefined; such a result (and a
    // division by zero) has no number to show.
    if (!std::isfinite(r) || std::fabs(r) > std::numeric_limits<float>::max()) {
        return "结果：--";
    }
    return "结果：" + formatFixed2(static_cast<double>(static_cast<float>(r)));
}

const std::vector<std::string>& calculatorPrograms() {
    static const std::vector<std::string> programs = {"gnome-calculator", "kcalc", "galculator",
                                                      "xcalc"};
    return programs;
}

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The golden-section ratios the calculator offers, in the order of its list.
const std::vector<std::string>& goldenSectionFactors();

// "结果：" + the number multiplied (operator 0) or divided (operator 1) by the factor, with two
// decimals. The result passes through single precision on the way, so only about seven
// significant digits survive; a result beyond its range (or of a division by zero) reads
// "结果：--". Nothing for any other operator.
std::optional<std::string> goldenSectionResult(std::string_view number, int operatorIndex,
                                               std::string_view factor);

// Desktop calculators to try, most common first.
const std::vector<std::string>& calculatorPrograms();

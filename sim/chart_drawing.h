#pragma once

#include "price_walk.h"

#include <string>
#include <vector>

// The chart pictures, drawn from the price walk and encoded as GIF like the real chart
// service's. Same size as the service's pictures.
inline constexpr int kChartWidth = 545;
inline constexpr int kChartHeight = 300;

// Candles for the day, week and month charts: red when the bar closed at or above its open.
std::string candleChartGif(const std::vector<Bar>& bars);

// The minute line of today against yesterday's close.
std::string minuteChartGif(const std::vector<double>& line, double previousClose);

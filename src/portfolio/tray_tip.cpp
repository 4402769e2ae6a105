/*
 * Builds the tray tip from a refresh: nothing without rows, a failure line when no quote came,
 * otherwise the last row's totals and the time.
 */
#include "portfolio/tray_tip.h"

std::optional<std::string> monitorTrayTip(const MonitorRefresh& refresh, const std::string& time) {
    if (refresh.rows.empty()) {
        return std::nullopt;
    }
    if (refresh.quotes.empty()) {
        return "岚湖股票监控\n" + time + " 刷新失败：未取得任何行情";
    }
    const MonitorRow& total = refresh.rows.back();
    return "岚湖股票监控\n总盈亏：" + total[kProfitColumn] + "元\n当日盈亏：" +
           total[kDayProfitColumn] + "元\n" + time + " 刷新";
}

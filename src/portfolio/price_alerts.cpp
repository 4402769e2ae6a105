/*
 * Checks the alert dialog's three boxes, keeps the rules per stock code, and turns each refresh's
 * quotes into firings while remembering which rules were true, so a rule fires only as it becomes
 * true; it also writes and reads the alerts file. The kBoxes table ties each AlertKind to its
 * AlertRule member, title, example and notice sign, and checking, observing, setRule and the
 * notice text all walk it. PriceAlerts holds the settings and the m_true set, and replaceSettings,
 * setRule and followHoldings clear the marks they touch, so a new or changed rule starts unfired.
 * Decoding reuses checkAlertRule and takes only rule lines whose fields encode back to the same
 * bytes.
 */
#include "portfolio/price_alerts.h"

#include "market/numbers.h"
#include "platform/charset.h"
#include "platform/folders.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Bounds for isBoxNumber: "12345678.125" passes, while "123456789" (nine whole digits) and
// "1.2345" (four decimals) are refused.
constexpr std::size_t kMaxWholeDigits = 8;
constexpr std::size_t kMaxDecimals = 3;
// The change box holds a percent without its sign, so anything above 100 is refused.
constexpr double kMaxChangePercent = 100;

// One row per alert kind; field points at the AlertRule member holding that box's text, so loops
// read rule.*box.field instead of switching on the kind.
struct AlertBox {
    AlertKind kind;
    std::string AlertRule::*field;
    const char* title;   // as the dialog and its messages name it
    const char* example; // a number that fits the box
    const char* sign;    // how the notice writes the rule
};

// The order matters: checkAlertRule reports the first refused box in this order, and observe
// returns one quote's firings in this order.
constexpr std::array kBoxes = {
    AlertBox{AlertKind::AtOrAbove, &AlertRule::atOrAbove, "上限价格", "12.50", "价格 ≥ "},
    AlertBox{AlertKind::AtOrBelow, &AlertRule::atOrBelow, "下限价格", "9.80", "价格 ≤ "},
    AlertBox{AlertKind::ChangeBeyond, &AlertRule::changeBeyond, "涨跌幅", "5", "涨跌幅 ≥ ±"},
};

// Each AlertKind has exactly one row in kBoxes, so for these three kinds the search always finds a
// row and the dereference stays inside the array.
const AlertBox& boxOf(AlertKind kind) {
    return *std::find_if(kBoxes.begin(), kBoxes.end(),
                         [kind](const AlertBox& box) { return box.kind == kind; });
}

// Only spaces and tabs are stripped. A text of blanks, or an empty one, gives an empty view, so a
// box of spaces counts as unfilled; "  9.8\t" gives "9.8".
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    std::size_t start = text.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

bool isDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits, then optionally a point and one to three digits.
bool isBoxNumber(std::string_view text) {
    // Without a point, find returns npos and substr(0, npos) takes the whole text. "12." (no
    // decimals) and ".5" (no whole part) are both refused, and since no sign is accepted,
    // negatives fail here.
    std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    if (whole.empty() || whole.size() > kMaxWholeDigits || !isDigits(whole)) {
        return false;
    }
    if (point == std::string_view::npos) {
        return true;
    }
    std::string_view decimals = text.substr(point + 1);
    return !decimals.empty() && decimals.size() <= kMaxDecimals && isDigits(decimals);
}

// Why the box's text cannot be a rule, or nothing when it can.
std::optional<std::string> boxRefusal(const AlertBox& box, std::string_view text) {
    if (!isBoxNumber(text)) {
        return std::string(box.title) + "只能填写数字（最多三位小数），例如 " + box.example + "。";
    }
    // The format alone still lets "0" or "0.000" through, hence this separate check.
    if (toDouble(text) <= 0) {
        return std::string(box.title) + "必须大于 0。";
    }
    if (box.kind == AlertKind::ChangeBeyond && toDouble(text) > kMaxChangePercent) {
        return std::string(box.title) + "不能超过 100。";
    }
    return std::nullopt;
}

// Whether the rule of this kind holds for the quote.
bool holds(AlertKind kind, const std::string& line, const AlertQuote& quote) {
    // The price lines compare the quote's price with the number as doubles. The change rule
    // compares the absolute change, so a fall of -6 holds for a line of 5.
    double price = toDouble(quote.price);
    switch (kind) {
    case AlertKind::AtOrAbove:
        return price >= toDouble(line);
    case AlertKind::AtOrBelow:
        return price <= toDouble(line);
    case AlertKind::ChangeBeyond:
        break;
    }
    return std::fabs(toDouble(quote.changePercent)) >= toDouble(line);
}

bool hasHolding(const std::vector<Holding>& holdings, const std::string& code) {
    return std::any_of(holdings.begin(), holdings.end(),
                       [&](const Holding& holding) { return holding.code == code; });
}

// The file's lines.
constexpr std::string_view kPauseKey = "pause=";
constexpr std::string_view kSoundKey = "sound=";
constexpr std::string_view kAlertKey = "alert=";
constexpr std::string_view kLineEnd = "\r\n";

std::string flagLine(std::string_view key, bool on) {
    return std::string(key) + (on ? "1" : "0") + std::string(kLineEnd);
}

// Only an exact "0" or "1" counts; anything else, such as " 1" or an empty value, makes the line
// damage.
std::optional<bool> flagValue(std::string_view value) {
    if (value == "0" || value == "1") {
        return value == "1";
    }
    return std::nullopt;
}

// "<code>,<a>,<b>,<p>": the code is everything before the last three commas.
std::optional<std::pair<std::string, AlertRule>> ruleLine(std::string_view value) {
    // Splits from the right: i runs 2, 1, 0, and each pass takes the text after the last comma
    // that remains. Whatever is left is the code, so a code containing commas survives.
    // "sh600000,12.5,,5" gives {"12.5", "", "5"} and the code "sh600000"; fewer than three commas
    // gives nothing.
    std::array<std::string_view, 3> numbers;
    for (std::size_t i = numbers.size(); i-- > 0;) {
        std::size_t comma = value.rfind(',');
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        numbers[i] = value.substr(comma + 1);
        value = value.substr(0, comma);
    }
    // checkAlertRule trims its input, so requiring each checked number to equal its raw field
    // refuses fields with blanks, which the encoder never writes.
    AlertRuleCheck check = checkAlertRule(numbers[0], numbers[1], numbers[2]);
    std::string code = gbkToUtf8(value);
    // The writer never writes a code that does not read back as the same bytes.
    if (value.empty() || utf8ToGbk(code) != value || !check.rule ||
        check.rule->atOrAbove != numbers[0] || check.rule->atOrBelow != numbers[1] ||
        check.rule->changeBeyond != numbers[2]) {
        return std::nullopt;
    }
    return std::pair{std::move(code), *check.rule};
}

// Takes one line into the settings; false when it is not one the file holds.
bool takeLine(std::string_view line, AlertSettings& settings) {
    // The pause and sound keys are the same length, so kPauseKey.size() strips either key.
    if (line.starts_with(kPauseKey) || line.starts_with(kSoundKey)) {
        std::optional<bool> flag = flagValue(line.substr(kPauseKey.size()));
        if (flag) {
            (line.starts_with(kPauseKey) ? settings.paused : settings.sound) = *flag;
        }
        return flag.has_value();
    }
    if (!line.starts_with(kAlertKey)) {
        return false;
    }
    auto rule = ruleLine(line.substr(kAlertKey.size()));
    // insert fails when the code is already present; the later line then counts as damage and the
    // first rule stays.
    return rule && settings.rules.insert(std::move(*rule)).second;
}

} // namespace

// The boxes are trimmed before any check. Empty boxes are skipped in the loop, and the low and
// high lines are compared only when both are filled: at or above 10 with at or below 12 is
// refused.
AlertRuleCheck checkAlertRule(std::string_view atOrAbove, std::string_view atOrBelow,
                              std::string_view changeBeyond) {
    AlertRule rule{std::string(trimmed(atOrAbove)), std::string(trimmed(atOrBelow)),
                   std::string(trimmed(changeBeyond))};
    if (rule.empty()) {
        return {std::nullopt, "请至少填写一项：上限价格、下限价格或涨跌幅。"};
    }
    for (const AlertBox& box : kBoxes) {
        const std::string& text = rule.*box.field;
        if (!text.empty()) {
            if (std::optional<std::string> refusal = boxRefusal(box, text)) {
                return {std::nullopt, *refusal};
            }
        }
    }
    if (!rule.atOrAbove.empty() && !rule.atOrBelow.empty() &&
        toDouble(rule.atOrBelow) > toDouble(rule.atOrAbove)) {
        return {std::nullopt, "下限价格不能高于上限价格。"};
    }
    return {rule, {}};
}

std::string alertFiringText(const AlertFiring& firing) {
    const AlertBox& box = boxOf(firing.kind);
    std::string text = firing.name + "（" + firing.code + "）现价 " + firing.price +
                       "，到达提醒：" + box.sign + firing.line;
    // Only the change rule adds "%" after its number, followed by the quote's change percent.
    if (firing.kind == AlertKind::ChangeBeyond) {
        text += "%（涨跌幅 " + firing.changePercent + "%）";
    }
    return text;
}

// A fresh set of rules starts with nothing marked true, so a rule that is already true fires on
// the next observe.
void PriceAlerts::replaceSettings(AlertSettings settings) {
    m_settings = std::move(settings);
    m_true.clear();
}

const AlertRule* PriceAlerts::ruleFor(const std::string& code) const {
    auto found = m_settings.rules.find(code);
    return found != m_settings.rules.end() ? &found->second : nullptr;
}

// All three marks of the code are cleared whatever changes, so a rule that is set again and still
// holds fires anew on the next observe.
void PriceAlerts::setRule(const std::string& code, AlertRule rule) {
    for (const AlertBox& box : kBoxes) {
        m_true.erase({code, box.kind});
    }
    if (rule.empty()) {
        m_settings.rules.erase(code);
    } else {
        m_settings.rules[code] = std::move(rule);
    }
}

// The rename move happens only when the codes differ, the old code has rules, no holding keeps the
// old code, and the new code has no rules of its own. Going through setRule clears the true marks
// of both codes.
bool PriceAlerts::followHoldings(const std::optional<std::pair<std::string, std::string>>& renamed,
                                 const std::vector<Holding>& holdings) {
    bool changed = false;
    if (renamed) {
        const auto& [from, to] = *renamed;
        auto rule = m_settings.rules.find(from);
        if (from != to && rule != m_settings.rules.end() && !hasHolding(holdings, from) &&
            !m_settings.rules.contains(to)) {
            AlertRule moved = rule->second;
            setRule(from, {});
            setRule(to, std::move(moved));
            changed = true;
        }
    }
    for (auto rule = m_settings.rules.begin(); rule != m_settings.rules.end();) {
        if (hasHolding(holdings, rule->first)) {
            ++rule;
            continue;
        }
        // The code is copied and the iterator advanced before setRule erases the entry, because a
        // map erase invalidates only the erased element's iterator.
        std::string code = rule->first;
        ++rule;
        setRule(code, {});
        changed = true;
    }
    return changed;
}

// A rule's mark is erased whenever its box is empty or it does not hold. insert reports true only
// when a rule is newly true, and only then, if not paused, does it fire. Price lines at 12.5 with
// prices 12.6, 12.6, 12.4, 12.6 fire on the first and last quotes. The insert happens while paused
// too.
std::vector<AlertFiring> PriceAlerts::observe(const std::vector<AlertQuote>& quotes) {
    std::vector<AlertFiring> firings;
    for (const AlertQuote& quote : quotes) {
        const AlertRule* rule = ruleFor(quote.code);
        // A suspended or cut quote can read 0; it is no price to compare with.
        if (rule == nullptr || !(toDouble(quote.price) > 0)) {
            continue;
        }
        for (const AlertBox& box : kBoxes) {
            const std::string& line = (*rule).*box.field;
            std::pair key{quote.code, box.kind};
            if (line.empty() || !holds(box.kind, line, quote)) {
                m_true.erase(key);
                continue;
            }
            if (m_true.insert(key).second && !m_settings.paused) {
                firings.push_back(
                    {quote.code, quote.name, quote.price, box.kind, line, quote.changePercent});
            }
        }
    }
    return firings;
}

std::string alertsFilePath() {
    return programFile("jgtx.ini");
}

std::string encodeAlertsFile(const AlertSettings& settings) {
    // The pause line, then the sound line, then one rule line per code in map order, which is
    // sorted by code.
    std::string out = flagLine(kPauseKey, settings.paused) + flagLine(kSoundKey, settings.sound);
    for (const auto& [code, rule] : settings.rules) {
        out += std::string(kAlertKey) + utf8ToGbk(code) + "," + rule.atOrAbove + "," +
               rule.atOrBelow + "," + rule.changeBeyond + std::string(kLineEnd);
    }
    return out;
}

DecodedAlerts decodeAlertsFile(std::string_view bytes) {
    DecodedAlerts decoded;
    OwnLinesRead read = readOwnLines(
        bytes, [&](std::string_view line) { return takeLine(line, decoded.settings); });
    // The counts come from readOwnLines, which calls takeLine for each line.
    decoded.rowsRead = read.taken;
    decoded.damaged = read.damaged;
    return decoded;
}

AlertsLoad loadAlerts(const std::string& path, PriceAlerts& alerts) {
    AlertsLoad load;
    // Decoding happens inside loadOwnFile's callback; if the callback never runs, these default
    // settings are installed.
    AlertSettings settings;
    load.file = loadOwnFile(
        path,
        [&](std::string_view bytes) {
            DecodedAlerts decoded = decodeAlertsFile(bytes);
            settings = std::move(decoded.settings);
            load.rowsRead = decoded.rowsRead;
            return decoded.damaged;
        },
        kAlertsFileLimit);
    // replaceSettings also clears every true mark, so rules that already hold fire on the first
    // refresh after loading.
    alerts.replaceSettings(std::move(settings));
    return load;
}

WriteResult saveAlerts(const std::string& path, const PriceAlerts& alerts) {
    return writeFileAtomic(path, encodeAlertsFile(alerts.settings()));
}

std::optional<std::string> damagedAlertsNotice(const AlertsLoad& load) {
    return damagedFileNotice("价格提醒文件 jgtx.ini", load.file, load.rowsRead);
}

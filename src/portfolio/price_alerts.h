#pragma once

#include "platform/files.h"
#include "portfolio/holdings_store.h"
#include "portfolio/own_file.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Price alerts: per stock code, up to three rules the monitor's refresh checks. A rule fires
// once when it becomes true and fires again only after it has been false in between, so a
// price that stays above the line does not ring at every refresh.

// The numbers as the user typed them (checked, blanks trimmed); an empty one is no rule.
struct AlertRule {
    std::string atOrAbove;    // price ≥ this
    std::string atOrBelow;    // price ≤ this
    std::string changeBeyond; // |change %| ≥ this, without the sign or "%"

    bool empty() const { return atOrAbove.empty() && atOrBelow.empty() && changeBeyond.empty(); }
    bool operator==(const AlertRule&) const = default;
};

// Either the rule to keep or why the boxes cannot be one (in the words the user is shown).
struct AlertRuleCheck {
    std::optional<AlertRule> rule;
    std::string refusal;
};

// The three boxes of the alert dialog. Each is empty or a positive number with at most three
// decimals; the low line may not be above the high one; at least one box is filled; the
// change is at most 100 %.
AlertRuleCheck checkAlertRule(std::string_view atOrAbove, std::string_view atOrBelow,
                              std::string_view changeBeyond);

// What the alerts file keeps.
struct AlertSettings {
    std::map<std::string, AlertRule> rules; // by stock code
    bool paused = false;                    // no alert fires while set
    bool sound = false;                     // a firing also rings the alarm sound once

    bool operator==(const AlertSettings&) const = default;
};

enum class AlertKind { AtOrAbove, AtOrBelow, ChangeBeyond };

// One rule that has just become true.
struct AlertFiring {
    std::string code;
    std::string name;
    std::string price;
    AlertKind kind;
    std::string line; // the rule's number
    std::string changePercent;
    bool operator==(const AlertFiring&) const = default;
};

// "中国银行（sh601988）现价 5.60，到达提醒价：价格 ≥ 5.55".
std::string alertFiringText(const AlertFiring& firing);

// A refresh's view of one stock: its quote's name, price and change percent.
struct AlertQuote {
    std::string code;
    std::string name;
    std::string price;
    std::string changePercent;
    bool operator==(const AlertQuote&) const = default;
};

class PriceAlerts {
public:
    const AlertSettings& settings() const { return m_settings; }
    void replaceSettings(AlertSettings settings);

    const AlertRule* ruleFor(const std::string& code) const;
    // An empty rule removes the code's rules. A changed rule starts unfired.
    void setRule(const std::string& code, AlertRule rule);
    void setPaused(bool paused) { m_settings.paused = paused; }
    void setSound(bool sound) { m_settings.sound = sound; }

    // After an edit of the holdings: a modified holding's rules move from its old code to its
    // new one (unless another holding still has the old code or the new code has its own),
    // and the rules of codes no holding has any more go. True when a rule moved or went.
    bool followHoldings(const std::optional<std::pair<std::string, std::string>>& renamed,
                        const std::vector<Holding>& holdings);

    // The rules that became true with these quotes. Quotes without a usable price are
    // skipped and change nothing. While paused nothing fires, but what is true is still
    // noted, so resuming does not ring for a line crossed long ago.
    std::vector<AlertFiring> observe(const std::vector<AlertQuote>& quotes);

private:
    AlertSettings m_settings;
    std::set<std::pair<std::string, AlertKind>> m_true; // rules true at the last look
};

// The alerts file, "jgtx.ini" in the program folder: GBK text, one line each, CR LF:
//   pause=0|1
//   sound=0|1
//   alert=<code>,<at or above>,<at or below>,<change beyond>
// Every whole line that reads as one of these is taken. Anything else (an unknown line, a
// rule that fails checkAlertRule, a code twice, a last line without its end) is damage.
std::string alertsFilePath();
inline constexpr std::size_t kAlertsFileLimit = 1u << 20;

std::string encodeAlertsFile(const AlertSettings& settings);

struct DecodedAlerts {
    AlertSettings settings;
    std::size_t rowsRead = 0;
    bool damaged = false;
};
DecodedAlerts decodeAlertsFile(std::string_view bytes);

struct AlertsLoad {
    OwnFileLoad file;
    std::size_t rowsRead = 0;
};
// Replaces the settings by the file's (a missing file gives the defaults).
AlertsLoad loadAlerts(const std::string& path, PriceAlerts& alerts);
WriteResult saveAlerts(const std::string& path, const PriceAlerts& alerts);

// What the user is told, once, after the alerts file was found damaged.
std::optional<std::string> damagedAlertsNotice(const AlertsLoad& load);

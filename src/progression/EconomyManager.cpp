/*
 * Holds a coin balance and a running total, writes both to the preference store as text and raises
 * them on channels that may be null. Each changing operation updates its member before it
 * announces or saves, so a listener that reads the wallet finds the new amount. Start-up runs
 * through InitStartMoney, or through Setup, whose timer later rereads the store; both fall back to
 * startingMoney. Display text takes a separate path that rounds and groups the amount, so it
 * cannot replace the stored text.
 */
#include "progression/EconomyManager.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/GameEvents.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace gecko {
namespace {

// "F0": no decimals, halves away from zero.
std::string FormatF0(double v) {
    double r = std::round(v);
    if (r == 0.0) r = 0.0;  // no "-0"
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
}

// "#,##0." followed by `decimals` '#': grouped integer part, up to `decimals`
// decimals without trailing zeros, halves away from zero.
std::string FormatGrouped(double v, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 15) decimals = 15;
    double scale = std::pow(10.0, decimals);
    // Rounding the whole scaled magnitude lets a carry reach the integer part: 1.9996 at 3
    // decimals becomes 2000 and comes out as 2.
    double scaled = std::round(std::fabs(v) * scale);
    bool negative = v < 0 && scaled != 0.0;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.0f", scaled);
    std::string digits = buf;
    while (static_cast<int>(digits.size()) <= decimals) digits = std::string(1, '0').append(digits);
    // The padding above leaves at least one integer digit: 0.05 at 3 decimals gives 50, padded to
    // 0050, split into 0 and 050, and ends as 0.05.
    std::string intPart = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
    std::string frac = digits.substr(digits.size() - static_cast<size_t>(decimals));
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    std::string grouped;
    int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
        grouped += intPart[static_cast<size_t>(i)];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) grouped += ',';
    }
    std::string out;
    if (negative) out.push_back('-');
    out.append(grouped);
    if (!frac.empty()) {
        out.push_back('.');
        out.append(frac);
    }
    return out;
}

}  // namespace

std::string EconomyManager::StoredText(double amount) { return FormatDoubleShortest(amount); }

bool EconomyManager::ParseStored(const std::string& text, double& out) {
    if (text.empty()) return false;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // reject good text.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

void EconomyManager::RaiseBalanceText() {
    if (m_str_onEconomyChanged) m_str_onEconomyChanged->Raise(GetFormattedMoney(m_Money, false, false));
}

void EconomyManager::RaiseTotal() {
    if (m_onTotalEconomyIncreased) m_onTotalEconomyIncreased->Raise(static_cast<float>(m_TotalMoney));
    if (m_str_onTotalEconomyIncreased) m_str_onTotalEconomyIncreased->Raise(GetFormattedMoney(m_TotalMoney, false, false));
}

// Zero counts as no stored balance, as text or as a number. `out` may have been written even when
// this returns false, so callers use it only on true.
bool EconomyManager::LoadStoredBalance(double& out) const {
    PreferenceStore& prefs = PreferenceStore::Current();
    std::string stored = prefs.GetString(MONEY_KEY);
    if (stored.empty() && prefs.HasKey(MONEY_KEY)) {
        // A number put there from outside the wallet (a tester's --pref Money=500): its value.
        const float f = prefs.GetFloat(MONEY_KEY, std::nanf(""));
        out = std::isnan(f) ? static_cast<double>(prefs.GetInt(MONEY_KEY)) : static_cast<double>(f);
        return out != 0.0 && std::isfinite(out);
    }
    if (stored.empty() || stored == "0") return false;
    if (!ParseStored(stored, out)) {
        // Only the wallet writes this key; a text that is no number is damage: start over.
        Log::Warning(std::string("EconomyManager: stored \"Money\" '") + stored + "' is not a number; starting from the starting money");
        return false;
    }
    return true;
}

void EconomyManager::InitStartMoney() {
    double stored = 0;
    if (!LoadStoredBalance(stored)) {
        SetMoney(startingMoney);
        RaiseBalanceText();
        return;
    }
    // Set directly, without SetMoney: the value just came from the store, so nothing is saved and
    // the float channel stays quiet.
    m_Money = stored;
    std::string total = PreferenceStore::Current().GetString(TOTAL_MONEY_KEY);
    double t = 0;
    if (ParseStored(total, t)) m_TotalMoney = t;
    RaiseBalanceText();
}

void EconomyManager::SetMoney(double amount) {
    m_Money = std::min(amount, maxMoney);
    if (m_onEconomyChanged) m_onEconomyChanged->Raise(static_cast<float>(m_Money));
    RaiseBalanceText();
    SaveData();
}

void EconomyManager::AddMoney(double amount, bool addTotal) {
    (void)addTotal;  // the total is only changed by its own operations
    m_Money = std::min(m_Money + amount, maxMoney);
    SaveData();
    RaiseBalanceText();
}

void EconomyManager::ReduceMoney(double amount) {
    // There is no refusal for lack of funds: taking 50 from 30 leaves 0 unless negative balances
    // are allowed. Callers check the price first.
    double next = m_Money - amount;
    if (next < 0 && !allowNegativeBalance) next = 0;
    m_Money = next;
    if (m_onEconomyChanged) m_onEconomyChanged->Raise(static_cast<float>(m_Money));
    RaiseBalanceText();
    SaveData();
}

void EconomyManager::SetTotalMoney(double amount) {
    m_TotalMoney = amount;
    RaiseTotal();
    SaveData();
}

void EconomyManager::AddToTotalMoney(double amount) {
    m_TotalMoney = std::min(m_TotalMoney + amount, maxMoney);
    RaiseTotal();
    SaveData();
}

void EconomyManager::SaveData() {
    PreferenceStore::Current().SetString(MONEY_KEY, StoredText(m_Money));
    PreferenceStore::Current().SetString(TOTAL_MONEY_KEY, StoredText(m_TotalMoney));
}

void EconomyManager::SetStartingMoney() {
    double stored = 0;
    SetMoney(LoadStoredBalance(stored) ? stored : static_cast<double>(startingMoney));
}

void EconomyManager::Setup() {
    // The negated test catches NaN as well as infinity. With an infinite cap the balance could
    // reach infinity, which ParseStored refuses on the next load.
    if (!(maxMoney <= std::numeric_limits<double>::max())) maxMoney = std::numeric_limits<double>::max();
    if (!Engine::HasCurrent()) return;
    TimerScheduler::Options o;
    o.realTime = true;
    o.cancelOnSceneChange = true;
    o.owner = LifeToken();
    o.hasOwner = true;
    // The callback holds a bare `this`, so it must not run once the wallet is gone; LifeToken() is
    // handed over as the timer's owner.
    Engine::Current().Timers().Register(0.1f, [this] { SetStartingMoney(); }, o);
}

void EconomyManager::RefreshString() {
    Setup();
    SetMoney(m_Money);
}

void EconomyManager::ResetData() {
    if (saveMoneyData) {
        PreferenceStore::Current().SetString(MONEY_KEY, "");
        PreferenceStore::Current().SetString(TOTAL_MONEY_KEY, "");
    }
    // This save still writes the old total beside the new balance; the SetTotalMoney call after it
    // replaces that with 0.
    SetMoney(startingMoney);
    SetTotalMoney(0);
}

std::string EconomyManager::GetStringMoney(double money) const {
    std::string f0 = FormatF0(money);
    // The length is that of the rounded text, minus sign included: with a limit of 3, 12.5 is
    // grouped as 12.5, while 999.5 rounds to 1000 and stays plain.
    if (static_cast<int>(f0.size()) <= firstNameLength) return FormatGrouped(money, decimalPlaces);
    return f0;
}

int EconomyManager::GetMoneyLength(double money) const {
    std::string s = GetStringMoney(money);
    size_t dot = s.find('.');
    return static_cast<int>(dot == std::string::npos ? s.size() : dot);
}

std::string EconomyManager::GetFormattedMoney(double money, bool showFullName, bool icon) const {
    (void)showFullName;
    (void)icon;
    std::string s = GetStringMoney(money);
    if (s.find('.') != std::string::npos || money - std::trunc(money) <= 0) return s;
    // k is the size of the leading group of digits. With 3 decimals 1234567.5 rounds to 1234568,
    // seven characters, so k is 1, the text becomes 1.234568 and is cut to 1.234. A length
    // divisible by three gives a group of three.
    int k = GetMoneyLength(money) % 3;
    if (k == 0) k = 3;
    if (k > static_cast<int>(s.size())) return s;
    std::string out = s.substr(0, static_cast<size_t>(k));
    out.push_back('.');
    out.append(s, static_cast<size_t>(k), std::string::npos);
    int cut = k + decimalPlaces + 1;
    if (cut < static_cast<int>(out.size())) out.resize(static_cast<size_t>(cut));
    return out;
}

}  // namespace gecko

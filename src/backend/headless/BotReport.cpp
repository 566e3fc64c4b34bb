/*
 * Turns the records of a bot run into text: aligned table rows and a closing summary for a stream,
 * and a CSV file with more digits. The methods share no state, so the caller prints the header
 * once and then one row per record. Lines are built by snprintf in fixed stack buffers, and a new
 * column means changing titles, format string and argument order together.
 */
#include "backend/headless/BotReport.h"

#include <cstdio>
#include <fstream>
#include <ostream>

namespace bv {

namespace {

std::string Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Health and damage figures grow by orders of magnitude over the levels: three significant digits.
std::string Figure(double value) {
    // From a million up the figure switches to an exponent, which keeps large values inside the
    // 10-character columns: 2345678 prints as 2.35e+06, while 54321.6 prints as 54322.
    return Format(value >= 1e6 ? "%.3g" : "%.0f", value);
}

std::string BossColumn(const LevelRecord& r) {
    return r.boss ? Format("%.3f", r.bossRemaining) : "-";
}

// The boosters that ran during the level: M auto-merge, A attack 2x, E energy 2x.
std::string BoosterColumn(const LevelRecord& r) {
    std::string s;
    if (r.autoMergeOn) s += 'M';
    if (r.attack2xOn) s += 'A';
    if (r.energy2xOn) s += 'E';
    return s.empty() ? "-" : s;
}

}  // namespace

void BotReport::PrintHeader(std::ostream& out) {
    char line[256];
    // The widths repeat those in PrintRow column for column; changing one side alone shifts the
    // titles off their values.
    std::snprintf(line, sizeof line,
                  "%5s %5s %-6s %-6s %-4s %7s %9s %10s %10s %10s %6s %6s %9s %7s %6s %6s %6s %5s\n", "try",
                  "level", "type", "enemy", "end", "time_s", "energy_in", "energy_out", "power", "wave_hp",
                  "towers", "merge", "boss_left", "coins", "gems", "cards", "chests", "boost");
    out << line;
}

void BotReport::PrintRow(std::ostream& out, const LevelRecord& r) {
    char line[256];
    // The strings from Figure, BossColumn and BoosterColumn are temporaries that live until this
    // whole statement ends, so their c_str() pointers hold while snprintf reads them.
    std::snprintf(line, sizeof line,
                  "%5d %5d %-6s %-6s %-4s %7.1f %9d %10d %10s %10s %6d %6d %9s %7d %6d %6d %6d %5s\n",
                  r.attempt, r.level, r.boss ? "Boss" : "Normal", r.enemyType.c_str(),
                  r.passed ? "pass" : "fail", r.gameSeconds, r.energyEarned, r.energySpent,
                  Figure(r.towerPower).c_str(), Figure(r.waveHealth).c_str(), r.towers, r.bestMergeLevel,
                  BossColumn(r).c_str(), r.coins, r.gems, r.cardLevels, r.chestsOpened,
                  BoosterColumn(r).c_str());
    out << line;
}

void BotReport::PrintSummary(std::ostream& out, const Bot::Outcome& o) {
    const double cpuSeconds = o.cpuSeconds;
    int passed = 0;
    for (const auto& r : o.levels) passed += r.passed;
    // With no CPU time measured the speed shows as 0 instead of dividing by zero. Otherwise 7200
    // game seconds in 0.5 CPU seconds give 14400.
    double speed = cpuSeconds > 0 ? o.gameSeconds / cpuSeconds : 0;
    char line[512];
    std::snprintf(
        line, sizeof line,
        "summary: levels %d-%d, %zu played, %d passed, %zu lost, highest passed %d (%s); %.1f game s in "
        "%.3f CPU s = %.0f game seconds per CPU second\n",
        o.firstLevel, o.lastLevel, o.levels.size(), passed,
        o.levels.size() - static_cast<std::size_t>(passed), o.highestPassed, o.stopReason.c_str(),
        o.gameSeconds, cpuSeconds, speed);
    out << line;
    // Counts levels per booster in the order of boosterAds: auto-merge, attack, energy. A level
    // that ran two boosters counts under both.
    int ran[3] = {0, 0, 0};
    for (const auto& r : o.levels) {
        ran[0] += r.autoMergeOn;
        ran[1] += r.attack2xOn;
        ran[2] += r.energy2xOn;
    }
    std::snprintf(
        line, sizeof line,
        "boosters: ads watched auto-merge %d, attack 2x %d, energy 2x %d; levels run with them %d, %d, "
        "%d; free chests %d; breaks %d (%.1f h of wall clock)\n",
        o.boosterAds[0], o.boosterAds[1], o.boosterAds[2], ran[0], ran[1], ran[2], o.freeChests, o.breaks,
        o.breakSeconds / 3600);
    out << line;
}

bool BotReport::WriteCsv(const std::string& path, const std::vector<LevelRecord>& levels,
                         std::string* error) {
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    out << "attempt,level,type,enemyType,result,gameSeconds,energyEarned,energySpent,towerPower,waveHealth,"
           "towers,bestMergeLevel,bossRemainingRatio,coins,gems,cardLevels,chestsOpened,autoMerge,attack2x,"
           "energy2x\n";
    for (const auto& r : levels) {
        char line[512];
        // A normal level leaves the boss ratio empty, which keeps it apart from a beaten boss,
        // written as 0.0000. The booster flags come out as 0 or 1.
        std::snprintf(line, sizeof line,
                      "%d,%d,%s,%s,%s,%.3f,%d,%d,%.6g,%.6g,%d,%d,%s,%d,%d,%d,%d,%d,%d,%d\n", r.attempt,
                      r.level, r.boss ? "Boss" : "Normal", r.enemyType.c_str(), r.passed ? "pass" : "fail",
                      r.gameSeconds, r.energyEarned, r.energySpent, r.towerPower, r.waveHealth, r.towers,
                      r.bestMergeLevel, r.boss ? Format("%.4f", r.bossRemaining).c_str() : "", r.coins,
                      r.gems, r.cardLevels, r.chestsOpened, r.autoMergeOn, r.attack2xOn, r.energy2xOn);
        out << line;
    }
    // Closing pushes out the buffered rows before the check, so a disk that fills up on the last
    // of them still gives a false return.
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace bv

/*
 * Turns a list of level records into a standalone SVG chart on a logarithmic scale and can save it
 * to a file. Svg first folds the records into one entry per level and finds the smallest and
 * largest positive values. These fix the decades of the vertical axis, and the two mappings X and
 * Y built from them place everything drawn inside the frame. The curves use the folded entries,
 * while the crosses for lost attempts go back to the single records. Write only stores the text
 * that Svg returns.
 */
#include "backend/headless/BotChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace bv {

namespace {

// In SVG units; the margins leave a plot of 850 by 430 for the curves and hold the title and axis
// labels.
constexpr double kWidth = 960, kHeight = 540;
constexpr double kLeft = 80, kRight = 30, kTop = 50, kBottom = 60;

struct PerLevel {
    double health = 0;
    double power = 0;  // at the end of the level's last attempt
    bool passed = false;
};

std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

// Powers 0 to 6 are written out, so 3 gives "1000"; others stay short, so 7 gives "1e7" and -2
// gives "1e-2".
std::string Decade(int e) {
    if (e >= 0 && e <= 6) {
        long long v = 1;
        for (int i = 0; i < e; ++i) v *= 10;
        return std::to_string(v);
    }
    return "1e" + std::to_string(e);
}

}  // namespace

std::string BotChart::Svg(const std::vector<LevelRecord>& levels) {
    std::map<int, PerLevel> byLevel;
    double lo = 1e300, hi = 0;
    for (const auto& r : levels) {
        PerLevel& p = byLevel[r.level];
        p.health = r.waveHealth;
        // Once a level is passed, a later lost attempt no longer replaces its power; until then
        // the latest record wins.
        if (r.passed || !p.passed) p.power = r.towerPower;
        p.passed = p.passed || r.passed;
        // Zero has no logarithm, so only positive values set the range.
        for (double v : {r.waveHealth, r.towerPower})
            if (v > 0) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    }
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
      << "\" viewBox=\"0 0 " << kWidth << " " << kHeight
      << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    s << "<text x=\"" << kWidth / 2
      << "\" y=\"24\" text-anchor=\"middle\" font-size=\"16\">Enemy health of the wave "
         "against the damage rate of the fire positions</text>\n";
    // Without a positive value, lo still holds its huge start value and there is no axis to build,
    // so the chart ends here.
    if (byLevel.empty() || hi <= 0) {
        s << "<text x=\"" << kWidth / 2 << "\" y=\"" << kHeight / 2
          << "\" text-anchor=\"middle\">no level played</text>\n";
        s << "</svg>\n";
        return s.str();
    }
    const int firstLevel = byLevel.begin()->first, lastLevel = byLevel.rbegin()->first;
    // Whole decades around the data: 250 to 4000 gives 2 and 4. At least one decade is kept, since
    // Y divides by the difference.
    const int eLo = static_cast<int>(std::floor(std::log10(lo))),
              eHi = std::max(eLo + 1, static_cast<int>(std::ceil(std::log10(hi))));
    const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    // A single level sits in the middle, which also avoids dividing by zero.
    auto X = [&](double level) {
        return kLeft + (lastLevel == firstLevel ? plotW / 2
                                                : (level - firstLevel) / (lastLevel - firstLevel) * plotW);
    };
    // Larger values get a smaller y because SVG counts downwards. With decades 2 to 4, 1000 lands
    // halfway, at 265. Values below the lowest decade are drawn on the bottom edge.
    auto Y = [&](double v) {
        double e = std::log10(std::max(v, std::pow(10.0, eLo)));
        return kTop + plotH - (e - eLo) / (eHi - eLo) * plotH;
    };

    // Grid: a line per decade, a tick every few levels.
    for (int e = eLo; e <= eHi; ++e) {
        double y = Y(std::pow(10.0, e));
        s << "<line x1=\"" << kLeft << "\" y1=\"" << Num(y) << "\" x2=\"" << kLeft + plotW << "\" y2=\""
          << Num(y) << "\" stroke=\"#ddd\"/>\n";
        s << "<text x=\"" << kLeft - 6 << "\" y=\"" << Num(y + 4) << "\" text-anchor=\"end\">" << Decade(e)
          << "</text>\n";
    }
    const int span = lastLevel - firstLevel;
    // Levels 1 to 24 have span 23 and step 5: labels at 1, 6, 11, 16, 21, and the last level, 24.
    const int step = span > 60 ? 10 : span > 20 ? 5 : 1;
    for (int l = firstLevel; l <= lastLevel; ++l) {
        if ((l - firstLevel) % step != 0 && l != lastLevel) continue;
        s << "<text x=\"" << Num(X(l)) << "\" y=\"" << kTop + plotH + 18 << "\" text-anchor=\"middle\">" << l
          << "</text>\n";
    }
    s << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << plotW << "\" height=\"" << plotH
      << "\" fill=\"none\" stroke=\"#444\"/>\n";
    s << "<text x=\"" << kLeft + plotW / 2 << "\" y=\"" << kHeight - 14
      << "\" text-anchor=\"middle\">level</text>\n";
    s << "<text transform=\"translate(18," << kTop + plotH / 2
      << ") rotate(-90)\" text-anchor=\"middle\">health points / health points per second (log)</text>\n";

    // The map is sorted by level, so points run left to right. A level without a positive value is
    // left out and its neighbours are joined directly.
    auto Polyline = [&](auto value, const char* colour) {
        s << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\" points=\"";
        for (const auto& [level, p] : byLevel)
            if (value(p) > 0) s << Num(X(level)) << "," << Num(Y(value(p))) << " ";
        s << "\"/>\n";
    };
    Polyline([](const PerLevel& p) { return p.health; }, "#b22222");
    Polyline([](const PerLevel& p) { return p.power; }, "#1f5fbf");
    // One cross per lost record, centred on its point, so repeated losses at a level stack in one
    // column.
    for (const auto& r : levels) {
        if (r.passed || r.towerPower <= 0) continue;
        double x = X(r.level), y = Y(r.towerPower);
        s << "<path d=\"M" << Num(x - 4) << "," << Num(y - 4) << " l8,8 M" << Num(x - 4) << "," << Num(y + 4)
          << " l8,-8\" stroke=\"#e07000\" stroke-width=\"2\"/>\n";
    }
    double lx = kLeft + 12, ly = kTop + 16;
    s << "<line x1=\"" << lx << "\" y1=\"" << ly << "\" x2=\"" << lx + 24 << "\" y2=\"" << ly
      << "\" stroke=\"#b22222\" stroke-width=\"2\"/><text x=\"" << lx + 30 << "\" y=\"" << ly + 4
      << "\">enemy health of the wave (boss: the boss)</text>\n";
    s << "<line x1=\"" << lx << "\" y1=\"" << ly + 18 << "\" x2=\"" << lx + 24 << "\" y2=\"" << ly + 18
      << "\" stroke=\"#1f5fbf\" stroke-width=\"2\"/><text x=\"" << lx + 30 << "\" y=\"" << ly + 22
      << "\">damage rate of the fire positions at the end of the level</text>\n";
    s << "<path d=\"M" << lx + 8 << "," << ly + 32 << " l8,8 M" << lx + 8 << "," << ly + 40
      << " l8,-8\" stroke=\"#e07000\" stroke-width=\"2\"/><text x=\"" << lx + 30 << "\" y=\"" << ly + 40
      << "\">a lost attempt (its damage rate)</text>\n";
    s << "</svg>\n";
    return s.str();
}

bool BotChart::Write(const std::string& path, const std::vector<LevelRecord>& levels, std::string* error) {
    std::ofstream out(path, std::ios::trunc);
    if (out) out << Svg(levels);
    // A stream that failed to open skips the output above and is reported here; error may be null.
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace bv

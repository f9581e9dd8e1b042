// SPDX-License-Identifier: MIT
// The ticks and labels of a live plot's axis.
#include "view/plot_axis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/quiet_faults.h"

namespace korvelan {

namespace {

// x * 10^n, the power in two halves so that each stays finite. A negative
// power divides by 10^-n, exact for small n: whole numbers stay whole.
Extended80 Scale10(Extended80 x, int n) {
    const int half = n / 2;
    if (n < 0) return x / std::pow(10.0L, -half) / std::pow(10.0L, half - n);
    return x * std::pow(10.0L, half) * std::pow(10.0L, n - half);
}

// 10^n for 0 <= n <= 22, exact in a double.
double Power10(int n) {
    double p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The next round step: 1, 2, 5, 10, 20, ... times 10^exponent.
void NextStep(int& step, int& exponent) {
    if (step == 5) {
        step = 1;
        ++exponent;
    } else {
        step = step == 1 ? 2 : 5;
    }
}

// The Extended80 nearest to the decimal whole * 10^exponent: its shortest
// text is that decimal, where Scale10 could leave a long tail of digits.
Extended80 RoundDecimal(Extended80 whole, int exponent) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0Lfe%d", whole, exponent);
    return std::strtold(text, nullptr);
}

// The shortest text that reads back as this very number ("2700",
// "2.5922962793631440924", "1.0000001e300"): the offset in an axis title,
// from which a reader gets the values back to the last bit.
std::string ShortestText(Extended80 value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string s(text, end);
    // "e+300" and "e-05" as "e300" and "e-5".
    const std::size_t e = s.find('e');
    if (e == std::string::npos) return s;
    const bool negative = s[e + 1] == '-';
    const int power = std::atoi(s.c_str() + e + 2);
    return s.substr(0, e) + (negative ? "e-" : "e") + std::to_string(power);
}

}  // namespace

PlotAxis::PlotAxis(Extended80 low, Extended80 high, int maxTicks, bool whole) {
    QuietFaults quiet;
    maxTicks = std::max(2, maxTicks);
    if (low == high) {
        const Extended80 room = whole || low == 0 ? 1 : std::fabs(low) / 10;
        // Near the end of the range the room goes all on the other side:
        // an infinite end would leave no tick to count.
        if (!std::isfinite(high + room)) {
            low -= 2 * room;
        } else if (!std::isfinite(low - room)) {
            high += 2 * room;
        } else {
            low -= room;
            high += room;
        }
    }
    // The first round step at least 1/(maxTicks - 1) of the range.
    const int intervals = maxTicks - 1;
    Extended80 rough = (high - low) / intervals;
    if (!std::isfinite(rough)) rough = high / intervals - low / intervals;
    int k = static_cast<int>(std::floor(std::log10(rough)));
    const Extended80 mantissa = Scale10(rough, -k);
    int m = mantissa <= 1 ? 1 : mantissa <= 2 ? 2 : mantissa <= 5 ? 5 : 10;
    if (m == 10) {
        m = 1;
        ++k;
    }
    if (whole && k < 0) {
        m = 1;
        k = 0;
    }
    // Ticks whose labels would need more than five digits to tell apart count
    // from an offset instead: the tick at or below `low`. The subtraction is
    // done in Extended80, so the drawn numbers keep every digit that differs.
    const Extended80 size = std::max(std::fabs(low), std::fabs(high));
    const bool offsetNeeded = std::floor(std::log10(size)) - k >= 5;
    Extended80 offset = 0;
    std::int64_t n0 = 0, n1 = 1;
    for (;;) {
        if (offsetNeeded) offset = RoundDecimal(std::floor(Scale10(low, -k) / m) * m, k);
        n0 = static_cast<std::int64_t>(std::floor(Scale10(low - offset, -k) / m));
        n1 = static_cast<std::int64_t>(std::ceil(Scale10(high - offset, -k) / m));
        n1 = std::max(n1, n0 + 1);
        if (n1 - n0 + 1 <= maxTicks) break;
        NextStep(m, k);
    }
    // Drawn numbers of a few digits: plain from 0.001 to below a million,
    // else in units of the largest tick's power of ten.
    const std::int64_t top = std::max(std::llabs(n0), std::llabs(n1)) * m;
    const int lead = static_cast<int>(std::to_string(top).size()) - 1 + k;
    offset_ = offset;
    exponent_ = lead >= -3 && lead < 6 ? 0 : lead;
    scale_[0] = std::pow(10.0L, -exponent_ / 2);
    scale_[1] = std::pow(10.0L, -exponent_ - (-exponent_ / 2));
    first_ = n0;
    step_ = m;
    stepExponent_ = k - exponent_;
    ticks_ = static_cast<int>(n1 - n0) + 1;
}

double PlotAxis::Tick(int i) const {
    const double n = static_cast<double>((first_ + i) * step_);
    return stepExponent_ >= 0 ? n * Power10(stepExponent_) : n / Power10(-stepExponent_);
}

std::string PlotAxis::TickLabel(int i) const {
    const std::int64_t n = (first_ + i) * step_;
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (n == 0 && stepExponent_ >= 0) return digits;
    if (stepExponent_ >= 0) {
        digits.append(static_cast<std::size_t>(stepExponent_), '0');
    } else {
        const auto decimals = static_cast<std::size_t>(-stepExponent_);
        if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
        digits.insert(digits.size() - decimals, 1, '.');
    }
    return (n < 0 ? "-" : "") + digits;
}

std::string PlotAxis::Factor() const {
    std::string factor;
    if (exponent_ != 0) factor = "\xC3\x97 1e" + std::to_string(exponent_);
    if (offset_ != 0) {
        if (!factor.empty()) factor += ' ';
        factor += offset_ < 0 ? "- " : "+ ";
        factor += ShortestText(std::fabs(offset_));
    }
    return factor;
}

bool PlotAxis::Holds(Extended80 low, Extended80 high) const {
    QuietFaults quiet;
    const double a = Drawn(low), b = Drawn(high);
    return a >= Low() && b <= High() && 4 * (b - a) >= High() - Low();
}

}  // namespace korvelan

// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The speed text's rules: the leading number as a regular expression reads it, a floor that saturates inside 32
// bits, a text form that reads back to the same number, and a timer that fires exactly once per whole interval.
#include "SpeedText.h"

#include "runtime/Conversions.h"
#include "runtime/Files.h"
#include "runtime/Program.h"
#include "runtime/Random.h"
#include "doubles/VirtualTime.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace fuzzing {

namespace {

[[noreturn]] void fail(const char *rule, const QString &text, double value)
{
    std::fprintf(stderr, "speed text rule broken: %s\n  text: \"%s\"\n  value: %.17g\n", rule,
                 qPrintable(text.toHtmlEscaped()), value);
    std::abort();
}

// The same reading written another way: blanks, a sign, digits with at most one point (at least one digit), and
// an exponent only when it has digits of its own; D counts as E.
double referenceLeadingNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^[ \\t\\n\\r]*([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+))(?:[eEdD]([+-]?[0-9]+))?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0.0;
    QByteArray c = match.captured(1).toLatin1();
    if (match.hasCaptured(2))
        c += 'e' + match.captured(2).toLatin1();
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return strtod_l(c.constData(), nullptr, cLocale);
}

// A window with one timer, as an arena holds its Timer1.
class TimerHost : public runtime::Form
{
public:
    explicit TimerHost(runtime::Program &program)
        : runtime::Form(program, {QStringLiteral("Host"), 1500, 1200}), Timer1(*this, QStringLiteral("Timer1"), 0, true)
    {
        addTimer(Timer1);
        Timer1.onTimer = [this] { ++ticks; };
    }
    runtime::Timer Timer1;
    std::int64_t ticks = 0;
};

class NoPictures : public runtime::PictureLoader
{
public:
    void load(const QString &, Delivery done) override { done({}); }
};

void checkTimer(std::int32_t interval, const QString &text)
{
    doubles::VirtualScheduler clock;
    doubles::RecordingMessageBox messages{clock};
    NoPictures pictures;
    runtime::MixingRandom random{1};
    doubles::FixedTimeOfDay timeOfDay;
    doubles::RecordingCountingLoop countingLoop;
    doubles::RecordingShell shell;
    runtime::Program program(
        {clock, messages, pictures, random, timeOfDay, countingLoop, shell, nullptr, QStringLiteral(".")});
    TimerHost &host = program.form<TimerHost>();

    clock.advanceMs(7); // the count starts where the interval is written, not at 0
    host.Timer1.setInterval(interval);
    if (interval <= 0) {
        clock.advanceMs(std::int64_t(std::numeric_limits<std::int32_t>::max()) * 2);
        if (host.ticks != 0 || host.Timer1.isArmed() || clock.nextDeadline() >= 0)
            fail("an interval of 0 or below never fires", text, interval);
        return;
    }
    // Just short of three intervals, then the third: exactly two ticks, then three, and the next deadline ahead.
    const std::int64_t period = std::int64_t(interval) * 1'000'000;
    clock.advance(3 * period - 1);
    if (host.ticks != 2)
        fail("two ticks just before the third interval", text, interval);
    clock.advance(1);
    if (host.ticks != 3)
        fail("the third tick exactly at three intervals", text, interval);
    if (clock.nextDeadline() != clock.now() + period)
        fail("the next deadline is one interval ahead", text, interval);
}

} // namespace

void checkSpeedText(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const double value = runtime::rtcR8ValFromBstr(text);
    if (std::isnan(value))
        fail("the leading number is never NaN", text, value);
    const double reference = referenceLeadingNumber(text);
    if (!(value == reference))
        fail("the leading number is what the regular expression reads", text, reference);

    const std::int32_t interval = runtime::floorToInt32(value);
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    if (value < low) {
        if (interval != std::numeric_limits<std::int32_t>::min())
            fail("below the 32-bit range the interval saturates", text, value);
    } else if (value >= high + 1) {
        if (interval != std::numeric_limits<std::int32_t>::max())
            fail("above the 32-bit range the interval saturates", text, value);
    } else if (!(double(interval) <= value && value < double(interval) + 1)) {
        fail("the interval is the floor of the leading number", text, value);
    }

    // The text form of a finite number reads back to within its 15 significant digits; only the very largest
    // doubles round up past the range and read back as infinity.
    if (std::isfinite(value)) {
        const double back = runtime::rtcR8ValFromBstr(runtime::defaultTextForm(value));
        const bool roundedPastTheTop = std::isinf(back) && std::fabs(value) >= 1.797693134862315e308;
        if (!(std::fabs(back - value) <= std::fabs(value) * 1e-14) && !roundedPastTheTop)
            fail("the text form reads back to the number", runtime::defaultTextForm(value), value);
        if (runtime::defaultTextForm(value, QStringLiteral(",")) != runtime::defaultTextForm(value).replace(u'.', u','))
            fail("the separator is the only difference between two text forms", runtime::defaultTextForm(value), value);
    }

    checkTimer(interval, text);
}

} // namespace fuzzing
